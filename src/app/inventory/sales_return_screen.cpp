/*
 * Supplies the customer side of the shared return page and adds an optional restocking cost of its
 * own. A switch turns the custom cost on in form_, and refreshReturnCost() then shows or removes
 * the cost field inside a holder that stays in place. Typed text flows from the field to the form,
 * and syncOwnTexts() carries the form's text back to the buffer.
 */
#include "app/inventory/sales_return_screen.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "app/kit/quell_card.h"
#include "app/kit/switch_indicator.h"
#include "app/kit/text_buffer.h"
#include "app/theme/widget_style_sheet.h"
#include "core/l10n/app_localizations.h"

namespace quellix::app {

// The buffer belongs to the screen and not to the field, so it outlasts each cost field built on
// it. rebuild() runs last because the overrides it can reach use form_ and the buffer.
SalesReturnScreen::SalesReturnScreen(const ScreenContext& context, QWidget* parent)
    : ReturnFormPage(context, parent), form_(*context.container, *context.l10n), returnCost_(new TextBuffer(this)) {
  setObjectName(QStringLiteral("SalesReturnScreen"));
  rebuild();
}

QString SalesReturnScreen::saveLabel() const { return text(form_.l10n().saveReturn()); }

ReturnFormPage::ReturnLook SalesReturnScreen::look() const {
  const AppLocalizations& l10n = form_.l10n();
  ReturnLook look;
  look.helpIcon = QStringLiteral("undo-2");
  look.helpText = text(l10n.salesReturnHelpText());
  look.colour = theme_.customColors.success;
  look.tint = withOpacity(theme_.customColors.success, 0.08);
  look.partyCaption = text(l10n.customerOptionalForCashRefund());
  look.partyHint = text(l10n.searchCustomers());
  look.partyIcon = QStringLiteral("user");
  look.refundCaption = text(l10n.refundAmountToCustomer());
  look.refundHelp = text(l10n.amountToRefundCreditCustomer());
  look.referenceCaption = text(l10n.originalSaleInvoiceRefOptional());
  look.referenceHint = QStringLiteral("e.g. SALE-001");
  look.onAccountTitle = text(l10n.adjustAr());
  look.onAccountDetail = text(l10n.creditNote());
  look.cashDetail = text(l10n.payCash());
  look.firstOnAccount = false;
  return look;
}

void SalesReturnScreen::addAfterRefund(QVBoxLayout* column) {
  const AppLocalizations& l10n = form_.l10n();
  auto* row = new QWidget;
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(0, 0, 0, 0);
  auto* words = new QWidget;
  auto* lines = new QVBoxLayout(words);
  lines->setContentsMargins(0, 0, 0, 0);
  lines->setSpacing(2);
  lines->addWidget(label(text(l10n.customReturnCost()), theme_.textTheme.bodyMedium, 600, theme_.colors.onSurface));
  lines->addWidget(label(text(l10n.overrideRestockCost()), theme_.textTheme.bodySmall, std::nullopt,
                         withOpacity(theme_.colors.onSurface, 0.6)));
  line->addWidget(words, 1);
  auto* toggle = new QCheckBox;
  toggle->setObjectName(QStringLiteral("customCostSwitch"));
  setWidgetStyleSheet(toggle, switchIndicatorSheet(theme_));
  toggle->setCursor(Qt::PointingHandCursor);
  // Set before the signal is connected, so that restoring the state does not count as a user's
  // change.
  toggle->setChecked(form_.customCost());
  connect(toggle, &QCheckBox::toggled, this, [this](bool on) {
    form_.setCustomCost(on);
    refreshReturnCost();
  });
  line->addWidget(toggle);
  column->addWidget(new QuellCard(theme_, row));
  // The holder has to exist before the refresh below, which returns early without one. If the
  // custom cost is already on, that refresh shows the field at once.
  costHolder_ = holder();
  column->addWidget(costHolder_);
  refreshReturnCost();
}

// Builds the cost field anew when the custom cost is on and empties the holder when it is off.
// Only the holder's content changes, so the switch and the rest of the page keep their widgets.
void SalesReturnScreen::refreshReturnCost() {
  if (!costHolder_) return;
  if (!form_.customCost()) return fill(costHolder_, nullptr);
  const AppLocalizations& l10n = form_.l10n();
  auto* parts = new QWidget;
  auto* column = new QVBoxLayout(parts);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(16);
  column->addWidget(caption(text(l10n.returnCostPerUnit()), text(l10n.costForInventoryValuation())));
  CustomTextField* cost =
      numberField(returnCost_, QStringLiteral("0.00"),
                  label(text(form_.currencySymbol()), theme_.textTheme.bodyLarge, 600, theme_.colors.primary), nullptr,
                  {}, [this](const QString& typed) { form_.editReturnCost(typed.toStdString()); });
  cost->setObjectName(QStringLiteral("returnCost"));
  column->addWidget(cost);
  fill(costHolder_, parts);
}

void SalesReturnScreen::syncOwnTexts() { returnCost_->setText(text(form_.returnCostText())); }

}  // namespace quellix::app
