#include "app/parties/vendor_history_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "app/kit/app_icons.h"
#include "app/kit/quell_card.h"
#include "app/kit/quell_dialog.h"
#include "app/kit/quell_empty_state.h"
#include "app/kit/show_app_toast.h"
#include "app/kit/view_parts.h"
#include "app/parties/add_vendor_dialog.h"
#include "app/parties/history_row_view.h"
#include "app/parties/party_history_list.h"
#include "app/parties/vendor_payment_dialog.h"
#include "app/parties/void_dialogs.h"
#include "app/theme/theme_style.h"
#include "app/theme/widget_style_sheet.h"
#include "core/identity/permission_providers.h"
#include "core/inventory/invoices/invoice_providers.h"
#include "core/inventory/party_list_providers.h"
#include "core/l10n/app_localizations.h"
#include "core/navigation/app_router.h"
#include "core/screens/parties/party_history_providers.h"
#include "core/screens/parties/party_invoice_voids.h"
#include "core/storage/formatting_providers.h"
#include "core/storage/local_storage_service.h"

namespace quellix::app {

namespace {

using Parts = ViewParts;
using Kind = VendorHistoryRow::Kind;

QToolButton* vendorTonalButton(const ThemeData& theme, const QString& icon, Argb tint, const QString& tooltip) {
  auto* button = new QToolButton;
  button->setIcon(appIcon(icon, ThemeStyle::color(tint)));
  button->setIconSize({20, 20});
  button->setToolTip(tooltip);
  button->setCursor(Qt::PointingHandCursor);
  const Argb ground = theme.isDark() ? withOpacity(theme.colors.onSurface, 0.08) : 0xFFEEEEEE;
  setWidgetStyleSheet(
      button, QStringLiteral("QToolButton { background: %1; border: none; border-radius: 20px; padding: 10px; }")
                  .arg(ThemeStyle::cssColor(ground)));
  return button;
}

}  // namespace

VendorHistoryScreen::VendorHistoryScreen(const ScreenContext& context, Vendor vendor, QWidget* parent)
    : QWidget(parent), context_(context), shown_(std::move(vendor)) {
  setObjectName(QStringLiteral("VendorHistoryScreen"));
  const ThemeData& theme = *context_.theme;
  const AppLocalizations& l10n = *context_.l10n;
  ProviderContainer& container = *context_.container;
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(24, 24, 24, 24);
  column->setSpacing(0);

  auto* header = new QHBoxLayout;
  name_ = Parts::label({}, theme.textTheme.headlineSmall, QFont::Bold, theme.colors.onSurface);
  name_->setObjectName(QStringLiteral("vendorHistoryName"));
  header->addWidget(name_, 1);
  QToolButton* edit = vendorTonalButton(theme, QStringLiteral("pencil"), theme.colors.primary, QStringLiteral("Edit Vendor"));
  edit->setObjectName(QStringLiteral("vendorHistoryEdit"));
  connect(edit, &QToolButton::clicked, this, [this] { editVendor(); });
  header->addWidget(edit);
  header->addSpacing(8);
  QToolButton* remove =
      vendorTonalButton(theme, QStringLiteral("trash-2"), theme.colors.error, QStringLiteral("Delete Vendor"));
  remove->setObjectName(QStringLiteral("vendorHistoryDelete"));
  connect(remove, &QToolButton::clicked, this, [this] { deleteVendor(); });
  header->addWidget(remove);
  column->addLayout(header);
  column->addSpacing(24);

  auto* balanceContent = new QWidget;
  auto* balanceRow = new QHBoxLayout(balanceContent);
  balanceRow->setContentsMargins(0, 0, 0, 0);
  balanceRow->setSpacing(16);
  avatar_ = new QLabel;
  avatar_->setFixedSize(60, 60);
  avatar_->setAlignment(Qt::AlignCenter);
  const Argb avatarFill = theme.colors.primaryContainer ? theme.colors.primaryContainer : theme.colors.primary;
  const Argb avatarText = theme.colors.primaryContainer ? theme.colors.onPrimaryContainer : theme.colors.onPrimary;
  setWidgetStyleSheet(
      avatar_, QStringLiteral("background: %1; color: %2; border-radius: 30px; font-size: 24px; font-weight: 700;")
                   .arg(ThemeStyle::cssColor(avatarFill), ThemeStyle::cssColor(avatarText)));
  balanceRow->addWidget(avatar_);
  auto* balanceText = new QVBoxLayout;
  balanceText->addWidget(Parts::label(QStringLiteral("Current Balance"), theme.textTheme.bodySmall, QFont::Normal,
                                      theme.colors.onSurfaceVariant));
  balance_ = Parts::label({}, theme.textTheme.titleLarge, QFont::Bold, theme.colors.error);
  balance_->setObjectName(QStringLiteral("vendorHistoryBalance"));
  balanceText->addWidget(balance_);
  balanceRow->addLayout(balanceText, 1);
  QuellCard::Options cardOptions;
  cardOptions.padding = QMargins(24, 24, 24, 24);
  column->addWidget(new QuellCard(theme, balanceContent, cardOptions));
  column->addSpacing(24);

  QuellEmptyState::Options emptyOptions;
  emptyOptions.icon = appIcon(QStringLiteral("receipt"), ThemeStyle::color(theme.colors.primary));
  auto* empty = new QuellEmptyState(theme, QStringLiteral("No Transactions Found"),
                                    QStringLiteral("Transactions with this vendor will appear here."), emptyOptions);
  empty->setObjectName(QStringLiteral("vendorHistoryEmpty"));
  PartyHistoryList::Options listOptions;
  listOptions.empty = empty;
  listOptions.listName = QStringLiteral("vendorHistoryList");
  listOptions.spaceUnderBar = 12;
  listOptions.onPageChanged = [this](int chosen) { setPage(chosen); };
  listOptions.onVoid = [this](int row) { requestVoid(row); };
  history_ = new PartyHistoryList(theme, std::move(listOptions));
  column->addWidget(history_, 1);

  pay_ = Parts::floatingButton(theme, Parts::text(l10n.recordPayment()), this);
  pay_->setObjectName(QStringLiteral("recordPaymentButton"));
  pay_->setIcon(appIcon(QStringLiteral("hand-coins"), ThemeStyle::color(theme.colors.onPrimary)));
  connect(pay_, &QPushButton::clicked, this, [this] { recordPayment(); });
  watches_.push_back(container.listen(
      canMakePaymentsProvider, [this](const bool& canPay) { pay_->setVisible(canPay); }, true));
  watches_.push_back(container.listen(orgMoneyFormattersProvider, [this](const std::shared_ptr<const OrgMoneyFormatters>&) {
    showVendor();
    showPage();
  }));

  // Each visit reads the history afresh; pages cached by an earlier visit go.
  container.invalidate(vendorHistoryProvider);
  container.invalidate(vendorHistoryCountProvider);
  followVendor();
  watchPage();
}

VendorHistoryScreen::~VendorHistoryScreen() = default;

void VendorHistoryScreen::followVendor() {
  const int64_t vendorId = shown_.id;
  vendorWatch_ = context_.container->listen(
      vendorByIdProvider(vendorId),
      [this](const AsyncValue<std::optional<Vendor>>& value) {
        if (const auto* row = value.valueOrNull(); row && *row) shown_ = **row;
        showVendor();
      },
      true);
  showVendor();
}

void VendorHistoryScreen::showVendor() {
  const ThemeData& theme = *context_.theme;
  name_->setText(Parts::text(shown_.name));
  const QString initial = Parts::text(shown_.name).left(1).toUpper();
  avatar_->setText(initial.isEmpty() ? QStringLiteral("?") : initial);
  const MoneyFormat money = VendorHistoryRules::moneyFormat(context_.container->read(currencyProvider));
  balance_->setText(Parts::text(money.format(shown_.currentBalance)));
  const Argb tone = shown_.currentBalance > 0 ? theme.colors.error : theme.customColors.success;
  setWidgetStyleSheet(balance_,
                      QStringLiteral("color: %1; font-size: 20px; font-weight: 700;").arg(ThemeStyle::cssColor(tone)));
}

HistoryRowModel* VendorHistoryScreen::model() const { return history_->model(); }

QuellPagination* VendorHistoryScreen::pagination() const { return history_->pagination(); }

QWidget* VendorHistoryScreen::shownView() const { return history_->shownView(); }

QWidget* VendorHistoryScreen::emptyView() const { return history_->emptyView(); }

void VendorHistoryScreen::setPage(int page) {
  page_ = std::max(1, page);
  watchPage();
}

void VendorHistoryScreen::watchPage() {
  ProviderContainer& container = *context_.container;
  pageWatch_ = container.listen(vendorHistoryProvider(query()),
                                [this](const AsyncValue<std::vector<JournalEntry>>&) { showPage(); });
  countWatch_ = container.listen(vendorHistoryCountProvider(shown_.id), [this](const AsyncValue<int64_t>&) { showPage(); });
  showPage();
}

void VendorHistoryScreen::showPage() {
  ProviderContainer& container = *context_.container;
  const AsyncValue<std::vector<JournalEntry>>& page = container.read(vendorHistoryProvider(query()));
  const AsyncValue<int64_t>& count = container.read(vendorHistoryCountProvider(shown_.id));
  const std::vector<JournalEntry>* entries = history_->loaded(page, *context_.l10n);
  if (!entries) return;
  rows_ = VendorHistoryRules::rows(*entries, shown_.ledgerId);
  // An empty page after the first keeps the bar, so that the way back stays on screen.
  if (rows_.empty() && page_ == 1) {
    history_->showEmpty();
    return;
  }
  const ThemeData& theme = *context_.theme;
  const MoneyFormat money = VendorHistoryRules::moneyFormat(container.read(currencyProvider));
  const auto dates = container.read(orgDateFormattersProvider);
  const QColor muted = Parts::colour(theme.colors.onSurfaceVariant);
  std::vector<HistoryRow> shownRows;
  shownRows.reserve(rows_.size());
  for (const VendorHistoryRow& entry : rows_) {
    HistoryRow row;
    const bool isVoid = entry.kind == Kind::voidEntry;
    QColor kindColour = Parts::colour(theme.colors.primary);
    row.icon = QStringLiteral("hand-coins");
    if (isVoid) {
      kindColour = Parts::colour(theme.colors.onSurface, 0.6);
      row.icon = QStringLiteral("circle-x");
    } else if (entry.kind == Kind::purchase) {
      kindColour = Parts::colour(theme.customColors.warning);
      row.icon = QStringLiteral("shopping-cart");
    }
    row.iconTint = kindColour;
    row.iconFill = QColor(kindColour.red(), kindColour.green(), kindColour.blue(), 26);
    row.number = Parts::text(entry.entry.voucherNumber);
    row.amount = Parts::text(money.format(entry.amount));
    row.chip = Parts::text(VendorHistoryRules::kindLabel(entry.kind));
    row.chipText = isVoid ? Parts::colour(theme.colors.error) : muted;
    row.chipFill = isVoid ? Parts::colour(theme.colors.error, 0.12) : Parts::colour(theme.divider, 0.1);
    row.date = Parts::text(dates->formatDate(entry.entry.date, "MMM dd, yyyy"));
    row.narration = Parts::text(entry.entry.narration);
    row.cardFill = isVoid ? Parts::colour(theme.colors.error, 0.15) : Parts::colour(theme.colors.surface);
    row.cardBorder = isVoid ? Parts::colour(theme.colors.error, 0.25) : Parts::colour(theme.divider, 0.1);
    row.struck = entry.isVoided;
    row.numberColour = entry.isVoided ? muted : Parts::colour(theme.colors.onSurface);
    row.amountColour = isVoid ? muted
                              : (entry.kind == Kind::purchase ? Parts::colour(theme.colors.error)
                                                             : Parts::colour(theme.colors.onSurface));
    row.hasMenu = entry.offersVoid;
    shownRows.push_back(std::move(row));
  }
  history_->showRows(std::move(shownRows), page_, count);
}

void VendorHistoryScreen::refreshAfterWrite() {
  ProviderContainer& container = *context_.container;
  container.invalidate(vendorHistoryProvider(query()));
  container.invalidate(vendorHistoryCountProvider(shown_.id));
  container.invalidate(vendorByIdProvider(shown_.id));
  container.invalidate(filteredVendorsProvider);
}

void VendorHistoryScreen::editVendor() {
  QPointer<VendorHistoryScreen> self(this);
  AddVendorDialog::open(
      this, *context_.container, *context_.theme, *context_.l10n,
      [self](std::optional<Vendor> stored) {
        if (!self || !stored) return;
        self->context_.container->invalidate(vendorByIdProvider(self->shown_.id));
        self->context_.container->invalidate(filteredVendorsProvider);
      },
      shown_);
}

void VendorHistoryScreen::deleteVendor() {
  const MoneyFormat money = VendorHistoryRules::moneyFormat(context_.container->read(currencyProvider));
  if (const auto refusal = VendorHistoryRules::deleteRefusal(shown_.currentBalance, money.format(shown_.currentBalance))) {
    QuellDialog::info(this, QStringLiteral("Cannot Delete Vendor"), Parts::text(*refusal));
    return;
  }
  QuellDialog::ConfirmationOptions options;
  options.isDestructive = true;
  QPointer<VendorHistoryScreen> self(this);
  QuellDialog::confirmation(this, QStringLiteral("Delete Vendor?"),
                            Parts::text(VendorHistoryRules::deleteConfirmation(shown_.name)),
                            QStringLiteral("Delete"), options, [self](std::optional<bool> confirmed) {
                              if (!self || confirmed != true) return;
                              ProviderContainer& container = *self->context_.container;
                              try {
                                container.read(vendorServiceProvider)->deleteVendor(self->shown_.id);
                              } catch (...) {
                                showAppToast(
                                    self,
                                    QStringLiteral("Error: ") + Parts::text(PartyInvoiceVoids::failureText(
                                                                    std::current_exception(), *self->context_.l10n)),
                                    {.type = ToastType::error});
                                return;
                              }
                              container.invalidate(filteredVendorsProvider);
                              QWidget* window = self->window();
                              AppRouter* router = self->context_.router;
                              showAppToast(window, QStringLiteral("Vendor deleted successfully"),
                                           {.type = ToastType::success});
                              router->pop();
                            });
}

void VendorHistoryScreen::recordPayment() {
  if (!context_.container->read(canMakePaymentsProvider)) return;
  QPointer<VendorHistoryScreen> self(this);
  VendorPaymentDialog::open(this, context_, shown_, [self](bool paid) {
    if (self && paid) self->refreshAfterWrite();
  });
}

void VendorHistoryScreen::requestVoid(int row) {
  if (row < 0 || row >= static_cast<int>(rows_.size()) || !rows_[static_cast<size_t>(row)].offersVoid) return;
  const std::string voucherNumber = rows_[static_cast<size_t>(row)].entry.voucherNumber;
  QuellDialog::ConfirmationOptions options;
  options.isDestructive = true;
  QPointer<VendorHistoryScreen> self(this);
  QuellDialog::confirmation(this, QStringLiteral("Void Purchase Invoice"),
                            Parts::text(VendorHistoryRules::voidConfirmation(voucherNumber)),
                            QStringLiteral("Void Invoice"), options, [self, voucherNumber](std::optional<bool> confirmed) {
                              if (self && confirmed == true) self->voidEntry(voucherNumber, false);
                            });
}

void VendorHistoryScreen::voidEntry(const std::string& voucherNumber, bool forcePriorPeriod) {
  ProviderContainer& container = *context_.container;
  const std::optional<std::string> orgId = container.read(currentOrgIdProvider);
  if (!orgId) return;
  const VoidOutcome outcome = PartyInvoiceVoids::voidPurchaseOfVoucher(
      container.read(localStorageServiceProvider)->database(), *container.read(invoiceServiceProvider), *orgId,
      voucherNumber, forcePriorPeriod, *context_.l10n);
  QPointer<VendorHistoryScreen> self(this);
  switch (outcome.kind) {
    case VoidOutcome::Kind::voided:
      refreshAfterWrite();
      showAppToast(this,
                   forcePriorPeriod ? QStringLiteral("Invoice voided (prior period)")
                                    : QStringLiteral("Invoice voided successfully"),
                   {.type = ToastType::success});
      return;
    case VoidOutcome::Kind::notFound:
      showAppToast(this, QStringLiteral("Could not find the associated invoice"), {.type = ToastType::error});
      return;
    case VoidOutcome::Kind::alreadyVoided:
      showAppToast(this, QStringLiteral("Invoice is already voided"), {.type = ToastType::info});
      return;
    case VoidOutcome::Kind::stockConsumed:
      VoidDialogs::stockConsumed(this, *context_.theme, outcome);
      return;
    case VoidOutcome::Kind::priorPeriod:
      if (!forcePriorPeriod) {
        VoidDialogs::priorPeriod(this, *context_.theme, Parts::text(outcome.message), [self, voucherNumber](bool go) {
          if (self && go) self->voidEntry(voucherNumber, true);
        });
        return;
      }
      break;
    case VoidOutcome::Kind::failed:
      break;
  }
  showAppToast(this, QStringLiteral("Error: ") + Parts::text(outcome.message), {.type = ToastType::error});
}

}  // namespace quellix::app
