#include <QApplication>
#include <QPainter>
#include <QTest>

#include <QFontDatabase>
#include <QFontInfo>

#include "app/kit/app_icons.h"
#include "app/kit/avatar_set.h"
#include "app/kit/ui_constants.h"
#include "app/theme/bundled_fonts.h"

namespace quellix::app {

namespace {

// The share of pixels with any coverage, and whether every covered pixel carries the tint's hue.
struct Coverage {
  int covered = 0;
  bool allTinted = true;
};

Coverage coverageOf(const QPixmap& pixmap, const QColor& tint) {
  Coverage result;
  const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (c.alpha() == 0) continue;
      ++result.covered;
      if (c.alpha() > 200 && (std::abs(c.red() - tint.red()) > 2 || std::abs(c.green() - tint.green()) > 2 ||
                              std::abs(c.blue() - tint.blue()) > 2)) {
        result.allTinted = false;
      }
    }
  }
  return result;
}

}  // namespace

class AppIconsTest : public QObject {
  Q_OBJECT

 private slots:
  void everyBundledIconDrawsInItsTint() {
    const QStringList names = appIconNames();
    QVERIFY(names.contains(QStringLiteral("search")));
    const QColor tint(200, 30, 90);
    for (const QString& name : names) {
      const QPixmap pixmap = appIconPixmap(name, tint, 24, 1.0);
      QCOMPARE(pixmap.size(), QSize(24, 24));
      const Coverage coverage = coverageOf(pixmap, tint);
      QVERIFY2(coverage.covered > 10, qPrintable(name));
      QVERIFY2(coverage.allTinted, qPrintable(name));
    }
  }

  void sizeFollowsThePixelRatio() {
    const QPixmap sharp = appIconPixmap(QStringLiteral("check"), Qt::black, 20, 2.0);
    QCOMPARE(sharp.size(), QSize(40, 40));
    QCOMPARE(sharp.devicePixelRatio(), 2.0);
    // The same pixel count at another ratio is a different entry of the cache.
    const QPixmap plain = appIconPixmap(QStringLiteral("check"), Qt::black, 40, 1.0);
    QCOMPARE(plain.devicePixelRatio(), 1.0);
  }

  void unknownNameIsBlankNotAFailure() {
    QVERIFY(!hasAppIcon(QStringLiteral("no-such-icon")));
    QTest::ignoreMessage(QtWarningMsg, "No icon named no-such-icon");
    const QPixmap pixmap = appIconPixmap(QStringLiteral("no-such-icon"), Qt::red, 16, 1.0);
    QCOMPARE(pixmap.size(), QSize(16, 16));
    QCOMPARE(coverageOf(pixmap, Qt::red).covered, 0);
  }

  void iconDrawsTintedAndFadesWhenDisabled() {
    const QIcon icon = appIcon(QStringLiteral("plus"), QColor(0, 0, 255));
    const QImage normal = icon.pixmap(QSize(32, 32), 1.0, QIcon::Normal).toImage();
    const QImage disabled = icon.pixmap(QSize(32, 32), 1.0, QIcon::Disabled).toImage();
    QCOMPARE(normal.size(), QSize(32, 32));
    // The centre of the plus is solid in the tint; disabled, it is the same colour but faint.
    const QColor centre = normal.pixelColor(16, 16);
    QCOMPARE(centre.blue(), 255);
    QCOMPARE(centre.alpha(), 255);
    QVERIFY(disabled.pixelColor(16, 16).alpha() < 128);
  }

  // The logo and the six avatars are full-colour pictures; each draws something.
  void picturesRender() {
    QStringList pictures{QStringLiteral(":/logo/quellix_logo.svg")};
    for (const QString& name : AvatarSet::names()) pictures << AvatarSet::resourcePath(name);
    QCOMPARE(pictures.size(), 7);
    for (const QString& path : pictures) {
      const QImage image = appSvgPixmap(path, 48, 1.0).toImage();
      QVERIFY2(image.pixelColor(24, 24).alpha() == 255, qPrintable(path));
    }
    QCOMPARE(AvatarSet::resourcePath(QStringLiteral("avatars (7).png")), QString());
  }

  void uiConstantsSizesAndTint() {
    const QPixmap edit = UIConstants::editIcon();
    QCOMPARE(edit.deviceIndependentSize().toSize(), QSize(20, 20));
    QVERIFY(coverageOf(edit, UIConstants::grey()).allTinted);
    const QPixmap wide = UIConstants::customIcon(QStringLiteral("users"), {.color = QColor(Qt::blue), .width = 48});
    QCOMPARE(wide.deviceIndependentSize().toSize(), QSize(48, 48));  // one side given: proportions kept
    const QPixmap boxed =
        UIConstants::customIcon(QStringLiteral("users"), {.color = QColor(Qt::blue), .width = 40, .height = 20});
    QCOMPARE(boxed.deviceIndependentSize().toSize(), QSize(40, 20));
    QVERIFY(coverageOf(boxed, Qt::blue).allTinted);
  }

  void bundledInterIsUsed() {
    QVERIFY(loadBundledFonts());
    QFont inter(QStringLiteral("Inter"));
    QCOMPARE(QFontInfo(inter).family(), QStringLiteral("Inter"));
    QFont brand(QStringLiteral("Sprintura"));
    QCOMPARE(QFontInfo(brand).family(), QStringLiteral("Inter"));
  }
};

}  // namespace quellix::app

QTEST_MAIN(quellix::app::AppIconsTest)
#include "app_icons_test.moc"
