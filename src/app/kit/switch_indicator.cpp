#include "app/kit/switch_indicator.h"

#include <QColor>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>

#include "app/theme/theme_style.h"

namespace quellix::app {
namespace {

constexpr int kSwitchWidth = 44;
constexpr int kSwitchHeight = 24;

QString svgFill(Argb colour) {
  const QColor c = ThemeStyle::color(colour);
  return QStringLiteral("fill=\"%1\" fill-opacity=\"%2\"").arg(c.name(QColor::HexRgb)).arg(c.alphaF());
}

// One position of the switch as an image file, written once per colour pair.
QString switchImage(bool on, Argb track, Argb knob) {
  static QTemporaryDir folder;
  const QString name = QStringLiteral("switch-%1-%2-%3.svg")
                           .arg(on ? QStringLiteral("on") : QStringLiteral("off"))
                           .arg(track, 8, 16, QLatin1Char('0'))
                           .arg(knob, 8, 16, QLatin1Char('0'));
  const QString path = folder.filePath(name);
  if (QFileInfo::exists(path)) return path;
  const int knobSize = kSwitchHeight - 2 - 6;
  const int knobX = on ? kSwitchWidth - 1 - 3 - knobSize : 1 + 3;
  const QString svg =
      QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%2\" viewBox=\"0 0 %1 %2\">"
                     "<rect x=\"1\" y=\"1\" width=\"%3\" height=\"%4\" rx=\"%5\" %6/>"
                     "<circle cx=\"%7\" cy=\"%8\" r=\"%9\" %10/></svg>")
          .arg(kSwitchWidth)
          .arg(kSwitchHeight)
          .arg(kSwitchWidth - 2)
          .arg(kSwitchHeight - 2)
          .arg((kSwitchHeight - 2) / 2)
          .arg(svgFill(track))
          .arg(knobX + knobSize / 2.0)
          .arg(kSwitchHeight / 2.0)
          .arg(knobSize / 2.0)
          .arg(svgFill(knob));
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return {};
  file.write(svg.toUtf8());
  return file.commit() ? path : QString();
}

}  // namespace

QString switchIndicatorSheet(const ThemeData& theme) {
  const QString on = switchImage(true, theme.colors.primary, theme.colors.onPrimary);
  const QString off = switchImage(false, withOpacity(theme.colors.onSurfaceVariant, 0.3), theme.colors.surface);
  return QStringLiteral("QCheckBox { spacing: 0; }"
                        " QCheckBox::indicator { width: %1px; height: %2px; }"
                        " QCheckBox::indicator:unchecked { image: url(%3); }"
                        " QCheckBox::indicator:checked { image: url(%4); }")
      .arg(kSwitchWidth)
      .arg(kSwitchHeight)
      .arg(off, on);
}

}  // namespace quellix::app
