#pragma once

#include <QString>
#include <QStringList>

namespace quellix::app {

// The six avatars an owner or team member may pick. Records keep only the avatar's name
// ("avatars (1).png" ... "avatars (6).png"); the pictures themselves are our own drawings,
// compiled in under ":/avatars/".
class AvatarSet {
 public:
  static constexpr int kCount = 6;

  // The names in set order.
  static QStringList names();
  static bool isKnown(const QString& name);
  // The resource picture of a stored name; empty for an unknown or empty name.
  static QString resourcePath(const QString& name);
};

}  // namespace quellix::app
