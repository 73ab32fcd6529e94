#include "app/kit/avatar_set.h"

namespace quellix::app {

QStringList AvatarSet::names() {
  QStringList result;
  for (int i = 1; i <= kCount; ++i) result << QStringLiteral("avatars (%1).png").arg(i);
  return result;
}

bool AvatarSet::isKnown(const QString& name) { return names().contains(name); }

QString AvatarSet::resourcePath(const QString& name) {
  const qsizetype index = names().indexOf(name);
  if (index < 0) return {};
  return QStringLiteral(":/avatars/avatar_%1.svg").arg(index + 1);
}

}  // namespace quellix::app
