/*
 * Builds a header once, in the constructor, from the options given: avatar, 16 px, name and, if
 * there is one, 8 px and the badge. The name label alone is kept for later access, so showing
 * another profile takes another header.
 */
#include "app/kit/wrapping_label.h"
#include "app/security/pin_dialog_identity_header.h"

#include <QLabel>
#include <QVBoxLayout>

#include "app/kit/avatar_display_widget.h"
#include "app/kit/kit_text.h"
#include "app/theme/theme_data.h"

namespace quellix::app {

PinDialogIdentityHeader::PinDialogIdentityHeader(const ThemeData& theme, Options options, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("pinDialogIdentityHeader"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  // A primaryContainer of 0 counts as not set; the avatar's background then falls back to the
  // primary colour.
  const Argb container = theme.colors.primaryContainer != 0 ? theme.colors.primaryContainer : theme.colors.primary;
  auto* avatar = new AvatarDisplayWidget(theme, options.avatarSize,
                                         {.avatarName = options.avatarName,
                                          .photoUrl = options.photoUrl,
                                          .name = options.initialSource,
                                          .icon = options.icon,
                                          .backgroundColor = container,
                                          .foregroundColor = theme.colors.primary});
  column->addWidget(avatar, 0, Qt::AlignHCenter);
  column->addSpacing(16);
  name_ = new WrappingLabel(options.name);
  name_->setObjectName(QStringLiteral("pinDialogName"));
  name_->setTextFormat(Qt::PlainText);
  name_->setAlignment(Qt::AlignHCenter);
  applyKitText(name_, theme.textTheme.titleLarge, 700, theme.colors.onSurface);
  column->addWidget(name_);
  // The layout makes the badge a child of this header. Without one the 8 px are left out too.
  if (options.badge) {
    column->addSpacing(8);
    column->addWidget(options.badge, 0, Qt::AlignHCenter);
  }
}

}  // namespace quellix::app
