/*
 * Lets the owner choose a new PIN by drawing whichever of three views the model reports: a
 * spinner, a failure panel or a form with two fields. The constructor opens the model once and
 * builds the frame; a change of look rebuilds the widgets over that same model. The typed digits
 * live in two text buffers owned by the screen, so they outlast the fields that show them.
 * Submitting copies the buffers into the model, shows the errors and toasts it returns and, when a
 * new recovery code comes back, shows that code before moving on.
 */
#include "app/lock/reset_pin_screen.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include "app/kit/desktop_layout_wrapper.h"
#include "app/kit/emptied_layout.h"
#include "app/kit/kit_spinner.h"
#include "app/kit/text_buffer.h"
#include "app/lock/lock_ui.h"
#include "app/lock/recovery_code_entry.h"
#include "app/theme/theme_data.h"
#include "app/theme/theme_style.h"
#include "app/theme/widget_style_sheet.h"
#include "core/backend/backend_client.h"
#include "core/identity/loopback_providers.h"
#include "core/identity/recovery_code_providers.h"
#include "core/navigation/app_router.h"
#include "core/state/provider_container.h"
#include "core/storage/cloud_client_provider.h"
#include "core/storage/security_controller_providers.h"

namespace quellix::app {

namespace {

constexpr Argb kFailureRed = 0xFFF44336;
constexpr Argb kResetBlue = 0xFF2196F3;

// The account is read afresh on each call, so a callback built on this sees who is signed in at
// that moment, not at the time the screen opened.
std::optional<AuthUser> signedInAccount(ProviderContainer& container) {
  return container.read(supabaseClientProvider)->auth().currentUser();
}

}  // namespace

ResetPinScreen::ResetPinScreen(const ScreenContext& context, ResetPinModel::Request request, QWidget* parent)
    : AuthScreenBase(context, parent),
      model_(std::move(request)),
      newPinText_(new TextBuffer(this)),
      confirmationText_(new TextBuffer(this)) {
  ProviderContainer& container = *context.container;
  const auto pending = container.read(pendingEmailRecoveryCsrfProvider);
  // The link is passed as a function, so it is taken only if the model asks for it, while the
  // account is read here at once.
  model_.open({[pending] { return pending->takeVerifiedLink(); }, signedInAccount(container)});
  buildFrame();
}

void ResetPinScreen::applyContext(const ScreenContext& context) {
  // Built again in the new look over the same model: opening is never decided twice.
  context_ = context;
  // The old layout goes first, since a widget accepts no second one while it has a layout.
  // Deleting a layout leaves its widgets alive, so the direct children are deleted separately;
  // that sweep picks out widgets only, which keeps the text buffers and what was typed.
  delete layout();
  qDeleteAll(findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
  setWidgetStyleSheet(this, QStringLiteral("quellix--app--AuthScreenBase { background: %1; }")
                                .arg(ThemeStyle::cssColor(context_.theme->scaffoldBackground)));
  buildFrame();
}

void ResetPinScreen::buildFrame() {
  body_ = new QWidget;
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  outer->addWidget(lock_ui::appBar(*context_.theme, QStringLiteral("Reset PIN"), {}));
  outer->addWidget(new DesktopLayoutWrapper(body_, LayoutMode::centered), 1);
  redraw();
}

void ResetPinScreen::redraw() {
  auto* column = static_cast<QVBoxLayout*>(emptiedLayout(body_));
  column->setSpacing(16);
  // These point into the view just emptied. Only formView sets them again, so in the other two
  // views they stay null and setNewPin must test formError_ before using it.
  newPin_ = confirmation_ = nullptr;
  formError_ = nullptr;
  switch (model_.view()) {
    case ResetPinModel::View::verifying: {
      column->addWidget(new KitSpinner(context_.theme->colors.primary, 32, 3), 0, Qt::AlignHCenter);
      column->addWidget(textLine(QStringLiteral("Verifying token..."), Line::body));
      return;
    }
    case ResetPinModel::View::failure:
      column->addWidget(failureView());
      return;
    case ResetPinModel::View::form:
      column->addWidget(formView());
      return;
  }
}

QWidget* ResetPinScreen::failureView() {
  auto* view = new QWidget;
  view->setObjectName(QStringLiteral("resetPinFailure"));
  auto* column = new QVBoxLayout(view);
  column->setSpacing(16);
  column->addWidget(iconLabel("circle-alert", kFailureRed));
  column->addWidget(textLine(QStringLiteral("Verification Failed"), Line::heading, 700));
  column->addWidget(textLine(qtText(model_.failureText().value_or("Unknown error")), Line::body));
  auto* holder = new QWidget;
  setButton(holder, QStringLiteral("Back to Login"), false, [this] { go("/sign-in"); });
  column->addWidget(holder);
  return view;
}

QWidget* ResetPinScreen::formView() {
  const ThemeData& theme = *context_.theme;
  auto* view = new QWidget;
  view->setObjectName(QStringLiteral("resetPinForm"));
  auto* column = new QVBoxLayout(view);
  column->setSpacing(16);
  column->addWidget(iconLabel("rotate-ccw", kResetBlue));
  column->addWidget(textLine(QStringLiteral("Reset PIN"), Line::heading, 700));
  if (model_.email()) column->addWidget(textLine(QStringLiteral("For ") + qtText(*model_.email()), Line::hint));
  // The filter is made for 6 digits, the upper end of the hint's 4-6. The lower end and the match
  // of the two entries are not checked here: setNewPin hands both texts to the model, whose
  // outcome can carry a form error.
  const auto digits = lock_ui::digitsOnly(6);
  newPin_ = lock_ui::pinField(theme, QStringLiteral("New PIN"), QStringLiteral("Enter 4-6 digits"), newPinText_, {digits});
  newPin_->setObjectName(QStringLiteral("newPin"));
  confirmation_ =
      lock_ui::pinField(theme, QStringLiteral("Confirm PIN"), QStringLiteral("Re-enter PIN"), confirmationText_, {digits});
  confirmation_->setObjectName(QStringLiteral("confirmPin"));
  column->addWidget(newPin_);
  column->addWidget(confirmation_);
  formError_ = lock_ui::errorLine(theme);
  formError_->setObjectName(QStringLiteral("resetPinError"));
  // A rebuild makes a new label, so the last error is put back from the copy the screen keeps.
  lock_ui::showError(formError_, shownFormError_);
  column->addWidget(formError_);
  buttonHolder_ = new QWidget;
  setButton(buttonHolder_, QStringLiteral("Set New PIN"), model_.busy(), [this] { setNewPin(); });
  column->addWidget(buttonHolder_);
  return view;
}

void ResetPinScreen::setNewPin() {
  ProviderContainer& container = *context_.container;
  model_.newPin = newPinText_->text().toStdString();
  model_.confirmation = confirmationText_->text().toStdString();
  std::shared_ptr<SecurityController> security;
  std::shared_ptr<RecoveryCodeService> codes;
  // If anything in the try block throws, the outcome keeps its empty defaults apart from the
  // toast: an earlier form error is cleared, the toast is shown and the method returns without
  // leaving the page.
  ResetPinModel::Outcome outcome;
  try {
    security = container.read(securityControllerProvider);
    codes = container.read(recoveryCodeServiceProvider);
    outcome = model_.setNewPin({*security, *codes, [&container] { return signedInAccount(container); }});
  } catch (const std::exception& error) {
    outcome.toast = AuthToast{AuthToastKind::error, std::string("Error: ") + error.what()};
  }
  shownFormError_ = outcome.formError;
  if (formError_) lock_ui::showError(formError_, shownFormError_);
  if (outcome.toast) showToast(*outcome.toast);
  if (!outcome.newRecoveryCode) return;
  // Unlocking may make the router build this page again (the lock screen beneath it gives way),
  // so the way on goes through the router while the reset-PIN page is still the one shown, and
  // the dialog belongs to the window: a page built again would close a dialog opened from it.
  AppRouter* router = context_.router;
  const std::string next = outcome.go.value_or("/dashboard");
  // The lambda copies the router pointer and the route instead of capturing the screen, which may
  // be gone by then. rfind with position 0 tests the prefix only: "/reset-pin?x=1" gives 0 and
  // moves on, while "/dashboard" gives npos and nothing happens.
  showNewRecoveryCode(window(), context_, *outcome.newRecoveryCode, [router, next] {
    if (router->currentLocation().rfind("/reset-pin", 0) == 0) router->go(next);
  });
}

}  // namespace quellix::app
