#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include "app/kit/kit_text.h"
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
};

}  // namespace quellix::app

QTEST_MAIN(quellix::app::KitTextTest)
#include "kit_text_test.moc"
