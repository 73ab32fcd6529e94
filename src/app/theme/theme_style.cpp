#include "app/theme/theme_style.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QStyle>
#include <QStringList>
#include <optional>

#include "app/theme/bundled_fonts.h"
#include "app/theme/locale_text_theme.h"

namespace quellix::app {

QColor ThemeStyle::color(Argb argb) { return QColor::fromRgba(argb); }

namespace {

// A chevron ("chevron-down", "chevron-up") in the theme's colour, as a file a style sheet can
// name: the sheet takes images by path only, and the bundled icon is drawn in black.
QString chevronImage(const QString& iconName, Argb colour) {
  static QTemporaryDir folder;
  const QString name = QColor::fromRgba(colour).name(QColor::HexRgb).mid(1);
  const QString path = folder.filePath(iconName + QLatin1Char('-') + name + QStringLiteral(".svg"));
  if (!QFileInfo::exists(path)) {
    QFile icon(QStringLiteral(":/icons/") + iconName + QStringLiteral(".svg"));
    QSaveFile file(path);
    if (!icon.open(QIODevice::ReadOnly) || !file.open(QIODevice::WriteOnly)) return {};
    file.write(QString::fromUtf8(icon.readAll()).replace(QStringLiteral("currentColor"), QLatin1Char('#') + name).toUtf8());
    if (!file.commit()) return {};
  }
  return path;
}

}  // namespace

QString ThemeStyle::cssColor(Argb argb) {
  const QColor c = color(argb);
  return QStringLiteral("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

QPalette ThemeStyle::palette(const ThemeData& theme) {
  const ColorScheme& s = theme.colors;
  QPalette p;
  p.setColor(QPalette::Window, color(theme.scaffoldBackground));
  p.setColor(QPalette::WindowText, color(s.onSurface));
  p.setColor(QPalette::Base, color(s.surface));
  p.setColor(QPalette::AlternateBase, color(s.surfaceContainer));
  p.setColor(QPalette::Text, color(s.onSurface));
  p.setColor(QPalette::PlaceholderText, color(kGrey));
  p.setColor(QPalette::Button, color(s.surface));
  p.setColor(QPalette::ButtonText, color(s.onSurface));
  p.setColor(QPalette::BrightText, color(s.error));
  p.setColor(QPalette::Highlight, color(s.primary));
  p.setColor(QPalette::HighlightedText, color(s.onPrimary));
  p.setColor(QPalette::ToolTipBase, color(s.primary));
  p.setColor(QPalette::ToolTipText, color(s.onPrimary));
  p.setColor(QPalette::Link, color(s.tertiary));
  p.setColor(QPalette::Mid, color(theme.divider));
  p.setColor(QPalette::Disabled, QPalette::Text, color(s.onSurfaceVariant));
  p.setColor(QPalette::Disabled, QPalette::WindowText, color(s.onSurfaceVariant));
  p.setColor(QPalette::Disabled, QPalette::ButtonText, color(s.onSurfaceVariant));
  return p;
}

QString ThemeStyle::styleSheet(const ThemeData& theme) {
  const ColorScheme& s = theme.colors;
  const bool dark = theme.isDark();
  const QString primary = cssColor(s.primary);
  const QString onPrimary = cssColor(s.onPrimary);
  const QString surface = cssColor(s.surface);
  const QString onSurface = cssColor(s.onSurface);
  const QString border = cssColor(theme.divider);
  const QString selected = cssColor(s.surfaceContainer);
  const QString error = cssColor(s.error);
  const QString grey = cssColor(kGrey);
  // Pop-up menus sit one step above the page in the dark look.
  const QString menu = cssColor(dark ? s.surfaceContainer : s.surface);
  const QString rangeSelection = cssColor(dark ? withOpacity(kWhite, 0.15) : withOpacity(s.primary, 0.10));

  QString sheet;
  sheet += QStringLiteral("QMainWindow, QDialog { background: %1; color: %2; }\n")
               .arg(cssColor(theme.scaffoldBackground), onSurface);
  // Labels take their colour from the palette (the application's, or one set on the label), so
  // that a label can be coloured without a sheet of its own.
  // Text fields: filled, 16 px inner padding, 12 px corners, focused and error borders.
  sheet += QStringLiteral(
               "QLineEdit, QTextEdit, QPlainTextEdit, QAbstractSpinBox, QComboBox {"
               " background: %1; color: %2; border: 1px solid %3; border-radius: 12px; padding: 16px; }\n")
               .arg(surface, onSurface, border);
  sheet += QStringLiteral(
               "QLineEdit:focus, QTextEdit:focus, QPlainTextEdit:focus, QAbstractSpinBox:focus,"
               " QComboBox:focus { border: 1.5px solid %1; }\n")
               .arg(primary);
  sheet += QStringLiteral("QLineEdit[error=\"true\"], QTextEdit[error=\"true\"], QComboBox[error=\"true\"] {"
                          " border: 1px solid %1; }\n")
               .arg(error);
  // The arrow of a drop-down sits inside the field's right padding, not on or past its border.
  sheet += QStringLiteral(
               "QComboBox { padding-right: 40px; }\n"
               "QComboBox::drop-down { subcontrol-origin: padding; subcontrol-position: center right; width: 40px;"
               " border: none; background: transparent; }\n"
               "QComboBox::down-arrow { image: url(%1); width: 16px; height: 16px; }\n")
               .arg(chevronImage(QStringLiteral("chevron-down"), s.onSurface));
  // The step buttons of a number or time field: two chevrons inside the field's right padding.
  sheet += QStringLiteral(
               "QAbstractSpinBox { padding-right: 36px; }\n"
               "QAbstractSpinBox::up-button, QAbstractSpinBox::down-button { subcontrol-origin: padding; width: 28px;"
               " border: none; background: transparent; }\n"
               "QAbstractSpinBox::up-button { subcontrol-position: top right; margin-top: 6px; }\n"
               "QAbstractSpinBox::down-button { subcontrol-position: bottom right; margin-bottom: 6px; }\n"
               "QAbstractSpinBox::up-button:hover, QAbstractSpinBox::down-button:hover { background: %3; border-radius: 6px; }\n"
               "QAbstractSpinBox::up-arrow { image: url(%1); width: 14px; height: 14px; }\n"
               "QAbstractSpinBox::down-arrow { image: url(%2); width: 14px; height: 14px; }\n")
               .arg(chevronImage(QStringLiteral("chevron-up"), s.onSurface),
                    chevronImage(QStringLiteral("chevron-down"), s.onSurface), selected);
  // Scroll bars of the theme: a thin rounded thumb on no track, no arrows, in both looks.
  sheet += QStringLiteral(
               "QScrollBar:vertical { background: transparent; width: 10px; margin: 0; border: none; }\n"
               "QScrollBar:horizontal { background: transparent; height: 10px; margin: 0; border: none; }\n"
               "QScrollBar::handle { background: %1; border-radius: 3px; margin: 2px; }\n"
               "QScrollBar::handle:hover, QScrollBar::handle:pressed { background: %2; }\n"
               "QScrollBar::handle:vertical { min-height: 32px; }\n"
               "QScrollBar::handle:horizontal { min-width: 32px; }\n"
               "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; border: none; background: none; }\n"
               "QScrollBar::add-page, QScrollBar::sub-page { background: none; }\n")
               .arg(cssColor(withOpacity(s.onSurface, 0.28)), cssColor(withOpacity(s.onSurface, 0.45)));
  // Raised and filled buttons; the light look also styles text and outlined buttons.
  sheet += QStringLiteral(
               "QPushButton { background: %1; color: %2; border: none; border-radius: 12px; padding: 16px 24px;"
               " font-weight: 600; }\n")
               .arg(primary, onPrimary);
  sheet += QStringLiteral("QPushButton:disabled { background: %1; color: %2; }\n").arg(selected, grey);
  // A text button is never filled: the dark look keeps the toolkit's own, transparent one.
  sheet += QStringLiteral("QPushButton[flat=\"true\"] { background: transparent; color: %1; }\n").arg(primary);
  if (!dark) {
    sheet += QStringLiteral(
                 "QPushButton[variant=\"outlined\"] { background: transparent; color: %1; border: 1px solid %1; }\n")
                 .arg(primary);
  }
  sheet += QStringLiteral("QToolButton { color: %1; background: transparent; border: none; }\n").arg(primary);
  // Cards and the app bar.
  sheet += QStringLiteral("QFrame[card=\"true\"] { background: %1; border: 1px solid %2; border-radius: 12px; }\n")
               .arg(surface, border);
  sheet += QStringLiteral("QToolBar { background: %1; border: none; color: %2; }\n").arg(surface, onSurface);
  sheet += QStringLiteral("QLabel[role=\"appBarTitle\"] { color: %1; font-size: 18px; font-weight: 600; }\n")
               .arg(onSurface);
  // Segmented buttons and tab bars.
  sheet += QStringLiteral(
               "QTabBar::tab { color: %1; background: transparent; border: 1px solid %2; font-size: 13px;"
               " font-weight: 500; padding: 6px 12px; }\n")
               .arg(onSurface, border);
  sheet += QStringLiteral("QTabBar::tab:selected { background: %1; }\n").arg(selected);
  // Pop-up menus.
  sheet += QStringLiteral(
               "QMenu { background: %1; color: %2; border: 1px solid %3; border-radius: 14px; padding: 6px; }\n")
               .arg(menu, onSurface, border);
  sheet += QStringLiteral("QMenu::item:selected { background: %1; border-radius: 8px; }\n").arg(selected);
  // Date picker: the calendar of date edits.
  sheet += QStringLiteral("QCalendarWidget QWidget { background: %1; color: %2; }\n")
               .arg(cssColor(dark ? s.onPrimary : kWhite), onSurface);
  sheet += QStringLiteral("QCalendarWidget QAbstractItemView { selection-background-color: %1; selection-color: %2; }\n")
               .arg(primary, onPrimary);
  sheet += QStringLiteral("QCalendarWidget QWidget#qt_calendar_navigationbar { background: %1; }\n").arg(surface);
  sheet += QStringLiteral("QWidget[role=\"rangeSelection\"] { background: %1; }\n").arg(rangeSelection);
  // Lists and tables.
  sheet += QStringLiteral(
               "QAbstractItemView { background: %1; color: %2; border: 1px solid %3; selection-background-color: %4;"
               " selection-color: %2; }\n")
               .arg(surface, onSurface, border, selected);
  sheet += QStringLiteral("QHeaderView::section { background: %1; color: %2; border: none; border-bottom: 1px solid %3; }\n")
               .arg(surface, cssColor(s.onSurfaceVariant), border);
  sheet += QStringLiteral("QToolTip { background: %1; color: %2; border: none; }\n").arg(primary, onPrimary);
  return sheet;
}

QFont ThemeStyle::font(const TextStyle& style) {
  QFont font;
  QStringList families;
  // The installed face a family name stands for goes first: the toolkit does not look a list's
  // names up among the substitutes, and would otherwise fall to the default face (Inter, which
  // has no Devanagari) and shape every Nepali text with it.
  static const bool registered = (registerFontFamilies(), true);
  (void)registered;
  const auto add = [&families](const QString& name) {
    for (const QString& face : QFont::substitutes(name)) {
      if (!families.contains(face)) families << face;
    }
    if (!families.contains(name)) families << name;
  };
  add(QString::fromStdString(style.family));
  for (const auto& fallback : style.fallbackFamilies) add(QString::fromStdString(fallback));
  font.setFamilies(families);
  font.setPixelSize(static_cast<int>(style.size));
  font.setWeight(static_cast<QFont::Weight>(style.weight.value_or(400)));
  return font;
}

QFont ThemeStyle::withScriptFace(QFont font, const QString& text) {
  const char* family = nullptr;
  for (const QChar character : text) {
    if (character.script() == QChar::Script_Devanagari) family = kDevanagariFamily;
    if (character.script() == QChar::Script_Bengali) family = kBengaliFamily;
    if (family != nullptr) break;
  }
  if (family == nullptr) return font;
  QStringList faces = QFont::substitutes(QString::fromLatin1(family));
  faces << QString::fromLatin1(family);
  QStringList families = font.families();
  for (auto face = faces.crbegin(); face != faces.crend(); ++face) {
    families.removeAll(*face);
    families.prepend(*face);
  }
  font.setFamilies(families);
  return font;
}

void ThemeStyle::registerFontFamilies() {
  loadBundledFonts();
  QFont::insertSubstitution(QString::fromLatin1(kDevanagariFamily), QStringLiteral("Noto Sans Devanagari"));
  QFont::insertSubstitution(QString::fromLatin1(kBengaliFamily), QStringLiteral("Noto Sans Bengali"));
}

bool ThemeStyle::systemPrefersDark() {
  const QPalette standard = QApplication::style() ? QApplication::style()->standardPalette() : QPalette();
  return standard.color(QPalette::Window).lightness() < 128;
}

namespace {
std::optional<ThemeData>& appliedTheme() {
  static std::optional<ThemeData> theme;
  return theme;
}
}  // namespace

const ThemeData* ThemeStyle::applied() { return appliedTheme() ? &*appliedTheme() : nullptr; }

void ThemeStyle::apply(const ThemeData& theme) {
  appliedTheme() = theme;
  registerFontFamilies();
  const QPalette application = palette(theme);
  QApplication::setPalette(application);
  // A disabled label keeps the text colour of an enabled one, as it always has.
  QPalette labels = application;
  labels.setColor(QPalette::Disabled, QPalette::WindowText, color(theme.colors.onSurface));
  QApplication::setPalette(labels, "QLabel");
  QApplication::setFont(font(theme.textTheme.bodyMedium));
  if (auto* application = qobject_cast<QApplication*>(QApplication::instance())) {
    application->setStyleSheet(styleSheet(theme));
  }
}

void ThemeStyle::apply(const ThemeData& theme, const std::string& languageCode) {
  ThemeData localised = theme;
  localised.textTheme = buildLocaleTextTheme(languageCode, theme.textTheme);
  apply(localised);
}

}  // namespace quellix::app
