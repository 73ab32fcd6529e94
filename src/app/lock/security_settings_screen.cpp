/*
 * Shows whether the PIN lock is on and offers the actions that fit that state: switching it,
 * changing the PIN or drawing a new recovery code. The constructor builds a scrolling frame and
 * subscribes to three providers; when one of them reports a change, redraw empties the content and
 * builds it again from the current values. The tile and switch pointers therefore hold only until
 * the next redraw. Replacing the code runs through a chain of dialogs and callbacks that ends in a
 * toast.
 */
#include "app/lock/security_settings_screen.h"

#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include "app/kit/custom_button.h"
#include "app/kit/emptied_layout.h"
#include "app/kit/kit_spinner.h"
#include "app/kit/kit_text.h"
#include "app/kit/qt_text.h"
#include "app/kit/show_app_toast.h"
#include "app/lock/pin_switch.h"
#include "app/lock/recovery_code_entry.h"
#include "app/settings/settings_container.h"
#include "app/settings/settings_tile.h"
#include "app/theme/theme_data.h"
#include "app/theme/widget_style_sheet.h"
#include "core/identity/recovery_code_providers.h"
#include "core/l10n/app_localizations.h"
#include "core/screens/lock/security_settings_text.h"
#include "core/state/provider_container.h"
#include "core/storage/security_controller_providers.h"

namespace quellix::app {

namespace {

// Every kind other than success is shown as an error.
void showSecurityToast(QWidget* context, const AuthToast& toast) {
  showAppToast(context, qtText(toast.text),
               {.type = toast.kind == AuthToastKind::success ? ToastType::success : ToastType::error});
}

}  // namespace

SecuritySettingsScreen::SecuritySettingsScreen(const ScreenContext& context, QWidget* parent)
    : QWidget(parent), context_(context) {
  content_ = new QWidget;
  content_->setObjectName(QStringLiteral("securitySettingsContent"));
  // The rule names this one object, because a background without a selector would also reach the
  // cards inside it.
  setWidgetStyleSheet(content_, QStringLiteral("#securitySettingsContent { background: transparent; }"));
  auto* scroll = new QScrollArea;
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  setWidgetStyleSheet(scroll, QStringLiteral("QScrollArea { background: transparent; }"));
  // The viewport is a widget of its own between the area and the content, so it too must stop
  // painting for the page behind to show through.
  scroll->viewport()->setAutoFillBackground(false);
  scroll->setWidget(content_);
  auto* outer = new QVBoxLayout(this);
  // The same room above the first card as the other settings pages leave.
  outer->setContentsMargins(0, 16, 0, 0);
  outer->addWidget(scroll);

  ProviderContainer& container = *context.container;
  // The parameter is generic because the two providers that share this handler report different
  // value types; the value is ignored, since redraw reads the providers itself.
  const auto again = [this](const auto&) { redraw(); };
  // The recovery code's facts follow the lock state only; a PIN set or changed while the
  // application stays unlocked replaces the code too, so they are read again with the PIN state.
  const auto readCodeAgain = [&container] {
    container.invalidate(hasRecoveryCodeProvider);
    container.invalidate(recoveryCodeDateProvider);
  };
  // Done before the listeners exist, so this first invalidation does not call back into a screen
  // still being built.
  readCodeAgain();
  subscriptions_.push_back(container.listen(
      isPinEnabledProvider,
      [this, readCodeAgain](const AsyncValue<bool>&) {
        // The facts are dropped before the redraw, so that its reads do not bring back those of a
        // code already replaced.
        readCodeAgain();
        redraw();
      },
      false));
  subscriptions_.push_back(container.listen(hasRecoveryCodeProvider, again, false));
  subscriptions_.push_back(container.listen(recoveryCodeDateProvider, again, false));
  redraw();
}

// The callbacks capture this screen and call redraw, so they are ended before any member or child
// widget is torn down.
SecuritySettingsScreen::~SecuritySettingsScreen() { subscriptions_.clear(); }

void SecuritySettingsScreen::redraw() {
  const ThemeData& theme = *context_.theme;
  const AppLocalizations& l10n = *context_.l10n;
  ProviderContainer& container = *context_.container;
  auto* column = static_cast<QVBoxLayout*>(emptiedLayout(content_));
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  // While the lock state is loading or has failed these stay null, so callers of the accessors
  // must expect null.
  lockTile_ = nullptr;
  switch_ = nullptr;
  recoveryTile_ = nullptr;

  const AsyncValue<bool> pinEnabled = container.read(isPinEnabledProvider);
  QWidget* lockRow = nullptr;
  // The error is tested first because a state may hold an error beside a value. The error then
  // wins, and the test for the recovery card below follows the same rule.
  if (pinEnabled.hasError()) {
    auto* failure = new QLabel(QStringLiteral("Error loading security status"));
    failure->setObjectName(QStringLiteral("securityStatusError"));
    failure->setContentsMargins(16, 16, 16, 16);
    applyKitText(failure, theme.textTheme.bodyMedium, std::nullopt, theme.colors.error);
    lockRow = failure;
  } else if (!pinEnabled.hasValue()) {
    lockRow = new KitSpinner(theme.colors.primary, 24, 2.5);
  } else {
    const bool on = pinEnabled.value();
    switch_ = new PinSwitch(theme, on);
    switch_->setObjectName(QStringLiteral("pinSwitch"));
    // The handlers hold the screen weakly and copy the context, so they do not depend on the
    // screen still being there. The captured lock state is the one drawn; a change of it redraws
    // and makes new handlers.
    QPointer<SecuritySettingsScreen> self(this);
    const ScreenContext context = context_;
    connect(switch_, &PinSwitch::clicked, this, [self, context, on] {
      if (!self) return;
      // A click asks for the opposite of what is drawn: on opens the disable dialog, off the setup
      // dialog. Nothing here flips the switch; it shows a new state once the provider reports one
      // and redraw runs.
      openPinChange(self, context, on ? PinChange::disable : PinChange::setup);
    });
    SettingsTile::Options options;
    options.subtitle = qtText(SecuritySettingsText::lockSubtitle(on, l10n));
    options.iconName = QStringLiteral("lock");
    options.trailing = SettingsTile::Trailing::widget;
    options.trailingWidget = switch_;
    // Changing a PIN needs one to exist, so while the lock is off the tile gets no tap action.
    if (on) {
      options.onTap = [self, context] {
        if (self) openPinChange(self, context, PinChange::change);
      };
    }
    lockTile_ = new SettingsTile(theme, qtText(l10n.securityLock()), std::move(options));
    lockTile_->setObjectName(QStringLiteral("securityLockTile"));
    lockRow = lockTile_;
  }
  column->addWidget(new SettingsContainer(theme, {lockRow}));
  column->addSpacing(16);

  if (pinEnabled.hasValue() && !pinEnabled.hasError() && pinEnabled.value()) {
    CustomButton::Options regenerate;
    regenerate.type = ButtonType::secondary;
    regenerate.onPressed = [this] { regenerateRecoveryCode(); };
    auto* button = new CustomButton(theme, qtText(l10n.regenerate()), std::move(regenerate));
    button->setObjectName(QStringLiteral("regenerateRecoveryCode"));
    SettingsTile::Options options;
    options.subtitle = qtText(SecuritySettingsText::recoveryCodeSubtitle(
        container.read(hasRecoveryCodeProvider), container.read(recoveryCodeDateProvider), l10n));
    options.iconName = QStringLiteral("key-round");
    options.trailing = SettingsTile::Trailing::widget;
    options.trailingWidget = button;
    recoveryTile_ = new SettingsTile(theme, qtText(l10n.recoveryCode()), std::move(options));
    recoveryTile_->setObjectName(QStringLiteral("recoveryCodeTile"));
    column->addWidget(new SettingsContainer(
        theme, {qtText(l10n.recoveryOptions()), QStringLiteral("shield-check")}, {recoveryTile_}));
  }
  column->addStretch(1);
}

void SecuritySettingsScreen::regenerateRecoveryCode() {
  QPointer<SecuritySettingsScreen> self(this);
  const ScreenContext context = context_;
  // The screen may close while the owner is typing the PIN, hence the weak pointer tested first.
  // storeCode is called only from the callback given to the dialog that shows the code.
  confirmOwnerPin(this, context, [self, context](bool verified) {
    if (!self) return;
    const AppLocalizations& l10n = *context.l10n;
    if (!verified) return showSecurityToast(self, SecuritySettingsText::notVerifiedToast(l10n));
    const auto codes = context.container->read(recoveryCodeServiceProvider);
    const SecuritySettingsText::Drawn drawn = SecuritySettingsText::drawCode(*codes, l10n);
    // drawCode must give either a code or a toast, since the toast is used here without a test.
    if (!drawn.code) return showSecurityToast(self, *drawn.toast);
    // The code is copied because drawn is gone when this runs. Storing does not need the screen
    // and goes ahead even if it has closed; only the toast depends on it.
    showNewRecoveryCode(self, context, *drawn.code, [self, context, codes, code = *drawn.code] {
      const auto security = context.container->read(securityControllerProvider);
      const AuthToast toast = SecuritySettingsText::storeCode(code, *security, *codes, *context.l10n);
      // The lock state did not change, so the code's facts are read again by hand.
      context.container->invalidate(hasRecoveryCodeProvider);
      context.container->invalidate(recoveryCodeDateProvider);
      if (self) showSecurityToast(self, toast);
    });
  });
}

}  // namespace quellix::app
