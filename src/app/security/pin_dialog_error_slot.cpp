/*
 * Keeps one label in a column with 8 px above it, so setting or clearing the text does not move
 * what lies below. The label's text is the only copy of the message: no message and an empty one
 * look the same, and message() then returns an empty string.
 */
#include "app/kit/wrapping_label.h"
#include "app/security/pin_dialog_error_slot.h"

#include <QLabel>
#include <QVBoxLayout>

#include "app/theme/theme_data.h"
#include "app/theme/theme_style.h"
#include "app/theme/widget_style_sheet.h"

namespace quellix::app {

namespace {
constexpr int kErrorSlotHeight = 72;
}  // namespace

PinDialogErrorSlot::PinDialogErrorSlot(const ThemeData& theme, Qt::Alignment alignment, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("pinDialogErrorSlot"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 8, 0, 0);
  column->setSpacing(0);
  label_ = new WrappingLabel;
  label_->setObjectName(QStringLiteral("pinDialogError"));
  label_->setTextFormat(Qt::PlainText);
  label_->setAlignment(alignment | Qt::AlignTop);
  // Fixed rather than minimum: a longer message gets no more room than these 72 px, which with the
  // margin make 80 px.
  label_->setFixedHeight(kErrorSlotHeight);
  setWidgetStyleSheet(label_, QStringLiteral("color: %1; font-size: 14px; background: transparent;")
                                  .arg(ThemeStyle::cssColor(theme.colors.error)));
  column->addWidget(label_);
}

void PinDialogErrorSlot::setMessage(const std::optional<QString>& message) { label_->setText(message.value_or(QString())); }

QString PinDialogErrorSlot::message() const { return label_->text(); }

}  // namespace quellix::app
