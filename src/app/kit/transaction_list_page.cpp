#include "app/kit/transaction_list_page.h"

#include <QMenu>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "app/kit/app_icons.h"
#include "app/kit/quell_card.h"
#include "app/kit/quell_empty_state.h"
#include "app/kit/quell_error_state.h"
#include "app/kit/quell_loading_state.h"
#include "app/kit/quell_pagination.h"
#include "app/theme/theme_style.h"
#include "app/theme/widget_style_sheet.h"

namespace quellix::app {

TransactionListPage::TransactionListPage(const ThemeData& theme, QAbstractItemModel* model, Options options,
                                         QWidget* parent)
    : QWidget(parent), theme_(theme) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(options.spacing);
  stack_ = new QStackedLayout;
  column->addLayout(stack_, 1);
  loading_ = new QuellLoadingState(theme);
  if (options.errorLabel) {
    error_ = options.errorLabel;
    errorText_ = options.errorLabel;
  } else {
    auto* error = new QuellErrorState(theme, {});
    error_ = error;
    errorText_ = error->messageLabel();
  }
  QuellEmptyState::Options emptyOptions;
  emptyOptions.icon = options.emptyIcon;
  auto* empty = new QuellEmptyState(theme, options.emptyTitle, options.emptyMessage, emptyOptions);
  empty_ = empty;
  emptyTitle_ = empty->titleLabel();
  emptyMessage_ = empty->messageLabel();
  list_ = new TappableListView;
  list_->setObjectName(options.listName);
  list_->setModel(model);
  if (options.listOnCard) {
    QuellCard::Options cardOptions;
    cardOptions.padding = QMargins(0, 4, 0, 4);
    listView_ = new QuellCard(theme, list_, cardOptions);
  } else {
    list_->setFrameShape(QFrame::NoFrame);
    setWidgetStyleSheet(list_, QStringLiteral("QListView { background: transparent; border: none; }"));
    listView_ = list_;
  }
  for (QWidget* view : {loading_, error_, empty_, listView_}) stack_->addWidget(view);

  if (options.itemsPerPage > 0) {
    QuellPagination::Options barOptions;
    barOptions.onPageChanged = std::move(options.onPageChanged);
    barOptions.itemsPerPage = options.itemsPerPage;
    pagination_ = new QuellPagination(theme, barOptions);
    pagination_->setVisible(false);
    column->addWidget(pagination_);
  }
}

QWidget* TransactionListPage::shownView() const { return stack_->currentWidget(); }

void TransactionListPage::showCount(const AsyncValue<int64_t>& count, int64_t currentPage,
                                    const std::function<int64_t(int64_t)>& pageCount) {
  // While a new count is read the bar keeps what it showed, as the list keeps its rows: hiding it
  // and showing it again moments later laid the page out twice for every key typed in a search.
  if (count.isLoading() && !count.hasValue() && !count.hasError()) return;
  if (const int64_t* total = count.valueOrNull(); total && !count.hasError()) {
    const int64_t pages = pageCount(*total);
    pagination_->setPages(static_cast<int>(currentPage), static_cast<int>(pages));
    pagination_->setTotalItems(*total);
    pagination_->setVisible(pages > 1);
  } else {
    pagination_->setVisible(false);
  }
}

void TransactionListPage::showLoading() { stack_->setCurrentWidget(loading_); }

void TransactionListPage::showError(const QString& message) {
  errorText_->setText(message);
  stack_->setCurrentWidget(error_);
}

void TransactionListPage::showEmpty(const QString& title, const QString& message) {
  emptyTitle_->setText(title);
  emptyMessage_->setText(message);
  stack_->setCurrentWidget(empty_);
}

void TransactionListPage::showList() { stack_->setCurrentWidget(listView_); }

bool TransactionListPage::showingList() const { return stack_->currentWidget() == listView_; }

void TransactionListPage::popUpVoidMenu(const QString& menuName, const QString& actionText, const QRect& more,
                                        std::function<void()> onVoid) {
  auto* menu = new QMenu(this);
  menu->setObjectName(menuName);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  QAction* voidAction =
      menu->addAction(appIcon(QStringLiteral("circle-x"), ThemeStyle::color(theme_.colors.error)), actionText);
  voidAction->setData(QStringLiteral("void"));
  setWidgetStyleSheet(menu, QStringLiteral("QMenu::item { color: %1; min-height: 32px; padding: 8px 16px; }")
                                .arg(ThemeStyle::cssColor(theme_.colors.error)));
  connect(voidAction, &QAction::triggered, this, std::move(onVoid));
  menu->popup(list_->viewport()->mapToGlobal(more.bottomLeft()));
}

}  // namespace quellix::app
