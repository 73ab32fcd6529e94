/*
 * Stacks an icon, an error text and a Retry button into one centred face; the owner sets the text
 * through setMessage and decides in the callback what loading again means.
 */
#include "app/inventory/inventory_load_error.h"

#include <QLabel>
#include <QVBoxLayout>

#include "app/kit/app_icons.h"
#include "app/kit/custom_button.h"
#include "app/kit/quell_error_state.h"
#include "app/theme/theme_style.h"

namespace quellix::app {

InventoryLoadError::InventoryLoadError(const ThemeData& theme, const QString& retryLabel,
                                       std::function<void()> onRetry, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("inventoryLoadError"));
  auto* layout = new QVBoxLayout(this);
  layout->setSpacing(12);
  // This stretch and the one at the end share the spare height, which keeps the block centred
  // vertically.
  layout->addStretch(1);
  auto* icon = new QLabel;
  icon->setPixmap(appIconPixmap(QStringLiteral("circle-alert"), ThemeStyle::color(theme.colors.error), 48));
  icon->setAlignment(Qt::AlignCenter);
  layout->addWidget(icon);
  auto* state = new QuellErrorState(theme, {});
  message_ = state->messageLabel();
  // Markup characters in a failure text must show as they are.
  message_->setTextFormat(Qt::PlainText);
  layout->addWidget(state);
  auto* retry = new CustomButton(theme, retryLabel, {.onPressed = std::move(onRetry), .type = ButtonType::secondary});
  retry->setObjectName(QStringLiteral("retry"));
  retry_ = retry;
  layout->addWidget(retry, 0, Qt::AlignCenter);
  layout->addStretch(1);
}

void InventoryLoadError::setMessage(const QString& message) { message_->setText(message); }

}  // namespace quellix::app
