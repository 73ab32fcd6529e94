#include <QImage>
#include <QTest>
#include <QWidget>

#include "app/kit/soft_shadow_effect.h"

namespace quellix::app {

// The shadow drawn in nine pieces reads as one: the same depth all along a straight side, none
// missing where the pieces meet, deeper below than above for a shadow moved down, and nothing
// outside its reach; a widget smaller than the pieces still gets one.
class SoftShadowTest : public QObject {
  Q_OBJECT

  static QImage shadowed(QSize size) {
    QWidget page;
    page.setFixedSize(240, 200);
    page.setAutoFillBackground(true);
    QPalette white = page.palette();
    white.setColor(QPalette::Window, Qt::white);
    page.setPalette(white);
    auto* card = new QWidget(&page);
    QPalette grey = card->palette();
    grey.setColor(QPalette::Window, QColor(0xe0, 0xe0, 0xe0));
    card->setPalette(grey);
    card->setAutoFillBackground(true);
    card->setGeometry(QRect(QPoint(60, 60), size));
    setSoftShadow(card, {.blurRadius = 8, .offset = QPointF(0, 3), .colour = QColor(0, 0, 0, 120), .cornerRadius = 8});
    return page.grab().toImage();
  }
  static int grey(const QImage& image, int x, int y) { return qGray(image.pixel(x, y)); }

 private slots:
  void aSideIsEvenAndTheShadowFallsBelow() {
    const QImage image = shadowed(QSize(120, 70));  // the card spans x 60-179, y 60-129
    const int below = grey(image, 120, 132);
    QVERIFY2(below < 235, "a shadow under the card");
    // Along the bottom side, through the stretched middle piece and up to the corners' pieces.
    for (int x = 90; x <= 150; x += 5) QCOMPARE(grey(image, x, 132), below);
    for (int y = 80; y <= 110; y += 5) QCOMPARE(grey(image, 56, y), grey(image, 56, 95));
    QVERIFY(grey(image, 56, 95) < 255);
    QVERIFY2(grey(image, 120, 57) > below, "lighter above than below");
    // Fading with distance, and gone past the blur's reach.
    QVERIFY(grey(image, 120, 136) > below);
    QCOMPARE(grey(image, 120, 145), 255);
    QCOMPARE(grey(image, 10, 10), 255);
    // The card itself is untouched.
    QCOMPARE(grey(image, 120, 95), qGray(qRgb(0xe0, 0xe0, 0xe0)));
  }

  void aWidgetSmallerThanThePiecesStillCastsOne() {
    const QImage image = shadowed(QSize(20, 16));
    QVERIFY(grey(image, 70, 78) < 255);
    QCOMPARE(grey(image, 70, 68), qGray(qRgb(0xe0, 0xe0, 0xe0)));
  }
};

}  // namespace quellix::app

QTEST_MAIN(quellix::app::SoftShadowTest)
#include "soft_shadow_test.moc"
