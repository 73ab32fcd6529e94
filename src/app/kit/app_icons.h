#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>
#include <QStringList>

namespace quellix::app {

// The program's line icons, compiled in from assets/icons and tinted when drawn.
//
// An icon is named by its file name without ".svg" ("search", "chevron-left", "layout-dashboard";
// `appIconNames()` lists them all). The artwork is drawn in one colour, so any tint works:
//
//   button->setIcon(appIcon("plus", ThemeStyle::color(theme.colors.onPrimary)));
//   button->setIconSize({20, 20});
//   label->setPixmap(appIconPixmap("calendar", ThemeStyle::color(theme.colors.primary), 18));
//
// `appIcon` draws at whatever size the widget asks for (sharp on high-density screens) and fades
// itself for the disabled state. `appIconPixmap` renders once for the screen's pixel ratio and
// caches the result by name, tint, size and ratio, so calling it on every repaint is cheap.
// An unknown name logs a warning and gives an empty (transparent) picture rather than failing.
//
// The names the main frame's navigation is drawn with: layout-dashboard (dashboard),
// monitor-smartphone (point of sale), users (customers), clipboard-list (orders), package or boxes
// (inventory), truck (vendors), book-open (ledger and accounts), arrow-left-right (transactions),
// receipt (vouchers), landmark (cash and bank), wallet (expenses), banknote (payroll), file-text
// (reports), chart-column (analytics), lightbulb (insights), settings, repeat-2 (switch profile),
// sun and moon (theme toggle), chevron-left / chevron-right (collapse and expand), and minus,
// square, copy and x for the window's caption buttons (copy is the two overlapping squares).
// The logo is ":/logo/quellix_logo.svg" (draw it with appSvgPixmap).

// The resource path of a named icon (":/icons/<name>.svg").
QString appIconPath(const QString& name);
bool hasAppIcon(const QString& name);
QStringList appIconNames();

QIcon appIcon(const QString& name, const QColor& tint);
// `size` is in device-independent pixels; `pixelRatio` 0 means the application's own ratio.
QPixmap appIconPixmap(const QString& name, const QColor& tint, int size = 20, qreal pixelRatio = 0);

// A full-colour picture from the resources (the logo, the avatar images) at a square size; cached.
QPixmap appSvgPixmap(const QString& resourcePath, int size, qreal pixelRatio = 0);

}  // namespace quellix::app
