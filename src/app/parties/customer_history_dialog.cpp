#include "app/parties/customer_history_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "app/kit/app_icons.h"
#include "app/kit/quell_dialog.h"
#include "app/kit/quell_dialog_overlay.h"
#include "app/kit/show_app_toast.h"
#include "app/kit/view_parts.h"
#include "app/parties/history_row_view.h"
#include "app/parties/party_history_list.h"
#include "app/parties/void_dialogs.h"
#include "app/theme/theme_style.h"
#include "app/theme/widget_style_sheet.h"
#include "core/inventory/invoices/invoice_providers.h"
#include "core/screens/parties/customer_history_rules.h"
#include "core/screens/parties/party_history_providers.h"
#include "core/screens/parties/party_invoice_voids.h"
#include "core/storage/formatting_providers.h"

namespace quellix::app {

namespace {

using Parts = ViewParts;
using Rules = CustomerHistoryRules;

QWidget* customerInfoBadge(const ThemeData& theme, const QString& icon, const std::string& text) {
  auto* badge = new QWidget;
  auto* row = new QHBoxLayout(badge);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(4);
  auto* picture = new QLabel;
  picture->setPixmap(
      appIconPixmap(icon, ThemeStyle::color(theme.colors.outline.value_or(theme.colors.onSurfaceVariant)), 14));
  row->addWidget(picture);
  QLabel* label = Parts::label(Parts::text(text), theme.textTheme.bodySmall, QFont::Normal, theme.colors.onSurface);
  setWidgetStyleSheet(label, widgetStyleSheet(label) + QStringLiteral("font-size: 13px;"));
  row->addWidget(label);
  return badge;
}

Argb statusColour(const ThemeData& theme, Rules::StatusTone tone) {
  switch (tone) {
    case Rules::StatusTone::success:
      return theme.customColors.success;
    case Rules::StatusTone::warning:
      return theme.customColors.warning;
    case Rules::StatusTone::hint:
      return withOpacity(theme.colors.onSurface, 0.6);
    case Rules::StatusTone::error:
      return theme.colors.error;
    case Rules::StatusTone::primary:
      break;
  }
  return theme.colors.primary;
}

}  // namespace

CustomerHistoryDialog::CustomerHistoryDialog(const ScreenContext& context, Customer customer, QWidget* parent)
    : QFrame(parent), context_(context), customer_(std::move(customer)) {
  setObjectName(QStringLiteral("CustomerHistoryDialog"));
  const ThemeData& theme = *context_.theme;
  setFixedWidth(600);
  setMaximumHeight(700);
  setMinimumHeight(560);
  setWidgetStyleSheet(this, QStringLiteral("QFrame#CustomerHistoryDialog { background: %1; border-radius: 16px; }")
                                .arg(ThemeStyle::cssColor(theme.colors.surface)));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(24, 24, 24, 24);
  column->setSpacing(0);

  auto* header = new QHBoxLayout;
  auto* titles = new QVBoxLayout;
  titles->setSpacing(4);
  QLabel* name = Parts::label(Parts::text(customer_.name), theme.textTheme.headlineSmall, QFont::Bold,
                              theme.colors.onSurface);
  name->setObjectName(QStringLiteral("customerHistoryName"));
  // A long name goes on over more lines rather than off the dialog's edge.
  name->setWordWrap(true);
  titles->addWidget(name);
  titles->addWidget(Parts::label(QStringLiteral("Purchase History"), theme.textTheme.titleMedium, QFont::Normal,
                                 theme.colors.outline.value_or(theme.colors.onSurfaceVariant)));
  header->addLayout(titles, 1);
  auto* close = new QToolButton;
  close->setObjectName(QStringLiteral("customerHistoryClose"));
  close->setIcon(appIcon(QStringLiteral("x"), ThemeStyle::color(theme.colors.onSurfaceVariant)));
  close->setAutoRaise(true);
  connect(close, &QToolButton::clicked, this, [this] { QuellDialog::close(this); });
  header->addWidget(close, 0, Qt::AlignTop);
  column->addLayout(header);
  auto* divider = new QFrame;
  divider->setFixedHeight(1);
  setWidgetStyleSheet(divider, QStringLiteral("background: %1;").arg(ThemeStyle::cssColor(theme.divider)));
  column->addSpacing(16);
  column->addWidget(divider);
  column->addSpacing(15);

  if (Rules::showsContactBlock(customer_)) {
    contact_ = new QWidget;
    contact_->setObjectName(QStringLiteral("customerContactBlock"));
    auto* block = new QVBoxLayout(contact_);
    block->setContentsMargins(0, 0, 0, 24);
    block->setSpacing(8);
    auto* first = new QHBoxLayout;
    first->setSpacing(16);
    if (customer_.phone && !customer_.phone->empty())
      first->addWidget(customerInfoBadge(theme, QStringLiteral("phone"), *customer_.phone));
    if (customer_.address && !customer_.address->empty())
      first->addWidget(customerInfoBadge(theme, QStringLiteral("map-pin"), *customer_.address));
    first->addStretch(1);
    block->addLayout(first);
    if (customer_.email && !customer_.email->empty())
      block->addWidget(customerInfoBadge(theme, QStringLiteral("mail"), *customer_.email));
    column->addWidget(contact_);
  }

  // The empty view is the dialog's own: a plain icon and line, where the vendor history has a card.
  auto* empty = new QWidget;
  empty->setObjectName(QStringLiteral("customerHistoryEmpty"));
  auto* emptyColumn = new QVBoxLayout(empty);
  emptyColumn->addStretch(1);
  const Argb disabled = withOpacity(theme.colors.onSurface, 0.38);
  auto* emptyIcon = new QLabel;
  emptyIcon->setPixmap(appIconPixmap(QStringLiteral("history"), ThemeStyle::color(disabled), 48));
  emptyIcon->setAlignment(Qt::AlignCenter);
  emptyColumn->addWidget(emptyIcon);
  emptyColumn->addSpacing(16);
  QLabel* emptyText = Parts::label(QStringLiteral("No purchase history found"), theme.textTheme.bodyMedium,
                                   QFont::Normal, disabled);
  emptyText->setAlignment(Qt::AlignCenter);
  emptyColumn->addWidget(emptyText);
  emptyColumn->addStretch(1);

  PartyHistoryList::Options listOptions;
  listOptions.empty = empty;
  listOptions.listName = QStringLiteral("customerHistoryList");
  listOptions.onPageChanged = [this](int chosen) { setPage(chosen); };
  listOptions.onVoid = [this](int row) { requestVoid(row); };
  history_ = new PartyHistoryList(theme, std::move(listOptions));
  column->addWidget(history_, 1);

  // Each opening reads the customer's invoices afresh; the cached pages of an earlier one go.
  context_.container->invalidate(customerHistoryProvider);
  context_.container->invalidate(customerHistoryCountProvider);
  watchPage();
}

CustomerHistoryDialog::~CustomerHistoryDialog() = default;

QuellDialogOverlay* CustomerHistoryDialog::open(QWidget* context, const ScreenContext& screen,
                                                const Customer& customer) {
  auto* dialog = new CustomerHistoryDialog(screen, customer);
  return QuellDialog::custom(context, dialog, [](std::optional<QVariant>) {});
}

HistoryRowModel* CustomerHistoryDialog::model() const { return history_->model(); }

QuellPagination* CustomerHistoryDialog::pagination() const { return history_->pagination(); }

QWidget* CustomerHistoryDialog::shownView() const { return history_->shownView(); }

QWidget* CustomerHistoryDialog::emptyView() const { return history_->emptyView(); }

void CustomerHistoryDialog::setPage(int page) {
  page_ = std::max(1, page);
  watchPage();
}

void CustomerHistoryDialog::watchPage() {
  ProviderContainer& container = *context_.container;
  pageWatch_ = container.listen(customerHistoryProvider(query()),
                                [this](const AsyncValue<std::vector<Invoice>>&) { showPage(); });
  countWatch_ = container.listen(customerHistoryCountProvider(customer_.id),
                                 [this](const AsyncValue<int64_t>&) { showPage(); });
  showPage();
}

void CustomerHistoryDialog::showPage() {
  ProviderContainer& container = *context_.container;
  const AsyncValue<std::vector<Invoice>>& page = container.read(customerHistoryProvider(query()));
  const AsyncValue<int64_t>& count = container.read(customerHistoryCountProvider(customer_.id));
  const std::vector<Invoice>* invoices = history_->loaded(page, *context_.l10n);
  if (!invoices) return;
  invoices_ = *invoices;
  // Unlike a vendor's history, any empty page shows the empty view, not only the first.
  if (invoices_.empty()) {
    history_->showEmpty();
    return;
  }
  const ThemeData& theme = *context_.theme;
  const auto money = container.read(orgMoneyFormattersProvider);
  const auto dates = container.read(orgDateFormattersProvider);
  std::vector<HistoryRow> rows;
  rows.reserve(invoices_.size());
  for (const Invoice& invoice : invoices_) {
    HistoryRow row;
    row.number = Parts::text(invoice.invoiceNumber);
    row.amount = Parts::text(money->format(invoice.grandTotal));
    const QColor status = Parts::colour(statusColour(theme, Rules::statusTone(invoice.status)));
    row.chip = Parts::text(Rules::statusText(invoice.status));
    row.chipText = status;
    row.chipFill = QColor(status.red(), status.green(), status.blue(), 26);
    row.date = Parts::text(dates->formatDate(invoice.date, "MMM dd, yyyy"));
    row.icon = QStringLiteral("receipt");
    row.iconTint = Parts::colour(theme.colors.primary);
    row.iconFill = Parts::colour(theme.colors.primary, 0.1);
    row.cardFill = Parts::colour(theme.colors.surface);
    row.cardBorder = Parts::colour(theme.divider, 0.1);
    row.numberColour = Parts::colour(theme.colors.onSurface);
    row.amountColour = Parts::colour(theme.colors.onSurface);
    row.hasMenu = Rules::offersVoid(invoice.status);
    rows.push_back(std::move(row));
  }
  history_->showRows(std::move(rows), page_, count);
}

void CustomerHistoryDialog::requestVoid(int row) {
  if (row < 0 || row >= static_cast<int>(invoices_.size())) return;
  const Invoice invoice = invoices_[static_cast<size_t>(row)];
  if (invoice.status == InvoiceStatus::cancelled) return;  // nothing left to reverse
  QuellDialog::ConfirmationOptions options;
  options.isDestructive = true;
  QPointer<CustomerHistoryDialog> self(this);
  QuellDialog::confirmation(
      this, QStringLiteral("Void Invoice"),
      QStringLiteral("Are you sure you want to void this invoice? This will reverse the journal entries and restore "
                     "the inventory stock. This action cannot be undone."),
      QStringLiteral("Void Invoice"), options, [self, invoice](std::optional<bool> confirmed) {
        if (self && confirmed == true) self->voidInvoice(invoice, false);
      });
}

void CustomerHistoryDialog::voidInvoice(const Invoice& invoice, bool forcePriorPeriod) {
  const VoidOutcome outcome = PartyInvoiceVoids::voidSale(*context_.container->read(invoiceServiceProvider), invoice,
                                                          forcePriorPeriod, *context_.l10n);
  switch (outcome.kind) {
    case VoidOutcome::Kind::voided:
      afterVoid(forcePriorPeriod ? QStringLiteral("Invoice voided (prior period)")
                                 : QStringLiteral("Invoice voided successfully"));
      return;
    case VoidOutcome::Kind::priorPeriod:
      if (!forcePriorPeriod) {
        QPointer<CustomerHistoryDialog> self(this);
        VoidDialogs::priorPeriod(this, *context_.theme, Parts::text(outcome.message), [self, invoice](bool proceed) {
          if (self && proceed) self->voidInvoice(invoice, true);
        });
        return;
      }
      break;
    default:
      break;
  }
  showAppToast(this, QStringLiteral("Error: ") + Parts::text(outcome.message), {.type = ToastType::error});
}

void CustomerHistoryDialog::afterVoid(const QString& toast) {
  ProviderContainer& container = *context_.container;
  container.invalidate(customerHistoryProvider(query()));
  container.invalidate(customerHistoryCountProvider(customer_.id));
  showAppToast(this, toast, {.type = ToastType::success});
}

}  // namespace quellix::app
