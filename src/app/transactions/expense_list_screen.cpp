#include "app/transactions/expense_list_screen.h"

#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "app/kit/app_icons.h"
#include "app/kit/quell_card.h"
#include "app/kit/quell_dialog.h"
#include "app/kit/quell_empty_state.h"
#include "app/kit/quell_error_state.h"
#include "app/kit/quell_loading_state.h"
#include "app/kit/quell_pagination.h"
#include "app/kit/quell_search_field.h"
#include "app/kit/show_app_toast.h"
#include "app/theme/theme_style.h"
#include "app/transactions/expense_list_model.h"
#include "app/transactions/expense_row_delegate.h"
#include "app/kit/view_parts.h"
#include "core/accounting/expense_providers.h"
#include "core/l10n/app_localizations.h"
#include "core/navigation/app_router.h"
#include "core/storage/formatting_providers.h"

namespace quellix::app {

namespace {

using Parts = ViewParts;

}  // namespace

ExpenseListScreen::ExpenseListScreen(const ScreenContext& context, QWidget* parent)
    : QWidget(parent), context_(context) {
  setObjectName(QStringLiteral("ExpenseListScreen"));
  const ThemeData& theme = *context_.theme;
  const AppLocalizations& l10n = *context_.l10n;
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(16, 16, 16, 16);
  column->setSpacing(16);
  search_ = new QuellSearchField(theme, Parts::text(l10n.searchExpensesHint()), [this](const QString& text) {
    state_.onSearchInput(text.toStdString());
    watchPage();
  });
  column->addWidget(search_);

  stack_ = new QStackedLayout;
  loading_ = new QuellLoadingState(theme);
  auto* error = new QuellErrorState(theme, {});
  error_ = error;
  errorText_ = error->messageLabel();
  QuellEmptyState::Options emptyOptions;
  emptyOptions.icon = appIcon(QStringLiteral("trending-down"), ThemeStyle::color(theme.colors.error));
  auto* empty = new QuellEmptyState(theme, Parts::text(l10n.noExpensesYet()), Parts::text(l10n.recordDailyExpenses()),
                                    emptyOptions);
  empty_ = empty;
  emptyTitle_ = empty->titleLabel();
  emptyMessage_ = empty->messageLabel();
  model_ = new ExpenseListModel(this);
  list_ = new TappableListView;
  list_->setObjectName(QStringLiteral("expenseList"));
  list_->setModel(model_);
  list_->setItemDelegate(new ExpenseRowDelegate(theme, *model_, list_));
  QuellCard::Options cardOptions;
  cardOptions.padding = QMargins(0, 4, 0, 4);
  listCard_ = new QuellCard(theme, list_, cardOptions);
  connect(list_, &TappableListView::rowTapped, this,
          [this](int row, QPoint where, QRect rowRect) { onRowTapped(row, where, rowRect); });
  for (QWidget* view : {loading_, error_, empty_, listCard_}) stack_->addWidget(view);
  column->addLayout(stack_, 1);

  QuellPagination::Options barOptions;
  barOptions.onPageChanged = [this](int page) { choosePage(page); };
  barOptions.itemsPerPage = static_cast<int>(ExpenseListState::kPageSize);
  pagination_ = new QuellPagination(theme, barOptions);
  pagination_->setVisible(false);
  column->addWidget(pagination_);
  // Room under the list for the floating button.
  column->addSpacing(56);

  add_ = Parts::floatingButton(theme, Parts::text(l10n.recordExpense()), this);
  connect(add_, &QPushButton::clicked, this, [this] { context_.router->go("/expenses/add"); });

  formatWatches_.push_back(context_.container->listen(
      orgMoneyFormattersProvider, [this](const std::shared_ptr<const OrgMoneyFormatters>&) { showPage(); }));
  formatWatches_.push_back(context_.container->listen(
      orgDateFormattersProvider, [this](const std::shared_ptr<const OrgDateFormatters>&) { showPage(); }));
  watchPage();
}

ExpenseListScreen::~ExpenseListScreen() = default;

QWidget* ExpenseListScreen::shownView() const { return stack_->currentWidget(); }

void ExpenseListScreen::choosePage(int page) {
  state_.onPageChosen(page);
  watchPage();
}

// The count does not depend on the page, so it is keyed by page 1 and a page turn keeps it.
ExpenseParams ExpenseListScreen::countParams() const {
  ExpenseParams params = state_.params();
  params.page = 1;
  return params;
}

void ExpenseListScreen::watchPage() {
  pageWatch_ = context_.container->listen(expensesProvider(state_.params()),
                                          [this](const AsyncValue<std::vector<Expense>>&) { showPage(); });
  countWatch_ =
      context_.container->listen(expensesCountProvider(countParams()), [this](const AsyncValue<int64_t>&) { showPage(); });
  showPage();
}

void ExpenseListScreen::showPage() {
  ProviderContainer& container = *context_.container;
  const ExpenseParams params = state_.params();
  const AsyncValue<std::vector<Expense>>& page = container.read(expensesProvider(params));
  const AsyncValue<int64_t>& count = container.read(expensesCountProvider(countParams()));

  if (const int64_t* total = count.valueOrNull(); total && !count.hasError()) {
    const int64_t pages = ExpenseListState::pageCount(*total);
    pagination_->setPages(static_cast<int>(state_.page()), static_cast<int>(pages));
    pagination_->setTotalItems(*total);
    pagination_->setVisible(pages > 1);
  } else {
    pagination_->setVisible(false);
  }

  if (page.hasError()) {
    errorText_->setText(Parts::text(page.errorMessage()));
    stack_->setCurrentWidget(error_);
    return;
  }
  const std::vector<Expense>* expenses = page.valueOrNull();
  if (expenses == nullptr) {
    stack_->setCurrentWidget(loading_);
    return;
  }
  if (expenses->empty()) {
    const AppLocalizations& l10n = *context_.l10n;
    const bool searching = state_.search().has_value();
    emptyTitle_->setText(Parts::text(searching ? l10n.noMatchesFound() : l10n.noExpensesYet()));
    emptyMessage_->setText(Parts::text(searching ? l10n.tryDifferentSearch() : l10n.recordDailyExpenses()));
    model_->setRows({});
    stack_->setCurrentWidget(empty_);
    return;
  }
  const auto money = container.read(orgMoneyFormattersProvider);
  const auto dates = container.read(orgDateFormattersProvider);
  std::vector<ExpenseListModel::Row> rows;
  rows.reserve(expenses->size());
  for (const Expense& expense : *expenses) {
    ExpenseListModel::Row row;
    row.expense = expense;
    row.title = Parts::text(ExpenseListState::rowTitle(expense));
    row.subtitle = Parts::text(ExpenseListState::rowSubtitle(expense, dates->formatDate(expense.date)));
    row.notes = Parts::text(ExpenseListState::notesLine(expense).value_or(""));
    row.amount = Parts::text(money->format(expense.amount));
    rows.push_back(std::move(row));
  }
  model_->setRows(std::move(rows));
  stack_->setCurrentWidget(listCard_);
}

void ExpenseListScreen::onRowTapped(int row, QPoint where, QRect rowRect) {
  if (!ExpenseRowDelegate::moreButtonRect(rowRect.size()).contains(where)) return;
  const ThemeData& theme = *context_.theme;
  auto* menu = new QMenu(this);
  menu->setObjectName(QStringLiteral("expenseRowMenu"));
  menu->setAttribute(Qt::WA_DeleteOnClose);
  QAction* voidAction = menu->addAction(appIcon(QStringLiteral("circle-x"), ThemeStyle::color(theme.colors.error)),
                                        QStringLiteral("Void Expense"));
  voidAction->setData(QStringLiteral("void"));
  menu->setStyleSheet(QStringLiteral("QMenu::item { color: %1; min-height: 32px; padding: 8px 16px; }")
                          .arg(ThemeStyle::cssColor(theme.colors.error)));
  connect(voidAction, &QAction::triggered, this, [this, row] { requestVoid(row); });
  const QRect more = ExpenseRowDelegate::moreButtonRect(rowRect.size()).translated(rowRect.topLeft());
  menu->popup(list_->viewport()->mapToGlobal(more.bottomLeft()));
}

void ExpenseListScreen::requestVoid(int row) {
  if (row < 0 || row >= model_->rowCount()) return;
  const Expense expense = model_->row(row).expense;
  QuellDialog::ConfirmationOptions options;
  options.cancelText = QStringLiteral("Cancel");
  options.isDestructive = true;
  QPointer<ExpenseListScreen> self(this);
  const int64_t expenseId = expense.id;
  QuellDialog::confirmation(this, QStringLiteral("Void Expense"), Parts::text(ExpenseListState::voidConfirmMessage(expense)),
                            QStringLiteral("Void Expense"), options, [self, expenseId](std::optional<bool> confirmed) {
                              if (self && confirmed == true) self->voidExpense(expenseId);
                            });
}

void ExpenseListScreen::voidExpense(int64_t expenseId) {
  ProviderContainer& container = *context_.container;
  try {
    container.read(expenseServiceProvider)->voidExpense(expenseId);
  } catch (...) {
    showAppToast(this, QStringLiteral("Error: ") + Parts::failureText(std::current_exception()),
                 {.type = ToastType::error});
    return;
  }
  container.invalidate(expensesProvider);
  container.invalidate(expensesCountProvider);
  showAppToast(this, QStringLiteral("Expense voided successfully"), {.type = ToastType::success});
}

}  // namespace quellix::app
