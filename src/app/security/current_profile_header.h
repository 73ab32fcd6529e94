#pragma once

#include <QString>
#include <QWidget>

#include "app/shell/screen_context.h"
#include "core/util/subscription.h"

class QVBoxLayout;

namespace quellix::app {

// The header of the owner's PIN dialogs, following the profile in use (the active team member's,
// else the owner's): a spinner while it loads, a security icon when it fails, the profile with
// the badge when there is one. Without a profile it shows the icon and badge, or nothing.
class CurrentProfileHeader : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    QString badgeText;
    int avatarSize = 80;
    int failureIconSize = 40;
    bool iconWithoutProfile = false;
  };

  CurrentProfileHeader(const ScreenContext& context, Options options, QWidget* parent = nullptr);

 private:
  void rebuild();

  ScreenContext context_;
  Options options_;
  QVBoxLayout* column_ = nullptr;
  Subscription profile_;
};

}  // namespace quellix::app
