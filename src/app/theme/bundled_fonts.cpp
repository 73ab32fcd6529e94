/*
 * Registers the compiled-in .otf fonts with Qt and reports whether Inter can be used.
 */
#include "app/theme/bundled_fonts.h"

#include <QDir>
#include <QFont>
#include <QFontDatabase>

namespace quellix::app {

bool loadBundledFonts() {
  // A static initialiser, so the fonts are added on the first call only.
  static const bool loaded = [] {
    bool any = false;
    for (const QString& file : QDir(QStringLiteral(":/fonts")).entryList({QStringLiteral("*.otf")}, QDir::Files)) {
      // addApplicationFont returns -1 on failure; one loaded file is enough.
      any |= QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/") + file) >= 0;
    }
    QFont::insertSubstitution(QStringLiteral("Sprintura"), QStringLiteral("Inter"));
    return any;
  }();
  // If nothing loaded, an Inter installed on the desktop still counts.
  return loaded || QFontDatabase::families().contains(QStringLiteral("Inter"));
}

}  // namespace quellix::app
