/*
 * Shows the current profile's picture, name and badge, and follows currentProfileProvider. Every
 * change empties the column and fills it again for the state found: an icon after an error, a
 * spinner before there is a value, an optional icon and badge when there is no profile, and
 * otherwise the identity header.
 */
#include "app/security/current_profile_header.h"

#include <QLabel>
#include <QVBoxLayout>

#include "app/kit/app_icons.h"
#include "app/kit/emptied_layout.h"
#include "app/kit/kit_spinner.h"
#include "app/security/pin_dialog_identity_header.h"
#include "app/security/pin_dialog_primary_badge.h"
#include "app/theme/theme_data.h"
#include "app/theme/theme_style.h"
#include "core/state/provider_container.h"
#include "core/storage/profile_providers.h"

namespace quellix::app {

CurrentProfileHeader::CurrentProfileHeader(const ScreenContext& context, Options options, QWidget* parent)
    : QWidget(parent), context_(context), options_(std::move(options)) {
  setObjectName(QStringLiteral("currentProfileHeader"));
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(0, 0, 0, 0);
  column_->setSpacing(0);
  profile_ = context_.container->listen(currentProfileProvider, [this](const auto&) { rebuild(); });
  rebuild();
}

void CurrentProfileHeader::rebuild() {
  // The old widgets must go before anything is added, or the new state would stack up under the
  // last one. Pointers to the header's children do not outlast a rebuild.
  column_ = qobject_cast<QVBoxLayout*>(emptiedLayout(this));
  const ThemeData& theme = *context_.theme;
  const auto& value = context_.container->read(currentProfileProvider);
  const auto securityIcon = [&](int size) {
    auto* icon = new QLabel;
    icon->setObjectName(QStringLiteral("securityIcon"));
    icon->setPixmap(appIconPixmap(QStringLiteral("shield-check"), ThemeStyle::color(theme.colors.primary), size));
    column_->addWidget(icon, 0, Qt::AlignHCenter);
  };
  // Errors are tested first, so a failed read shows the icon even if the value still carries an
  // earlier profile.
  if (value.hasError()) {
    securityIcon(options_.failureIconSize);
    return;
  }
  // Two kinds of absence are told apart here: a null pointer means that no value has come yet,
  // while a pointer to an empty optional means that the answer came and there is no profile.
  const std::optional<SwitcherProfile>* profile = value.valueOrNull();
  if (!profile) {
    column_->addWidget(new KitSpinner(theme.colors.primary, 32, 3), 0, Qt::AlignHCenter);
    return;
  }
  if (!*profile) {
    if (!options_.iconWithoutProfile) return;
    securityIcon(48);
    column_->addSpacing(16);
    column_->addWidget(pinDialogPrimaryBadge(theme, options_.badgeText), 0, Qt::AlignHCenter);
    return;
  }
  const SwitcherProfile& shown = **profile;
  const QString name = QString::fromStdString(shown.name);
  column_->addWidget(new PinDialogIdentityHeader(
      theme, {.avatarName = QString::fromStdString(shown.avatarPath.value_or("")),
              .photoUrl = QString::fromStdString(shown.avatarUrl.value_or("")),
              .initialSource = name,
              .icon = {},
              .name = name,
              .badge = pinDialogPrimaryBadge(theme, options_.badgeText),
              .avatarSize = options_.avatarSize}));
}

}  // namespace quellix::app
