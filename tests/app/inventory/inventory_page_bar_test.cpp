#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>
#include <QWindow>
#include <memory>

#include "app/inventory/inventory_home_screen.h"
#include "app/inventory/product_list_model.h"
#include "app/inventory/product_list_view.h"
#include "app/kit/quell_pagination.h"
#include "app/shell/app_look.h"
#include "app/shell/main_window.h"
#include "app/theme/theme_style.h"
#include "core/inventory/inventory_providers.h"
#include "core/navigation/app_router.h"
#include "core/state/provider_container.h"
#include "core/storage/local_storage_service.h"
#include "screen_ink.h"
#include "screen_test_environment.h"
#include "virtual_display.h"

namespace quellix::app {

namespace {

// How many pixels of `area` (global coordinates) are within `tolerance` of `colour`.
int pixelsNear(const QImage& screen, const QRect& area, QColor colour, int tolerance) {
  int count = 0;
  const QRect inside = area.intersected(screen.rect());
  for (int y = inside.top(); y <= inside.bottom(); ++y) {
    for (int x = inside.left(); x <= inside.right(); ++x) {
      const QColor seen = screen.pixelColor(x, y);
      if (std::abs(seen.red() - colour.red()) + std::abs(seen.green() - colour.green()) +
              std::abs(seen.blue() - colour.blue()) <=
          tolerance) {
        ++count;
      }
    }
  }
  return count;
}

}  // namespace

// The inventory home's page bar as a person sees it on a 1366 x 768 screen: scrolled to the end
// of the list, the bar's background, its page numbers and its "next" are on the display, and
// clicking "next" there brings the next 30 products.
class InventoryPageBarTest : public QObject {
  Q_OBJECT

  std::unique_ptr<ScreenTestEnvironment> env_;
  std::unique_ptr<MainWindow> window_;
  int seeded_ = 0;

  InventoryScreen* home() const { return qobject_cast<InventoryScreen*>(window_->currentPage()); }

  // Turns the mouse wheel over the page until it scrolls no further.
  void scrollToTheEnd() {
    auto* scroll = home()->findChild<QScrollArea*>(QStringLiteral("inventoryScroll"));
    QVERIFY(scroll);
    QWidget* viewport = scroll->viewport();
    const QPoint at = viewport->rect().center();
    for (int turn = 0; turn < 200 && scroll->verticalScrollBar()->value() < scroll->verticalScrollBar()->maximum();
         ++turn) {
      QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                        Qt::NoScrollPhase, false);
      QApplication::sendEvent(viewport, &wheel);
      QApplication::processEvents();
    }
    QCOMPARE(scroll->verticalScrollBar()->value(), scroll->verticalScrollBar()->maximum());
    QVERIFY(scroll->verticalScrollBar()->maximum() > 0);
  }

  // The bar's ground, its page numbers, the current page's ring and "next", read from the screen.
  QString barSeenOnScreen() const {
    const ThemeData& theme = window_->look().theme();
    QuellPagination* bar = home()->pagination();
    if (!bar->isVisible()) return QStringLiteral("the bar is not shown");
    const QRect barArea = rectOnScreen(bar);
    const auto* scroll = home()->findChild<QScrollArea*>(QStringLiteral("inventoryScroll"));
    const auto text = [](const QRect& r) {
      return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    };
    if (!rectOnScreen(scroll->viewport()).contains(barArea)) {
      return QStringLiteral("the bar (%1) is outside the page's view (%2); the page is %3 high, scrolled to %4")
          .arg(text(barArea), text(rectOnScreen(scroll->viewport())))
          .arg(scroll->widget()->height())
          .arg(scroll->verticalScrollBar()->value());
    }
    if (!window_->screen()->availableGeometry().contains(barArea)) return QStringLiteral("the bar is off the screen");
    const QImage screen = shownOnScreen(*window_);
    const QColor ground = ThemeStyle::color(theme.colors.surface);
    const QColor ink = ThemeStyle::color(theme.colors.onSurface);
    const QColor primary = ThemeStyle::color(theme.colors.primary);
    // Most of the strip is its own card colour.
    if (pixelsNear(screen, barArea, ground, 6) < barArea.width() * barArea.height() / 2) {
      return QStringLiteral("the bar's ground is not drawn");
    }
    QStringList missing;
    for (int page = 1; page <= 3; ++page) {
      const QPushButton* button = bar->pageButton(page);
      if (button == nullptr) return QStringLiteral("no button for page %1").arg(page);
      const bool current = page == static_cast<int>(home()->state().page());
      // A digit is a few dozen pixels of the text colour (the current page's of the primary colour).
      if (inkPixels(screen, rectOnScreen(button), current ? primary : ink) < 12) missing << QString::number(page);
    }
    if (inkPixels(screen, rectOnScreen(bar->nextButton()), ink) < 12) missing << QStringLiteral("next");
    return missing.isEmpty() ? QString() : QStringLiteral("not on the screen: ") + missing.join(QStringLiteral(", "));
  }

  QStringList shownNames() const {
    QStringList names;
    const ProductListModel& model = *home()->list()->productModel();
    for (int row = 0; row < model.rowCount(); ++row) names << QString::fromStdString(model.product(row).name);
    return names;
  }

 private slots:
  void init() {
    env_ = std::make_unique<ScreenTestEnvironment>();
    // 73 products in all: three pages, the seeded shop's first (they sort before "Zz").
    seeded_ = static_cast<int>(env_->container().read(inventoryServiceProvider)->getProductsCount(env_->orgId(), {}));
    env_->seed([&](LocalStorageService&, const std::string& orgId) {
      auto service = env_->container().read(inventoryServiceProvider);
      for (int i = 1; i <= 73 - seeded_; ++i) {
        Product p;
        p.orgId = orgId;
        p.name = QStringLiteral("Zz Item %1").arg(i, 2, 10, QLatin1Char('0')).toStdString();
        p.sku = "ZZ-" + std::to_string(i);
        service->createProduct(p);
      }
    });
    window_ = std::make_unique<MainWindow>(env_->container(), env_->registry());
    window_->start();
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    env_->router().go("/inventory");
    env_->settle();
    QVERIFY(home());
  }
  void cleanup() {
    window_.reset();
    env_.reset();
  }

  void theBarIsOnTheScreenAndTurnsThePage_data() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
  }
  void theBarIsOnTheScreenAndTurnsThePage() {
    QFETCH(bool, dark);
    if (dark) {
      env_->setDark(true);
      env_->settle();
      QVERIFY(home());
    }
    QCOMPARE(window_->screen()->size(), QSize(1366, 768));
    QCOMPARE(home()->pagination()->pagesText(), QStringLiteral("1 2 3"));
    scrollToTheEnd();
    QString seen;
    const bool shown = QTest::qWaitFor([&] { return (seen = barSeenOnScreen()).isEmpty(); }, 5000);
    const QByteArray folder = qgetenv("QUELLIX_SCREENSHOT_DIR");
    const QString look = dark ? QStringLiteral("dark") : QStringLiteral("light");
    if (!folder.isEmpty()) {
      QDir().mkpath(QString::fromLocal8Bit(folder));
      window_->screen()->grabWindow(0).save(QString::fromLocal8Bit(folder) + QStringLiteral("/inventory_page_bar_") +
                                            look + QStringLiteral(".png"));
    }
    QVERIFY2(shown, qPrintable(seen));

    // "next", clicked where the screen shows it, through the window system.
    const QPoint next = rectOnScreen(home()->pagination()->nextButton()).center();
    QTest::mouseClick(window_->windowHandle(), Qt::LeftButton, {}, window_->mapFromGlobal(next));
    env_->settle();
    QCOMPARE(home()->state().page(), 2);
    QStringList expected;
    for (int number = 31; number <= 60; ++number) {
      expected << QStringLiteral("Zz Item %1").arg(number - seeded_, 2, 10, QLatin1Char('0'));
    }
    QCOMPARE(shownNames(), expected);
    QCOMPARE(home()->pagination()->showingText(), QStringLiteral("Showing 31 - 60 of 73"));
    scrollToTheEnd();
    QVERIFY2(QTest::qWaitFor([&] { return (seen = barSeenOnScreen()).isEmpty(); }, 5000), qPrintable(seen));
  }
};

}  // namespace quellix::app

int main(int argc, char** argv) {
  return quellix::app::runOnVirtualDisplay(argc, argv, {1366, 768}, [&](QApplication&) {
    quellix::app::InventoryPageBarTest test;
    return QTest::qExec(&test, argc, argv);
  });
}

#include "inventory_page_bar_test.moc"
