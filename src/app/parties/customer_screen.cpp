#include "app/parties/customer_screen.h"

#include <QPushButton>
#include <QVBoxLayout>
#include <any>

#include "app/kit/app_icons.h"
#include "app/kit/quell_contact_list_scaffold.h"
#include "app/kit/quell_empty_state.h"
#include "app/kit/show_app_toast.h"
#include "app/parties/add_customer_dialog.h"
#include "app/parties/customer_history_dialog.h"
#include "app/parties/party_list_view.h"
#include "app/theme/theme_style.h"
#include "app/kit/view_parts.h"
#include "core/inventory/party_list_providers.h"
#include "core/l10n/app_localizations.h"
#include "core/storage/formatting_providers.h"

namespace quellix::app {

namespace {

using Parts = ViewParts;

}  // namespace

CustomerScreen::CustomerScreen(const ScreenContext& context, QWidget* parent) : QWidget(parent), context_(context) {
  setObjectName(QStringLiteral("CustomerScreen"));
  const ThemeData& theme = *context_.theme;
  const AppLocalizations& l10n = *context_.l10n;
  ProviderContainer& container = *context_.container;

  auto* add = Parts::floatingButton(theme, Parts::text(l10n.newCustomer()), this);
  add->setObjectName(QStringLiteral("newCustomerButton"));
  connect(add, &QPushButton::clicked, this, [this] { showAddCustomerDialog(); });
  add_ = add;

  ContactListPage::Options options;
  options.searchHint = Parts::text(l10n.searchCustomers());
  options.onSearch = [&container](const QString& text) {
    container.notifier(customerSearchQueryProvider).setState(text.toStdString());
    container.notifier(customerPageProvider).setState(1);
  };
  options.onPageChanged = [&container](int page) { container.notifier(customerPageProvider).setState(page); };
  options.rowsPerPage = 30;
  scaffold_ = new QuellContactListScaffold<Customer>(
      theme, std::move(options), [this] { return buildEmpty(); },
      [this](const std::vector<Customer>& customers) { return buildList(customers); }, this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(scaffold_);
  add_->raise();

  const auto showList = [this](const AsyncValue<std::vector<Customer>>& value) { scaffold_->setListData(value); };
  watches_.push_back(container.listen(customerListProvider, showList, true));
  watches_.push_back(
      container.listen(customerCountProvider, [this](const AsyncValue<int64_t>&) { showCounts(); }));
  watches_.push_back(container.listen(customerPageProvider, [this](const int64_t&) { showCounts(); }));
  watches_.push_back(container.listen(orgMoneyFormattersProvider,
                                      [this](const std::shared_ptr<const OrgMoneyFormatters>&) {
                                        scaffold_->setListData(context_.container->read(customerListProvider));
                                      }));
  showCounts();
}

CustomerScreen::~CustomerScreen() = default;

ContactListPage* CustomerScreen::page() const { return scaffold_; }

PartyListModel* CustomerScreen::model() const { return model_; }

TappableListView* CustomerScreen::list() const { return list_; }

void CustomerScreen::showCounts() {
  ProviderContainer& container = *context_.container;
  const AsyncValue<int64_t>& count = container.read(customerCountProvider);
  const int64_t* total = count.hasError() ? nullptr : count.valueOrNull();
  scaffold_->setCounts(total ? *total : 0, static_cast<int>(container.read(customerPageProvider)));
}

QWidget* CustomerScreen::buildEmpty() {
  const ThemeData& theme = *context_.theme;
  const AppLocalizations& l10n = *context_.l10n;
  // The raw text decides, not the debounced one the list searched for.
  const bool searching = !context_.container->read(customerSearchQueryProvider).empty();
  QuellEmptyState::Options options;
  options.icon = appIcon(QStringLiteral("users"), ThemeStyle::color(theme.colors.primary));
  auto* empty = new QuellEmptyState(theme, Parts::text(searching ? l10n.noMatchesFound() : l10n.noCustomersYet()),
                                    Parts::text(searching ? l10n.tryDifferentSearch() : l10n.addCustomerTrackMessage()),
                                    options);
  empty->setObjectName(QStringLiteral("customerEmptyState"));
  shown_.clear();
  return empty;
}

QWidget* CustomerScreen::buildList(const std::vector<Customer>& customers) {
  shown_ = customers;
  const auto money = context_.container->read(orgMoneyFormattersProvider);
  std::vector<PartyListModel::Row> rows;
  rows.reserve(customers.size());
  for (const Customer& customer : customers) {
    rows.push_back({PartyListRows::customerRow(customer, *money, *context_.l10n), PartyListModel::initialOf(customer.name)});
  }
  auto* list = new TappableListView;
  list->setObjectName(QStringLiteral("customerList"));
  auto* model = new PartyListModel(list);
  model->setRows(std::move(rows));
  list->setModel(model);
  delegate_ = new PartyRowDelegate(*context_.theme, *model, PartyRowDelegate::Layout::customer, false, list);
  list->setItemDelegate(delegate_);
  connect(list, &TappableListView::rowTapped, this,
          [this](int row, QPoint where, QRect rowRect) { onRowTapped(row, where, rowRect); });
  model_ = model;
  list_ = list;
  return list;
}

void CustomerScreen::onRowTapped(int row, QPoint where, QRect rowRect) {
  if (row < 0 || row >= static_cast<int>(shown_.size())) return;
  if (delegate_ && delegate_->editRect(rowRect.size()).contains(where)) {
    showAddCustomerDialog(shown_[static_cast<size_t>(row)]);
    return;
  }
  showHistory(row);
}

void CustomerScreen::showHistory(int row) {
  if (row < 0 || row >= static_cast<int>(shown_.size())) return;
  CustomerHistoryDialog::open(this, context_, shown_[static_cast<size_t>(row)]);
}

void CustomerScreen::showAddCustomerDialog(std::optional<Customer> customer) {
  const bool adding = !customer.has_value();
  QPointer<CustomerScreen> self(this);
  AddCustomerDialog::open(
      this, *context_.container, *context_.theme, *context_.l10n,
      [self, adding](std::optional<Customer> stored) {
        if (!self || !stored) return;
        self->context_.container->invalidate(customerListProvider);
        const AppLocalizations& l10n = *self->context_.l10n;
        showAppToast(self, Parts::text(adding ? l10n.customerAddedSuccess() : l10n.customerUpdatedSuccess()),
                     {.type = ToastType::success});
      },
      std::move(customer));
}

}  // namespace quellix::app
