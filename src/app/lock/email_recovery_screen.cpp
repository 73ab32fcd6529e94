/*
 * Draws a page that asks for an email address, has a recovery link sent to it and then shows the
 * outcome. The body is always rebuilt whole by redraw() from what form_ holds: a success message
 * gives the banner and a way back, its absence gives the entry field. The typed address lives in
 * emailText_, outside the rebuilt body. send() carries it into form_, calls the mail service and
 * hands the result back to form_ before redrawing, so the page and the toast tell of the same
 * attempt.
 */
#include "app/kit/wrapping_label.h"
#include "app/lock/email_recovery_screen.h"

#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>

#include "app/kit/app_icons.h"
#include "app/kit/custom_button.h"
#include "app/kit/custom_text_field.h"
#include "app/kit/emptied_layout.h"
#include "app/kit/kit_text.h"
#include "app/kit/text_buffer.h"
#include "app/lock/lock_ui.h"
#include "app/theme/theme_data.h"
#include "app/theme/theme_style.h"
#include "app/theme/widget_style_sheet.h"
#include "core/navigation/app_router.h"
#include "core/state/provider_container.h"
#include "core/storage/desktop_oauth_providers.h"

namespace quellix::app {

namespace {

// Fully opaque for the tick and the banner text; the banner's background and border thin it
// through withOpacity.
constexpr Argb kRecoveryGreen = 0xFF37D075;

// The envelope with a small green tick at its lower right.
QLabel* mailHeaderIcon(const ThemeData& theme) {
  // The pixmap holds 144 by 144 real pixels but is painted in 72 by 72 logical units, so the
  // coordinates below are logical. The ratio has to be set before the painter is opened for that
  // to hold.
  const qreal ratio = 2.0;
  QPixmap picture(QSize(72, 72) * ratio);
  picture.setDevicePixelRatio(ratio);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.drawPixmap(8, 8, appIconPixmap(QStringLiteral("mail"),
                                         ThemeStyle::color(withOpacity(theme.colors.onSurface, 0.88)), 56, ratio));
  // A faint black disc one unit lower than the surface-coloured one leaves a thin shadow under its
  // edge. The surface disc spans 45 to 71 and the 22-unit tick 47 to 69, which leaves a clear ring
  // of 2 units between tick and envelope.
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0, 0, 0, 20));
  painter.drawEllipse(QRectF(45, 46, 26, 26));
  painter.setBrush(ThemeStyle::color(theme.colors.surface));
  painter.drawEllipse(QRectF(45, 45, 26, 26));
  painter.drawPixmap(47, 47, appIconPixmap(QStringLiteral("circle-check"), ThemeStyle::color(kRecoveryGreen), 22, ratio));
  painter.end();
  auto* label = new QLabel;
  label->setPixmap(picture);
  label->setAlignment(Qt::AlignCenter);
  return label;
}

}  // namespace

// The buffer is a child of the screen, not of body_, so what was typed outlasts the field that
// redraw() replaces.
EmailRecoveryScreen::EmailRecoveryScreen(const ScreenContext& context, QWidget* parent)
    : AuthScreenBase(context, parent), emailText_(new TextBuffer(this)) {
  body_ = new QWidget;
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  outer->addWidget(lock_ui::appBar(*context.theme, QStringLiteral("Email Recovery"), [this] { back(); }));
  outer->addWidget(centredColumn(body_, 400), 1);
  redraw();
}

void EmailRecoveryScreen::redraw() {
  const ThemeData& theme = *context_.theme;
  QLayout* layout = emptiedLayout(body_);
  // The cast is unchecked: it relies on emptiedLayout() giving back a vertical box layout for
  // body_.
  auto* column = static_cast<QVBoxLayout*>(layout);
  column->setSpacing(0);
  column->addWidget(mailHeaderIcon(theme));
  column->addSpacing(8);
  column->addWidget(textLine(QStringLiteral("Enter Email"), Line::heading, 600));
  column->addSpacing(12);
  auto* explanation = new WrappingLabel(QStringLiteral("We will send a recovery link to your registered email address."));
  explanation->setAlignment(Qt::AlignCenter);
  applyKitText(explanation, theme.textTheme.bodyMedium, std::nullopt, withOpacity(theme.colors.onSurface, 0.72));
  column->addWidget(explanation);

  if (const auto& message = form_.successMessage()) {
    column->addSpacing(24);
    auto* banner = new WrappingLabel(qtText(*message));
    banner->setObjectName(QStringLiteral("recoverySentBanner"));
    banner->setTextFormat(Qt::PlainText);
    banner->setAlignment(Qt::AlignCenter);
    banner->setContentsMargins(16, 12, 16, 12);
    const bool dark = theme.isDark();
    setWidgetStyleSheet(banner, QStringLiteral("QLabel#recoverySentBanner { background: %1; border: 1px solid %2;"
                                               " border-radius: 22px; color: %3; font-weight: 500; }")
                                    .arg(ThemeStyle::cssColor(withOpacity(kRecoveryGreen, dark ? 0.16 : 0.12)),
                                         ThemeStyle::cssColor(withOpacity(kRecoveryGreen, dark ? 0.55 : 0.45)),
                                         ThemeStyle::cssColor(kRecoveryGreen)));
    column->addWidget(banner);
    column->addSpacing(20);
    auto* holder = new QWidget;
    setButton(holder, QStringLiteral("Back to Login"), false, [this] { back(); }, ButtonType::secondary);
    holder->setObjectName(QStringLiteral("backToLogin"));
    column->addWidget(holder);
    // The field belonged to the body that was just emptied, so the pointer is cleared and
    // emailInput() returns null while the banner is up.
    email_ = nullptr;
    return;
  }

  column->addSpacing(32);
  CustomTextField::Options options;
  options.label = QStringLiteral("Email Address");
  options.hint = QStringLiteral("Enter your email");
  options.buffer = emailText_;
  options.keyboard = CustomTextField::KeyboardKind::email;
  options.onSubmitted = [this](const QString&) { send(); };
  email_ = new CustomTextField(theme, std::move(options));
  email_->setObjectName(QStringLiteral("recoveryEmail"));
  column->addWidget(email_);
  column->addSpacing(24);
  auto* holder = new QWidget;
  setButton(holder, QStringLiteral("Send Link"), form_.busy(), [this] { send(); });
  column->addWidget(holder);
}

// The form decides first: a toast from submit() ends the attempt, and so does a start with neither
// toast nor email. Only a start with an email reaches the service.
void EmailRecoveryScreen::send() {
  form_.email = emailText_->text().toStdString();
  const EmailRecoveryForm::Start start = form_.submit();
  if (start.toast) return showToast(*start.toast);
  if (!start.email) return;
  // Runs here, on the UI thread: the service starts the loopback listener once the mail is sent.
  std::exception_ptr error;
  try {
    context_.container->read(recoveryEmailServiceProvider)->sendRecoveryLink(*start.email);
  } catch (...) {
    error = std::current_exception();
  }
  // A null error means the mail call returned normally; otherwise it carries the caught exception.
  // This must come before redraw(), which reads the success message and the busy state from the
  // form.
  const AuthToast toast = form_.finish(error);
  redraw();
  showToast(toast);
}

void EmailRecoveryScreen::back() {
  if (context_.router->canPop()) {
    // The pop waits for the event loop, so the click handler that called back() has returned
    // before the router may take this screen down. The router is copied to a local so that the
    // queued call needs no member of the screen.
    QPointer<EmailRecoveryScreen> self(this);
    AppRouter* router = context_.router;
    QMetaObject::invokeMethod(
        this, [self, router] { if (self) router->pop(); }, Qt::QueuedConnection);
    return;
  }
  go("/sign-in");
}

}  // namespace quellix::app
