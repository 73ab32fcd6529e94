/*
 * Shows the discount field and keeps it in step with the cart both ways. update() brings in the
 * subtotal, discount and symbol, and edited() checks typed text against the last of these before
 * writing to the cart. discount_ holds the last amount from either side, so the field's own value
 * coming back does not rewrite the text.
 */
#include "app/pos/discount_controls_widget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "app/kit/show_app_toast.h"
#include "app/pos/pos_dialog_parts.h"
#include "core/inventory/cart/cart_notifier.h"
#include "core/screens/pos/cart_controls.h"

namespace quellix::app {

DiscountControlsWidget::DiscountControlsWidget(const ThemeData& theme, const AppLocalizations& l10n, CartNotifier& cart,
                                               QWidget* parent)
    : QWidget(parent), l10n_(l10n), cart_(cart) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(16, 8, 16, 8);
  column->setSpacing(2);
  auto* row = new QHBoxLayout;
  row->addWidget(PosDialogParts::plainLabel(QStringLiteral("%  Discount"), theme.textTheme.bodyMedium, 500,
                                            theme.colors.onSurface));
  row->addStretch(1);
  prefix_ = PosDialogParts::plainLabel({}, theme.textTheme.bodyMedium, 400, theme.colors.onSurfaceVariant);
  row->addWidget(prefix_);
  field_ = new QLineEdit;
  field_->setObjectName(QStringLiteral("discountField"));
  field_->setPlaceholderText(QStringLiteral("0.00"));
  field_->setAlignment(Qt::AlignRight);
  field_->setFixedWidth(120);
  row->addWidget(field_);
  column->addLayout(row);
  message_ = PosDialogParts::plainLabel({}, theme.textTheme.bodySmall, 400, theme.colors.error);
  message_->setAlignment(Qt::AlignRight);
  message_->hide();
  column->addWidget(message_);
  // textEdited fires for typing but not for setText(), so the text update() writes does not come
  // back as an edit.
  connect(field_, &QLineEdit::textEdited, this, &DiscountControlsWidget::edited);
  hide();
}

void DiscountControlsWidget::update(double subtotal, double discount, bool hasItems, const QString& currencySymbol) {
  subtotal_ = subtotal;
  symbol_ = currencySymbol;
  prefix_->setText(currencySymbol);
  if (discount != discount_) {
    discount_ = discount;
    // No text back means the field stays as typed. When it is replaced, the message goes too, as
    // it spoke of the old text.
    if (std::optional<std::string> text = discountFieldSync(field_->text().toStdString(), discount)) {
      field_->setText(QString::fromStdString(*text));
      field_->setCursorPosition(static_cast<int>(field_->text().size()));
      message_->hide();
    }
  }
  setVisible(hasItems);
}

void DiscountControlsWidget::edited(const QString& text) {
  const DiscountEdit edit = discountEdit(text.toStdString(), subtotal_, symbol_.trimmed().toStdString(), l10n_);
  if (edit.kind == DiscountEdit::Kind::set) {
    // Letters take the discount to 0; the line under the field says why.
    message_->setText(QString::fromStdString(edit.message));
    message_->setVisible(!edit.message.empty());
    // Stored before the cart is told, so that an update() arriving during the call finds the same
    // amount and leaves the text alone.
    discount_ = edit.amount;  // the field already shows it
    cart_.setDiscount(edit.amount);
    return;
  }
  // Over the subtotal, the cart and discount_ keep the last accepted amount.
  if (edit.exceedsSubtotal) {
    message_->hide();
    showAppToast(this, QString::fromStdString(edit.message),
                 ToastOptions{ToastType::warning, std::chrono::seconds(2), {}, {}});
    return;
  }
  message_->setText(QString::fromStdString(edit.message));
  message_->show();
}

}  // namespace quellix::app
