/*
 * Passes the cashier's tax switch and typed rate to the cart, and shows the cart's state again
 * through update(). The widget remembers the last rate it sent or showed in rate_, so that a rate
 * coming back does not rewrite the text being typed. The cart and the texts are held by reference
 * and must outlive it.
 */
#include "app/pos/tax_controls_widget.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "app/kit/switch_indicator.h"
#include "app/pos/pos_dialog_parts.h"
#include "app/theme/widget_style_sheet.h"
#include "core/inventory/cart/cart_notifier.h"
#include "core/screens/pos/cart_controls.h"

namespace quellix::app {

TaxControlsWidget::TaxControlsWidget(const ThemeData& theme, const AppLocalizations& l10n, CartNotifier& cart,
                                     QWidget* parent)
    : QWidget(parent), l10n_(l10n), cart_(cart) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(16, 8, 16, 8);
  column->setSpacing(2);
  auto* row = new QHBoxLayout;
  label_ = PosDialogParts::plainLabel({}, theme.textTheme.bodyMedium, 500, theme.colors.onSurface);
  row->addWidget(label_);
  row->addStretch(1);
  switch_ = new QCheckBox;
  switch_->setObjectName(QStringLiteral("taxSwitch"));
  setWidgetStyleSheet(switch_, switchIndicatorSheet(theme));
  switch_->setCursor(Qt::PointingHandCursor);
  row->addWidget(switch_);
  field_ = new QLineEdit;
  field_->setObjectName(QStringLiteral("taxRateField"));
  field_->setPlaceholderText(QStringLiteral("0"));
  field_->setAlignment(Qt::AlignCenter);
  field_->setFixedWidth(70);
  row->addWidget(field_);
  percent_ = PosDialogParts::plainLabel(QStringLiteral("%"), theme.textTheme.bodyMedium, 400, theme.colors.onSurfaceVariant);
  row->addWidget(percent_);
  column->addLayout(row);
  message_ = PosDialogParts::plainLabel({}, theme.textTheme.bodySmall, 400, theme.colors.error);
  message_->setAlignment(Qt::AlignRight);
  message_->hide();
  column->addWidget(message_);

  connect(switch_, &QCheckBox::toggled, this, [this](bool on) { cart_.toggleTax(on); });
  // textEdited comes from typing only, not from setText(), so update() can fill the field without
  // setting the cart's rate again.
  connect(field_, &QLineEdit::textEdited, this, [this](const QString& text) {
    const TaxRateEdit edit = taxRateEdit(text.toStdString(), l10n_);
    message_->setText(QString::fromStdString(edit.message));
    message_->setVisible(!edit.message.empty());
    if (edit.rate) {
      // Remembered before the cart is told, so an update() with this same rate, even one made
      // during the call, leaves the field alone. Text that gives no rate leaves both rate_ and the
      // cart as they were.
      rate_ = edit.rate;
      cart_.setTaxRate(*edit.rate);
    }
  });
  hide();
}

void TaxControlsWidget::update(const std::optional<Organization>& organization, bool taxEnabled,
                               std::optional<double> rate, bool hasItems) {
  if (organization) label_->setText(QStringLiteral("Apply ") + QString::fromStdString(organization->taxLabel));
  {
    // toggled also fires when code changes the switch; unblocked, showing the state would send it
    // to the cart as a new choice.
    const QSignalBlocker quiet(switch_);
    switch_->setChecked(taxEnabled);
  }
  // The first call goes through even when both rates are empty and so equal.
  if (first_ || rate != rate_) {
    first_ = false;
    rate_ = rate;
    if (std::optional<std::string> text = taxRateFieldSync(field_->text().toStdString(), rate)) {
      field_->setText(QString::fromStdString(*text));
      field_->setCursorPosition(static_cast<int>(field_->text().size()));
    }
  }
  field_->setVisible(taxEnabled);
  percent_->setVisible(taxEnabled);
  if (!taxEnabled) message_->hide();
  // Hidden without an organisation too; the label then just keeps its last text.
  setVisible(organization && organization->enableTax && hasItems);
}

}  // namespace quellix::app
