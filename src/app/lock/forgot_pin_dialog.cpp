/*
 * Builds a fixed-width box with three buttons, shows it as an overlay and returns that overlay.
 * The button callbacks share one holder that is filled only after the overlay exists, and they do
 * nothing while it is empty or once the overlay is gone. The code button opens a second dialog on
 * top and moves on only when a code comes back; the mail button moves on at once. Both close this
 * dialog before they push the next route.
 */
#include "app/kit/wrapping_label.h"
#include "app/lock/forgot_pin_dialog.h"

#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>
#include <memory>

#include "app/kit/app_icons.h"
#include "app/kit/custom_button.h"
#include "app/kit/kit_text.h"
#include "app/kit/quell_dialog.h"
#include "app/kit/quell_dialog_overlay.h"
#include "app/lock/recovery_code_entry.h"
#include "app/shell/screen_context.h"
#include "app/theme/theme_data.h"
#include "app/theme/theme_style.h"
#include "app/theme/widget_style_sheet.h"
#include "core/navigation/app_router.h"
#include "core/navigation/route_arguments.h"

namespace quellix::app {

namespace {

// Plain text format shows the text as it is, with no markup read from it.
QLabel* forgotPinLine(const QString& text, const TextStyle& style, std::optional<int> weight, Argb colour) {
  auto* label = new WrappingLabel(text);
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(Qt::AlignCenter);
  applyKitText(label, style, weight, colour);
  return label;
}

}  // namespace

QuellDialogOverlay* showForgotPinDialog(QWidget* context, const ScreenContext& screen,
                                        const std::optional<std::string>& userId) {
  const ThemeData& theme = *screen.theme;
  auto* box = new QFrame;
  box->setObjectName(QStringLiteral("forgotPinDialog"));
  box->setAttribute(Qt::WA_StyledBackground, true);
  // The selector names the box itself, so the background and rounded corners are not inherited by
  // the labels and buttons inside it.
  setWidgetStyleSheet(box, QStringLiteral("QFrame#forgotPinDialog { background: %1; border-radius: 16px; }")
                               .arg(ThemeStyle::cssColor(theme.colors.surface)));
  // With margins of 24 on both sides the fixed width leaves 352 for the content, which is the
  // width the wrapped lines break at.
  box->setFixedWidth(400);
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(24, 24, 24, 24);
  column->setSpacing(0);
  auto* icon = new QLabel;
  icon->setPixmap(appIconPixmap(QStringLiteral("rotate-ccw"), ThemeStyle::color(theme.colors.onSurfaceVariant), 60));
  icon->setAlignment(Qt::AlignCenter);
  column->addWidget(icon);
  column->addSpacing(16);
  column->addWidget(forgotPinLine(QStringLiteral("Recover Access"), theme.textTheme.headlineSmall, 700,
                                  theme.colors.onSurface));
  column->addSpacing(12);
  column->addWidget(forgotPinLine(
      QStringLiteral("Choose a method to reset your PIN and recover access to your organization."),
      theme.textTheme.bodyMedium, std::nullopt, withOpacity(theme.colors.onSurface, 0.7)));
  column->addSpacing(32);

  // The buttons are made before the dialog is shown, so they reach it through this holder.
  auto live = std::make_shared<QPointer<QuellDialogOverlay>>();
  // The callbacks run after this function has returned, when the `screen` reference may no longer
  // be valid, so they capture a copy. What the copy points to, such as the router, must still
  // outlive the dialog.
  const ScreenContext target = screen;

  CustomButton::Options codeOptions;
  codeOptions.type = ButtonType::secondary;
  codeOptions.icon = appIcon(QStringLiteral("key-round"), ThemeStyle::color(theme.colors.primary));
  // The shared holder contains a QPointer, which does not own the overlay: the captures keep the
  // holder alive, never the dialog, and the pointer turns null when the overlay is destroyed.
  codeOptions.onPressed = [live, target, userId] {
    if (!*live) return;
    // Cancelling the code entry yields no code, and this dialog then stays open so that another
    // way can be chosen. The overlay is checked again because it may have gone while the entry was
    // open.
    openRecoveryCodeEntry(*live, target, userId, [live, target, userId](std::optional<std::string> code) {
      if (!code || !*live) return;
      (*live)->finish(std::nullopt);
      // Code and user travel together as route arguments, from which the reset-PIN screen is
      // built. A missing userId is passed on as missing.
      target.router->push("/reset-pin", RouteExtraMap{{"code", *code}, {"userId", userId}});
    });
  };
  auto* useCode = new CustomButton(theme, QStringLiteral("Use Recovery Code"), std::move(codeOptions));
  useCode->setObjectName(QStringLiteral("useRecoveryCode"));
  useCode->setLeastHeight(44);
  column->addWidget(useCode);
  column->addSpacing(12);

  CustomButton::Options mailOptions;
  mailOptions.type = ButtonType::text;
  mailOptions.icon = appIcon(QStringLiteral("mail"), ThemeStyle::color(theme.colors.primary));
  // Unlike the code road, this one passes no user on: the email screen starts from an empty
  // address field.
  mailOptions.onPressed = [live, target] {
    if (!*live) return;
    (*live)->finish(std::nullopt);
    target.router->push("/email-recovery");
  };
  auto* sendMail = new CustomButton(theme, QStringLiteral("Send Recovery Email"), std::move(mailOptions));
  sendMail->setObjectName(QStringLiteral("sendRecoveryEmail"));
  column->addWidget(sendMail);
  column->addSpacing(16);

  CustomButton::Options cancelOptions;
  cancelOptions.type = ButtonType::text;
  cancelOptions.onPressed = [live] {
    if (*live) (*live)->finish(std::nullopt);
  };
  auto* cancel = new CustomButton(theme, QStringLiteral("Cancel"), std::move(cancelOptions));
  cancel->setObjectName(QStringLiteral("forgotPinCancel"));
  column->addWidget(cancel);
  QuellDialogOverlay* overlay = QuellDialog::custom(context, box, {});
  *live = overlay;
  // The holder is filled by now, so the buttons work from here on; a caller may ignore the
  // returned pointer.
  return overlay;
}

}  // namespace quellix::app
