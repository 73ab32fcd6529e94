#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>
#include <string>

#include "app/theme/theme_data.h"

namespace quellix::app {

// Turns a theme into what Qt widgets draw with: a palette for the style's own drawing and a
// style sheet for the component settings. Screens take their colours from these, never their own.
class ThemeStyle {
 public:
  static QColor color(Argb argb);
  // "#AARRGGBB" would be read as ARGB by Qt too, but rgba() keeps the sheet readable.
  static QString cssColor(Argb argb);

  static QPalette palette(const ThemeData& theme);
  static QString styleSheet(const ThemeData& theme);
  // The application font for a text style: its family with the fallbacks behind it.
  static QFont font(const TextStyle& style);
  // `font` with the face of the script `text` is written in first, where the program has one
  // (Devanagari, Bengali): a text in another language's script than the window's (a language's
  // own name) is shaped with that face instead of the window's.
  static QFont withScriptFace(QFont font, const QString& text);

  // Lets the theme's family names reach the installed faces ("NotoSansDevanagari" is installed
  // as "Noto Sans Devanagari"). Safe to call more than once.
  static void registerFontFamilies();

  // Whether the desktop's own palette is a dark one (Qt 6.4 reports no colour scheme itself).
  static bool systemPrefersDark();

  // Applies the theme to the whole application: palette, style sheet and the body font.
  static void apply(const ThemeData& theme);
  // The theme last applied, with the text styles of its language; none before the first.
  static const ThemeData* applied();
  // The same with the text styles of a UI language (the script fonts of Nepali, Hindi, Bangla).
  static void apply(const ThemeData& theme, const std::string& languageCode);
};

}  // namespace quellix::app
