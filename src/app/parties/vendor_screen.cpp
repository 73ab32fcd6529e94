#include "app/parties/vendor_screen.h"

#include <QPushButton>
#include <QVBoxLayout>
#include <any>

#include "app/kit/app_icons.h"
#include "app/kit/quell_contact_list_scaffold.h"
#include "app/kit/quell_empty_state.h"
#include "app/kit/show_app_toast.h"
#include "app/parties/add_vendor_dialog.h"
#include "app/parties/party_list_view.h"
#include "app/parties/vendor_payment_dialog.h"
#include "app/theme/theme_style.h"
#include "app/kit/view_parts.h"
#include "core/identity/permission_providers.h"
#include "core/inventory/party_list_providers.h"
#include "core/l10n/app_localizations.h"
#include "core/navigation/app_router.h"
#include "core/storage/formatting_providers.h"

namespace quellix::app {

namespace {

using Parts = ViewParts;

}  // namespace

VendorScreen::VendorScreen(const ScreenContext& context, QWidget* parent) : QWidget(parent), context_(context) {
  setObjectName(QStringLiteral("VendorScreen"));
  const ThemeData& theme = *context_.theme;
  const AppLocalizations& l10n = *context_.l10n;
  ProviderContainer& container = *context_.container;

  auto* add = Parts::floatingButton(theme, Parts::text(l10n.newVendor()), this);
  add->setObjectName(QStringLiteral("newVendorButton"));
  connect(add, &QPushButton::clicked, this, [this] { showAddVendorDialog(); });
  add_ = add;

  ContactListPage::Options options;
  options.searchHint = Parts::text(l10n.searchVendors());
  options.onSearch = [&container](const QString& text) {
    container.notifier(vendorSearchQueryProvider).setState(text.toStdString());
    container.notifier(vendorPageProvider).setState(1);
  };
  options.onPageChanged = [&container](int page) { container.notifier(vendorPageProvider).setState(page); };
  options.rowsPerPage = 30;
  scaffold_ = new QuellContactListScaffold<Vendor>(
      theme, std::move(options), [this] { return buildEmpty(); },
      [this](const std::vector<Vendor>& vendors) { return buildList(vendors); }, this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(scaffold_);
  add_->raise();

  const auto refreshList = [this] { scaffold_->setListData(context_.container->read(vendorListProvider)); };
  watches_.push_back(container.listen(
      vendorListProvider, [this](const AsyncValue<std::vector<Vendor>>& value) { scaffold_->setListData(value); }, true));
  watches_.push_back(container.listen(vendorCountProvider, [this](const AsyncValue<int64_t>&) { showCounts(); }));
  watches_.push_back(container.listen(vendorPageProvider, [this](const int64_t&) { showCounts(); }));
  watches_.push_back(container.listen(canMakePaymentsProvider, [refreshList](const bool&) { refreshList(); }));
  watches_.push_back(container.listen(orgMoneyFormattersProvider,
                                      [refreshList](const std::shared_ptr<const OrgMoneyFormatters>&) { refreshList(); }));
  showCounts();
}

VendorScreen::~VendorScreen() = default;

ContactListPage* VendorScreen::page() const { return scaffold_; }

PartyListModel* VendorScreen::model() const { return model_; }

TappableListView* VendorScreen::list() const { return list_; }

PartyRowDelegate* VendorScreen::delegate() const { return delegate_; }

void VendorScreen::showCounts() {
  ProviderContainer& container = *context_.container;
  const AsyncValue<int64_t>& count = container.read(vendorCountProvider);
  const int64_t* total = count.hasError() ? nullptr : count.valueOrNull();
  scaffold_->setCounts(total ? *total : 0, static_cast<int>(container.read(vendorPageProvider)));
}

QWidget* VendorScreen::buildEmpty() {
  const ThemeData& theme = *context_.theme;
  const AppLocalizations& l10n = *context_.l10n;
  const bool searching = !context_.container->read(vendorSearchQueryProvider).empty();
  QuellEmptyState::Options options;
  options.icon = appIcon(QStringLiteral("truck"), ThemeStyle::color(theme.colors.primary));
  auto* empty = new QuellEmptyState(theme, Parts::text(searching ? l10n.noMatchesFound() : l10n.noVendorsYet()),
                                    Parts::text(searching ? l10n.tryDifferentSearch() : l10n.addVendorTrackMessage()),
                                    options);
  empty->setObjectName(QStringLiteral("vendorEmptyState"));
  shown_.clear();
  return empty;
}

QWidget* VendorScreen::buildList(const std::vector<Vendor>& vendors) {
  shown_ = vendors;
  const auto money = context_.container->read(orgMoneyFormattersProvider);
  std::vector<PartyListModel::Row> rows;
  rows.reserve(vendors.size());
  for (const Vendor& vendor : vendors) {
    rows.push_back({PartyListRows::vendorRow(vendor, *money, *context_.l10n), PartyListModel::initialOf(vendor.name)});
  }
  auto* list = new TappableListView;
  list->setObjectName(QStringLiteral("vendorList"));
  auto* model = new PartyListModel(list);
  model->setRows(std::move(rows));
  list->setModel(model);
  const bool canPay = context_.container->read(canMakePaymentsProvider);
  delegate_ = new PartyRowDelegate(*context_.theme, *model, PartyRowDelegate::Layout::vendor, canPay, list);
  list->setItemDelegate(delegate_);
  connect(list, &TappableListView::rowTapped, this,
          [this](int row, QPoint where, QRect rowRect) { onRowTapped(row, where, rowRect); });
  model_ = model;
  list_ = list;
  return list;
}

void VendorScreen::onRowTapped(int row, QPoint where, QRect rowRect) {
  if (row < 0 || row >= static_cast<int>(shown_.size()) || !delegate_) return;
  if (delegate_->payRect(rowRect.size()).contains(where)) {
    showPaymentDialog(row);
  } else if (delegate_->editRect(rowRect.size()).contains(where)) {
    showAddVendorDialog(shown_[static_cast<size_t>(row)]);
  } else {
    openHistory(row);
  }
}

void VendorScreen::openHistory(int row) {
  if (row < 0 || row >= static_cast<int>(shown_.size())) return;
  context_.router->push("/vendors/history", std::any(shown_[static_cast<size_t>(row)]));
}

void VendorScreen::showPaymentDialog(int row) {
  if (row < 0 || row >= static_cast<int>(shown_.size())) return;
  // The button is not drawn for roles that may not pay; a stale tap must not get round that.
  if (!context_.container->read(canMakePaymentsProvider)) return;
  QPointer<VendorScreen> self(this);
  VendorPaymentDialog::open(this, context_, shown_[static_cast<size_t>(row)], [self](bool paid) {
    if (self && paid) self->context_.container->invalidate(vendorListProvider);
  });
}

void VendorScreen::showAddVendorDialog(std::optional<Vendor> existingVendor) {
  const bool adding = !existingVendor.has_value();
  QPointer<VendorScreen> self(this);
  AddVendorDialog::open(
      this, *context_.container, *context_.theme, *context_.l10n,
      [self, adding](std::optional<Vendor> stored) {
        if (!self || !stored) return;
        self->context_.container->invalidate(vendorListProvider);
        const AppLocalizations& l10n = *self->context_.l10n;
        showAppToast(self, Parts::text(adding ? l10n.vendorAddedSuccess() : l10n.vendorUpdatedSuccess()),
                     {.type = ToastType::success});
      },
      std::move(existingVendor));
}

}  // namespace quellix::app
