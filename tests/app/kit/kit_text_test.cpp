#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QTest>
#include <QVBoxLayout>
#include <cmath>

#include "app/kit/kit_text.h"
#include "app/kit/view_parts.h"
#include "app/theme/app_theme.h"
#include "app/theme/theme_style.h"
#include "app/theme/widget_style_sheet.h"

namespace quellix::app {

// A kit label's colour holds through everything that restyles it: its card taking a new sheet,
// the application's look changing, and a colour given again once it is on screen.
class KitTextTest : public QObject {
  Q_OBJECT

  static QColor shownColour(QLabel* label) {
    label->ensurePolished();
    return label->palette().color(QPalette::WindowText);
  }

 private slots:
  void initTestCase() { ThemeStyle::apply(AppTheme::darkTheme()); }

  void aLabelKeepsItsColourWhenItsCardOrTheLookIsRestyled() {
    const ThemeData theme = AppTheme::darkTheme();
    QWidget window;
    auto* card = new QWidget;
    auto* column = new QVBoxLayout(card);
    auto* error = new QLabel(QStringLiteral("Out of stock"));
    auto* plain = new QLabel(QStringLiteral("Rice"));
    applyKitText(error, theme.textTheme.bodyMedium, 600, theme.colors.error);
    column->addWidget(error);
    column->addWidget(plain);
    (new QVBoxLayout(&window))->addWidget(card);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    const QColor red = ThemeStyle::color(theme.colors.error);
    const QColor onSurface = ThemeStyle::color(theme.colors.onSurface);
    QCOMPARE(shownColour(error), red);
    QCOMPARE(shownColour(plain), onSurface);
    // A coloured label built as the page is put together carries no sheet of its own.
    QVERIFY(widgetStyleSheet(error).isEmpty());

    setWidgetStyleSheet(card, QStringLiteral("background: %1;").arg(ThemeStyle::cssColor(theme.colors.surface)));
    QCOMPARE(shownColour(error), red);

    // Given again once shown, as a screen that restyles itself does.
    const QColor green = ThemeStyle::color(theme.customColors.success);
    setKitTextColour(error, theme.customColors.success);
    QCOMPARE(shownColour(error), green);
    const QString darker = ThemeStyle::cssColor(theme.colors.surfaceContainer);
    setWidgetStyleSheet(card, QStringLiteral("background: %1;").arg(darker));
    QCOMPARE(shownColour(error), green);
    ThemeStyle::apply(AppTheme::lightTheme());
    QCOMPARE(shownColour(error), green);
    QCOMPARE(shownColour(plain), ThemeStyle::color(AppTheme::lightTheme().colors.onSurface));

    // A disabled label is not greyed: it never was.
    plain->setEnabled(false);
    QCOMPARE(shownColour(plain), ThemeStyle::color(AppTheme::lightTheme().colors.onSurface));
    ThemeStyle::apply(AppTheme::darkTheme());
  }

  // The rows' texts are measured once and kept: what is kept follows the box's width and the
  // font, so a text cut for a narrow box is drawn whole in a wide one, and a Nepali text in its
  // own face.
  void aRowTextIsDrawnAsMeasuredForItsWidthAndFont() {
    const ThemeData theme = AppTheme::lightTheme();
    const QFont small = ViewParts::font(theme.textTheme.bodySmall, 12, QFont::Normal);
    const QFont large = ViewParts::font(theme.textTheme.titleMedium, 15, QFont::Bold);
    const auto drawn = [](const QFont& font, const QString& text, int width, bool kept) {
      QImage image(320, 24, QImage::Format_ARGB32);
      image.fill(Qt::white);
      QPainter painter(&image);
      const QRect box(0, 0, width, 24);
      if (kept) {
        ViewParts::paintText(&painter, box, text, font, Qt::black);
      } else {
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetrics(font).elidedText(text, Qt::ElideRight, width));
      }
      return image;
    };
    const QString rice = QStringLiteral("Basmati Rice 5 kg, the long grain");
    const QString nepali = QStringLiteral("बासमती चामल ५ केजी");
    for (int round = 0; round < 2; ++round) {  // measured, then kept
      for (const QFont& font : {small, large}) {
        for (const QString& text : {rice, nepali}) {
          for (int width : {60, 300}) {
            QCOMPARE(drawn(font, text, width, true), drawn(font, text, width, false));
          }
          QCOMPARE(ViewParts::wholeTextWidth(font, text),
                   static_cast<int>(std::ceil(QFontMetricsF(font).horizontalAdvance(text))) + 1);
        }
      }
    }
  }
};

}  // namespace quellix::app

QTEST_MAIN(quellix::app::KitTextTest)
#include "kit_text_test.moc"
