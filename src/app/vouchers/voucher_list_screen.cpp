#include "app/vouchers/voucher_list_screen.h"

#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QStackedLayout>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "app/kit/app_icons.h"
#include "app/kit/quell_card.h"
#include "app/kit/quell_dialog.h"
#include "app/kit/quell_empty_state.h"
#include "app/kit/quell_error_state.h"
#include "app/kit/quell_loading_state.h"
#include "app/kit/quell_pagination.h"
#include "app/kit/quell_search_field.h"
#include "app/kit/segmented_tab_bar.h"
#include "app/kit/show_app_toast.h"
#include "app/kit/tab_selection_controller.h"
#include "app/theme/theme_style.h"
#include "app/vouchers/voucher_list_model.h"
#include "app/vouchers/voucher_row_delegate.h"
#include "app/kit/view_parts.h"
#include "core/accounting/voucher_providers.h"
#include "core/l10n/app_localizations.h"
#include "core/navigation/app_router.h"
#include "core/storage/formatting_providers.h"
#include "core/screens/vouchers/voucher_type_texts.h"

namespace quellix::app {

namespace {

using Parts = ViewParts;

}  // namespace

VoucherListScreen::VoucherListScreen(const ScreenContext& context, QWidget* parent)
    : QWidget(parent), context_(context) {
  setObjectName(QStringLiteral("VoucherListScreen"));
  const ThemeData& theme = *context_.theme;
  const AppLocalizations& l10n = *context_.l10n;
  const Parts::StateBody state = Parts::stateBody(this, theme);
  body_ = state.stack;
  noOrganization_ = state.text;
  noOrganization_->setText(Parts::text(l10n.noOrganizationSelected()));

  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(16, 16, 16, 16);
  column->setSpacing(16);
  tabs_ = new TabSelectionController(3, this);
  column->addWidget(new SegmentedTabBar(
      theme, {Parts::text(l10n.receiptsIn()), Parts::text(l10n.paymentsOut()), Parts::text(l10n.contraTransfer())},
      tabs_));
  search_ = new QuellSearchField(theme, Parts::text(l10n.searchVouchersHint()), [this](const QString& text) {
    state_.onSearchInput(text.toStdString());
    watchTabs();
  });
  column->addWidget(search_);
  tabStack_ = new QStackedWidget;
  for (int tab = 0; tab < 3; ++tab) {
    buildTabPage(pages_[static_cast<size_t>(tab)], tab);
    tabStack_->addWidget(pages_[static_cast<size_t>(tab)].page);
  }
  column->addWidget(tabStack_, 1);
  body_->addWidget(content);

  add_ = Parts::floatingButton(theme, {}, content);
  connect(add_, &QPushButton::clicked, this,
          [this] { context_.router->go(VoucherTypeTexts::formLocation(state_.type())); });

  connect(tabs_, &TabSelectionController::indexChanged, this, [this](int tab) {
    tabStack_->setCurrentIndex(tab);
    if (!state_.onTabSettled(tab)) return;
    search_->input()->clear();  // reports the empty text, which keeps the search cleared
    watchTabs();
  });

  orgWatch_ = context_.container->listen(currentOrgIdProvider,
                                         [this](const std::optional<std::string>&) { followOrganization(); });
  formatWatches_.push_back(context_.container->listen(
      orgMoneyFormattersProvider, [this](const std::shared_ptr<const OrgMoneyFormatters>&) { watchTabs(); }));
  formatWatches_.push_back(context_.container->listen(
      orgDateFormattersProvider, [this](const std::shared_ptr<const OrgDateFormatters>&) { watchTabs(); }));
  followOrganization();
}

VoucherListScreen::~VoucherListScreen() = default;

void VoucherListScreen::buildTabPage(TabPage& page, int tab) {
  const ThemeData& theme = *context_.theme;
  const AppLocalizations& l10n = *context_.l10n;
  page.page = new QWidget;
  auto* column = new QVBoxLayout(page.page);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);
  page.stack = new QStackedLayout;
  page.loading = new QuellLoadingState(theme);
  auto* error = new QuellErrorState(theme, {});
  page.error = error;
  page.errorText = error->messageLabel();
  QuellEmptyState::Options emptyOptions;
  emptyOptions.icon = appIcon(QStringLiteral("receipt"), ThemeStyle::color(theme.colors.primary));
  auto* empty = new QuellEmptyState(theme, Parts::text(l10n.noVouchersYet()), Parts::text(l10n.recordCashInflowOutflow()),
                                    emptyOptions);
  page.empty = empty;
  page.emptyTitle = empty->titleLabel();
  page.emptyMessage = empty->messageLabel();

  page.model = new VoucherListModel(page.page);
  page.list = new TappableListView;
  page.list->setObjectName(QStringLiteral("voucherList"));
  page.list->setModel(page.model);
  page.list->setItemDelegate(new VoucherRowDelegate(theme, *page.model, page.list));
  QuellCard::Options cardOptions;
  cardOptions.padding = QMargins(0, 4, 0, 4);
  page.listCard = new QuellCard(theme, page.list, cardOptions);
  connect(page.list, &TappableListView::rowTapped, this,
          [this, tab](int row, QPoint where, QRect rowRect) { onRowTapped(tab, row, where, rowRect); });
  for (QWidget* w : {page.loading, page.error, page.empty, page.listCard}) page.stack->addWidget(w);
  column->addLayout(page.stack, 1);

  QuellPagination::Options barOptions;
  barOptions.onPageChanged = [this](int chosen) {
    state_.onPageChosen(chosen);
    watchTabs();
  };
  barOptions.itemsPerPage = static_cast<int>(VoucherListState::kPageSize);
  page.pagination = new QuellPagination(theme, barOptions);
  page.pagination->setVisible(false);
  column->addWidget(page.pagination);
}

void VoucherListScreen::followOrganization() {
  orgId_ = context_.container->read(currentOrgIdProvider);
  body_->setCurrentIndex(orgId_ ? 2 : 1);
  add_->setVisible(orgId_.has_value());
  watchTabs();
}

void VoucherListScreen::watchTabs() {
  add_->setText(Parts::text(VoucherListState::addButtonLabel(std::string(context_.l10n->add()), state_.type())));
  add_->adjustSize();
  add_->resize(add_->sizeHint());
  if (add_->parentWidget()) {
    const QWidget* host = add_->parentWidget();
    add_->move(host->width() - 16 - add_->width(), host->height() - 16 - add_->height());
  }
  for (int tab = 0; tab < 3; ++tab) {
    TabPage& page = pages_[static_cast<size_t>(tab)];
    page.listWatch.cancel();
    page.countWatch.cancel();
    if (!orgId_) continue;
    const VoucherListQuery query = state_.queryOf(*orgId_, tab);
    page.listWatch = context_.container->listen(vouchersProvider(query),
                                                [this, tab](const AsyncValue<std::vector<Voucher>>&) { showTab(tab); });
    page.countWatch = context_.container->listen(vouchersCountProvider(query),
                                                 [this, tab](const AsyncValue<int64_t>&) { showTab(tab); });
    showTab(tab);
  }
}

void VoucherListScreen::showTab(int tab) {
  if (!orgId_) return;
  TabPage& page = pages_[static_cast<size_t>(tab)];
  const VoucherListQuery query = state_.queryOf(*orgId_, tab);
  ProviderContainer& container = *context_.container;
  const AsyncValue<std::vector<Voucher>>& list = container.read(vouchersProvider(query));
  const AsyncValue<int64_t>& count = container.read(vouchersCountProvider(query));

  if (const int64_t* total = count.valueOrNull(); total && !count.hasError()) {
    page.pagination->setPages(static_cast<int>(state_.page()), static_cast<int>(VoucherListState::pageCount(*total)));
    page.pagination->setTotalItems(*total);
    page.pagination->setVisible(VoucherListState::pageCount(*total) > 1);
  } else {
    page.pagination->setVisible(false);
  }

  if (list.hasError()) {
    page.errorText->setText(Parts::text(list.errorMessage()));
    page.stack->setCurrentWidget(page.error);
    return;
  }
  const std::vector<Voucher>* vouchers = list.valueOrNull();
  if (vouchers == nullptr) {
    page.stack->setCurrentWidget(page.loading);
    return;
  }
  if (vouchers->empty()) {
    const AppLocalizations& l10n = *context_.l10n;
    const bool searching = state_.search().has_value();
    page.emptyTitle->setText(Parts::text(searching ? l10n.noMatchesFound() : l10n.noVouchersYet()));
    page.emptyMessage->setText(Parts::text(searching ? l10n.tryDifferentSearch() : l10n.recordCashInflowOutflow()));
    page.model->setRows({});
    page.stack->setCurrentWidget(page.empty);
    return;
  }
  const auto money = container.read(orgMoneyFormattersProvider);
  const auto dates = container.read(orgDateFormattersProvider);
  std::vector<VoucherListModel::Row> rows;
  rows.reserve(vouchers->size());
  for (const Voucher& voucher : *vouchers) {
    VoucherListModel::Row row;
    row.voucher = voucher;
    row.number = Parts::text(voucher.voucherNumber);
    row.subtitle = Parts::text(VoucherListState::rowSubtitle(dates->formatDate(voucher.date, "MMM dd, yyyy"), voucher));
    row.amount = Parts::text(money->format(voucher.amount));
    rows.push_back(std::move(row));
  }
  page.model->setRows(std::move(rows));
  page.stack->setCurrentWidget(page.listCard);
}

void VoucherListScreen::onRowTapped(int tab, int row, QPoint where, QRect rowRect) {
  // Only the "more" button reacts; a tap on the row itself does nothing.
  if (!VoucherRowDelegate::moreButtonRect(rowRect.size()).contains(where)) return;
  const ThemeData& theme = *context_.theme;
  auto* menu = new QMenu(this);
  menu->setObjectName(QStringLiteral("voucherRowMenu"));
  menu->setAttribute(Qt::WA_DeleteOnClose);
  QAction* voidAction = menu->addAction(appIcon(QStringLiteral("circle-x"), ThemeStyle::color(theme.colors.error)),
                                        Parts::text(context_.l10n->voidVoucher()));
  voidAction->setData(QStringLiteral("void"));
  menu->setStyleSheet(QStringLiteral("QMenu::item { color: %1; min-height: 32px; padding: 8px 16px; }")
                          .arg(ThemeStyle::cssColor(theme.colors.error)));
  connect(voidAction, &QAction::triggered, this, [this, tab, row] { requestVoid(tab, row); });
  const TabPage& page = pages_[static_cast<size_t>(tab)];
  const QRect more = VoucherRowDelegate::moreButtonRect(rowRect.size()).translated(rowRect.topLeft());
  menu->popup(page.list->viewport()->mapToGlobal(more.bottomLeft()));
}

void VoucherListScreen::requestVoid(int tab, int row) {
  const TabPage& page = pages_.at(static_cast<size_t>(tab));
  if (row < 0 || row >= page.model->rowCount()) return;
  const int64_t voucherId = page.model->row(row).voucher.id;
  const AppLocalizations& l10n = *context_.l10n;
  QuellDialog::ConfirmationOptions options;
  options.cancelText = Parts::text(l10n.cancel());
  options.isDestructive = true;
  QPointer<VoucherListScreen> self(this);
  QuellDialog::confirmation(this, Parts::text(l10n.voidVoucher()), Parts::text(l10n.voidVoucherConfirm()),
                            Parts::text(l10n.confirm()), options, [self, voucherId](std::optional<bool> confirmed) {
                              if (self && confirmed == true) self->voidVoucher(voucherId);
                            });
}

void VoucherListScreen::voidVoucher(int64_t voucherId) {
  ProviderContainer& container = *context_.container;
  try {
    container.read(voucherServiceProvider)->voidVoucher(voucherId);
  } catch (...) {
    showAppToast(this, QStringLiteral("Error: ") + Parts::failureText(std::current_exception()),
                 {.type = ToastType::error});
    return;
  }
  container.invalidate(vouchersProvider);
  showAppToast(this, QStringLiteral("Voucher voided successfully"), {.type = ToastType::success});
}

}  // namespace quellix::app
