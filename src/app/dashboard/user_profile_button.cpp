/*
 * Shows the current user as a pill with avatar and name, and opens a pop-up with a larger version
 * on a click. Everything starts from refresh, which merges the team member, the signed-in account
 * and the stored profile into identity_; the label, the avatar, the border colour and the pop-up
 * all draw on that one value. avatarOptionsFor turns it into an avatar's look for both widgets.
 * The button follows later changes, while an open pop-up keeps the identity it was built with.
 */
#include "app/dashboard/user_profile_button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/kit/app_icons.h"
#include "app/kit/avatar_display_widget.h"
#include "app/kit/kit_text.h"
#include "app/kit/quell_dialog.h"
#include "app/kit/soft_shadow_effect.h"
#include "app/kit/wrapping_label.h"
#include "app/theme/theme_style.h"
#include "core/identity/permission_providers.h"
#include "core/platform/platform_providers.h"
#include "core/storage/profile_providers.h"

namespace quellix::app {

namespace {

QString profileText(const std::optional<std::string>& text) {
  return text ? QString::fromStdString(*text) : QString();
}

AvatarDisplayWidget::Options avatarOptionsFor(const ThemeData& theme, const ProfileIdentity& identity, bool withPhoto,
                                              const QString& memberIcon) {
  AvatarDisplayWidget::Options options;
  options.avatarName = profileText(identity.avatarName);
  options.name = QString::fromStdString(identity.displayName);
  // Member mode is tested first, so it wins even while the owner's account is signed in. The photo
  // is set in the signed-in branch alone, which keeps the owner's picture off a member's avatar.
  if (identity.teamMemberMode) {
    // The callers differ here: the pop-up asks for the user icon, while the button passes no name
    // and gets an empty icon.
    options.icon = memberIcon.isEmpty() ? QIcon() : appIcon(memberIcon, ThemeStyle::color(theme.colors.onSecondary));
    options.backgroundColor = theme.colors.secondary;
    options.foregroundColor = theme.colors.onSecondary;
  } else if (identity.signedIn) {
    if (withPhoto) options.photoUrl = profileText(identity.photoUrl);
    options.icon = appIcon(QStringLiteral("shield-check"), ThemeStyle::color(theme.colors.onPrimary));
    options.backgroundColor = theme.colors.primary;
    options.foregroundColor = theme.colors.onPrimary;
  } else {
    // With nobody signed in the two colours are not set, so the options keep their defaults.
    options.icon = appIcon(QStringLiteral("user"), ThemeStyle::color(theme.colors.onPrimaryContainer));
  }
  return options;
}

}  // namespace

// Copies what it needs from identity into its labels and avatar and keeps no reference to it; of
// the theme, only the surface colour stays, for paintEvent.
ProfilePopupDialog::ProfilePopupDialog(const ThemeData& theme, const ProfileIdentity& identity, QWidget* parent)
    : QFrame(parent), colour_(theme.colors.surface) {
  setObjectName(QStringLiteral("profilePopup"));
  setFixedWidth(300);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(24, 12, 24, 24);
  column->setSpacing(0);
  auto* top = new QHBoxLayout;
  top->addStretch(1);
  close_ = new QToolButton;
  close_->setObjectName(QStringLiteral("profilePopupClose"));
  close_->setAutoRaise(true);
  close_->setFixedSize(32, 32);
  close_->setIconSize({20, 20});
  close_->setIcon(appIcon(QStringLiteral("x"), ThemeStyle::color(theme.colors.onSurface)));
  // The frame is shown through QuellDialog::custom, so closing goes through QuellDialog as well
  // rather than hiding this widget alone.
  connect(close_, &QToolButton::clicked, this, [this] { QuellDialog::close(this); });
  top->addWidget(close_);
  column->addLayout(top);
  column->addSpacing(20);
  // A member's avatar shows no photo, whatever the owner's account carries.
  avatar_ = new AvatarDisplayWidget(theme, 80, avatarOptionsFor(theme, identity, true, QStringLiteral("user")));
  column->addWidget(avatar_, 0, Qt::AlignHCenter);
  column->addSpacing(16);
  name_ = new WrappingLabel(QString::fromStdString(identity.displayName));
  name_->setTextFormat(Qt::PlainText);
  name_->setAlignment(Qt::AlignCenter);
  applyKitText(name_, theme.textTheme.titleLarge, 700, theme.colors.onSurface);
  column->addWidget(name_);
  column->addSpacing(4);
  subtitle_ = new WrappingLabel(QString::fromStdString(identity.subtitle));
  subtitle_->setTextFormat(Qt::PlainText);
  subtitle_->setAlignment(Qt::AlignCenter);
  // A text style may carry no colour of its own; onSurface then stands in, and the 0.6 opacity
  // applies to whichever was chosen.
  applyKitText(subtitle_, theme.textTheme.bodyMedium, std::nullopt,
               withOpacity(theme.textTheme.bodyMedium.color.value_or(theme.colors.onSurface), 0.6));
  column->addWidget(subtitle_);
}

void ProfilePopupDialog::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath path;
  // The area outside the rounded corners is left unpainted, so what lies behind shows there.
  path.addRoundedRect(QRectF(rect()), 16, 16);
  painter.fillPath(path, ThemeStyle::color(colour_));
}

UserProfileButton::UserProfileButton(ProviderContainer& container, const ThemeData& theme, QWidget* parent)
    : QFrame(parent), container_(container), theme_(theme) {
  setObjectName(QStringLiteral("userProfileButton"));
  setCursor(Qt::PointingHandCursor);
  // A pill as tall as its avatar, centred in the top bar rather than stretched to its height.
  setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(12, 6, 12, 6);
  row->setSpacing(8);
  name_ = new QLabel;
  name_->setTextFormat(Qt::PlainText);
  // This is more than a limit for the layout: refresh reads it back as the width at which the name
  // is cut short.
  name_->setMaximumWidth(180);
  applyKitText(name_, theme.textTheme.bodyMedium, 600, theme.colors.onSurface);
  row->addWidget(name_);
  setSoftShadow(this, {.blurRadius = 6, .offset = QPointF(0, 1), .colour = QColor(0, 0, 0, 25), .cornerRadius = 16});

  subscriptions_.push_back(container_.listen(currentTeamMemberProvider, [this](const auto&) { refresh(); }));
  subscriptions_.push_back(container_.listen(userProfileProvider, [this](const auto&) { refresh(); }));
  // The account listener can fire after the button is gone, so it holds a guarded pointer, which
  // becomes null when the widget is destroyed, and not this.
  QPointer<UserProfileButton> self(this);
  accountListener_ = container_.read(authServiceProvider)->addListener([self] {
    // Queued, so refresh runs later from the event loop of the button's thread and not inside the
    // account service's own notification. The pointer is checked again when the call finally runs.
    QMetaObject::invokeMethod(
        self, [self] {
          if (self) self->refresh();
        },
        Qt::QueuedConnection);
  });
  refresh();
}

// Rebuilds the whole display from the providers' current state, whichever of the three sources has
// changed. It needs name_ and the row layout, so the constructor calls it last.
void UserProfileButton::refresh() {
  const AsyncValue<std::optional<UserProfile>>& profile = container_.read(userProfileProvider);
  // A profile in error is treated as absent, even if an older value is still held; the identity
  // then rests on the member and the account alone.
  const std::optional<UserProfile>* loaded = profile.hasError() ? nullptr : profile.valueOrNull();
  identity_ = profileIdentity(container_.read(currentTeamMemberProvider), container_.read(authServiceProvider)->currentUser(),
                              loaded != nullptr ? *loaded : std::nullopt);
  const QString name = QString::fromStdString(identity_.displayName);
  // Measured against the maximum width, not the current one, because the label's current width
  // itself depends on the text it shows.
  name_->setText(name_->fontMetrics().elidedText(name, Qt::ElideRight, name_->maximumWidth()));
  // The avatar is replaced, not updated, so a pointer obtained from avatar() is valid only until
  // the next refresh. On the first call it is null, and deleting null does nothing.
  delete avatar_;
  avatar_ = new AvatarDisplayWidget(theme_, 28, avatarOptionsFor(theme_, identity_, true, {}));
  // Position 0 keeps the avatar to the left of the name; adding it at the end would put it on the
  // right.
  static_cast<QHBoxLayout*>(layout())->insertWidget(0, avatar_);
  // paintEvent picks the border colour from identity_, so the pill must be repainted even if the
  // name stayed the same.
  update();
}

QuellDialogOverlay* UserProfileButton::openPopup() {
  return QuellDialog::custom(this, new ProfilePopupDialog(theme_, identity_), {});
}

void UserProfileButton::mouseReleaseEvent(QMouseEvent* event) {
  // As the release must fall inside the button, a user can still back out by dragging off it.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) openPopup();
}

void UserProfileButton::paintEvent(QPaintEvent*) {
  const bool dark = theme_.isDark();
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const double border = dark ? 1.5 : 1.0;
  QPainterPath path;
  // The inset is half the pen's width, 0.75 in dark themes and 0.5 in light ones, so the whole
  // stroke fits inside the widget.
  path.addRoundedRect(QRectF(rect()).adjusted(border / 2, border / 2, -border / 2, -border / 2), 20, 20);
  painter.fillPath(path, ThemeStyle::color(dark ? theme_.colors.surfaceContainerHighest.value_or(theme_.colors.surface)
                                                : theme_.colors.surface));
  // The border tells the modes apart: secondary for a team member, primary for all others, as with
  // the avatar's background.
  const Argb edge = identity_.teamMemberMode ? theme_.colors.secondary : theme_.colors.primary;
  painter.setPen(QPen(ThemeStyle::color(withOpacity(edge, dark ? 0.5 : 0.3)), border));
  painter.drawPath(path);
}

}  // namespace quellix::app
