/*
 * Lays out the PIN entry page once in the constructor and afterwards only refreshes the parts that
 * change. The state sits in model_: redraw() copies its hint, error and loading flag into the
 * widgets, so it has to follow a change to the model that should be seen. Typing goes to the model
 * as it happens, while unlock() hands over the PIN and redraws. Recovery opens a dialog over this
 * page, and switching user leaves it for another route.
 */
#include "app/kit/wrapping_label.h"
#include "app/lock/lock_screen.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "app/kit/app_icons.h"
#include "app/kit/custom_button.h"
#include "app/kit/kit_text.h"
#include "app/kit/text_buffer.h"
#include "app/lock/forgot_pin_dialog.h"
#include "app/lock/lock_ui.h"
#include "app/theme/theme_data.h"
#include "app/theme/theme_style.h"
#include "core/state/provider_container.h"
#include "core/storage/security_controller_providers.h"

namespace quellix::app {

namespace {

constexpr Argb kLockIconBlueGrey = 0xFF607D8B;

}  // namespace

// The model is given a function rather than a controller, so the provider is read when the model
// calls it. The function captures the container pointer and not the screen, so the container must
// outlive the model.
LockScreen::LockScreen(const ScreenContext& context, QWidget* parent)
    : AuthScreenBase(context, parent),
      model_([container = context.container] { return container->read(securityControllerProvider); },
             *context.l10n),
      pinText_(new TextBuffer(this)) {
  const ThemeData& theme = *context.theme;
  auto* column = new QWidget;
  auto* layout = new QVBoxLayout(column);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(12);
  layout->addWidget(iconLabel("lock", kLockIconBlueGrey));
  layout->addWidget(textLine(QStringLiteral("Locked"), Line::heading, 700));
  layout->addWidget(textLine(QStringLiteral("Enter PIN to access"), Line::body));
  hint_ = new WrappingLabel;
  hint_->setObjectName(QStringLiteral("attemptsHint"));
  hint_->setTextFormat(Qt::PlainText);
  hint_->setAlignment(Qt::AlignCenter);
  applyKitText(hint_, theme.textTheme.bodySmall, std::nullopt,
               theme.colors.outline.value_or(theme.colors.onSurfaceVariant));
  layout->addWidget(hint_);
  pin_ = lock_ui::pinField(theme, QStringLiteral("PIN"), QStringLiteral("####"), pinText_);
  layout->addWidget(pin_);
  connect(pinText_, &TextBuffer::textChanged, this, [this](const QString& text) { model_.typed(text.toStdString()); });
  error_ = lock_ui::errorLine(theme);
  error_->setObjectName(QStringLiteral("lockError"));
  layout->addWidget(error_);
  // The holder keeps its place in the column while redraw() sets the button in it.
  buttonHolder_ = new QWidget;
  layout->addWidget(buttonHolder_);
  auto* recover = textLink(QStringLiteral("Recover PIN"), [this] { recoverPin(); });
  recover->setObjectName(QStringLiteral("recoverPin"));
  layout->addWidget(recover);
  CustomButton::Options switchOptions;
  switchOptions.type = ButtonType::secondary;
  switchOptions.icon = appIcon(QStringLiteral("repeat-2"), ThemeStyle::color(theme.colors.primary));
  // This calls the member function: the local variable of the same name is declared only on the
  // next line, after the lambda.
  switchOptions.onPressed = [this] { switchUser(); };
  auto* switchUser = new CustomButton(theme, QStringLiteral("Switch User"), std::move(switchOptions));
  switchUser->setObjectName(QStringLiteral("switchUser"));
  switchUser->setLeastHeight(44);
  layout->addWidget(switchUser);

  layOutWithWindowStrip(column, 300);
  // The first pass fills the button holder and hides the empty hint, so the page is complete
  // before the attempts hint has been loaded.
  redraw();
  QPointer<LockScreen> self(this);
  // A zero timer puts the loading off until the event loop runs, so building the screen does not
  // wait for it. The second redraw() is what makes the loaded hint appear.
  QTimer::singleShot(0, this, [self] {
    if (!self) return;
    self->model_.loadAttemptsHint();
    self->redraw();
  });
}

void LockScreen::redraw() {
  hint_->setText(model_.attemptsHint() ? qtText(*model_.attemptsHint()) : QString());
  // A hidden label takes no room in the layout, so a missing hint leaves no gap above the PIN
  // field.
  hint_->setVisible(model_.attemptsHint().has_value());
  lock_ui::showError(error_, model_.error());
  setButton(buttonHolder_, QStringLiteral("Unlock"), model_.loading(), [this] { unlock(); });
}

void LockScreen::unlock() {
  // The PIN is copied from the buffer just before the attempt, so the model works on exactly what
  // the field holds now.
  model_.pin = pinText_->text().toStdString();
  model_.unlock();
  redraw();
}

// With no user named, the dialog hands the same empty value on to the code entry and to the
// reset-PIN route.
void LockScreen::recoverPin() { showForgotPinDialog(this, context_, std::nullopt); }

void LockScreen::switchUser() { go("/profile-switcher"); }

}  // namespace quellix::app
