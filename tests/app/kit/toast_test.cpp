/*
 * Tests toasts on two levels. The colour, width and queue tests work on plain values and on a
 * ToastQueue whose ManualScheduler is moved on by hand, so exact milliseconds can be checked
 * without a window or any waiting. The last two tests go through showAppToast on shown windows,
 * find the host with AppToastHost::forWidget, and then click the toast's buttons or let its timer
 * run out.
 */
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <string>
#include <vector>

#include "app/kit/app_toast.h"
#include "app/kit/app_toast_host.h"
#include "app/kit/show_app_toast.h"
#include "app/kit/toast_queue.h"
#include "app/theme/app_theme.h"
#include "app/theme/theme_style.h"

namespace quellix::app {

using std::chrono::milliseconds;

class ToastTest : public QObject {
  Q_OBJECT

 private slots:
  void coloursFollowKindAndBrightness() {
    const ThemeData light = AppTheme::lightTheme();
    const ThemeData dark = AppTheme::darkTheme();
    struct Row {
      ToastType type;
      Argb light, dark;
    };
    // Success, error and warning have fixed accents for light and dark, whereas info follows the
    // primary colour of whichever theme is given.
    const Row rows[] = {{ToastType::success, 0xFF10B981, 0xFF34D399},
                        {ToastType::error, 0xFFEF4444, 0xFFF87171},
                        {ToastType::info, light.colors.primary, dark.colors.primary},
                        {ToastType::warning, 0xFFF59E0B, 0xFFFBBF24}};
    for (const Row& row : rows) {
      QCOMPARE(ToastColors::of(light, row.type).accent, row.light);
      QCOMPARE(ToastColors::of(dark, row.type).accent, row.dark);
    }
    const ToastColors l = ToastColors::of(light, ToastType::error);
    const ToastColors d = ToastColors::of(dark, ToastType::error);
    // Surface, text and icon colours are checked for one type in each brightness. The badge's icon
    // has the colour of the surface in both: white on light, 0xFF0A0A0A on dark.
    QCOMPARE((std::vector<Argb>{l.surface, l.message, l.closeIcon, l.badgeIcon}),
             (std::vector<Argb>{kWhite, 0xFF111827, 0xFF4B5563, kWhite}));
    QCOMPARE((std::vector<Argb>{d.surface, d.message, d.closeIcon, d.badgeIcon}),
             (std::vector<Argb>{0xFF0A0A0A, kWhite, 0xFFA3A3A3, 0xFF0A0A0A}));
  }

  void widthLeavesMarginsAndCaps() {
    // The width is the window's less 32, capped at 1200 and not below 0: 1000 gives 968, 1232
    // lands exactly on the cap, and 20 would give -12 and becomes 0.
    const std::pair<int, int> rows[] = {{1000, 968}, {1232, 1200}, {1920, 1200}, {20, 0}};
    for (auto [window, toast] : rows) QCOMPARE(ToastQueue::widthFor(window), toast);
  }

  // Toasts requested together show one after another, each for its own full duration.
  void queueShowsInOrderEachForItsDuration() {
    ManualScheduler scheduler;
    std::vector<std::string> log;
    ToastQueue queue(
        scheduler, [&](ToastQueue::ToastId, const ToastRequest& r) { log.push_back("show " + r.message); },
        [&](ToastQueue::ToastId) { log.push_back("hide"); });
    queue.enqueue({.message = "a", .duration = milliseconds(2000)});
    // No duration is given, so this toast gets the default, which the steps of 2999 and 1 ms below
    // fix at 3000.
    queue.enqueue({.message = "b"});
    queue.enqueue({.message = "c", .duration = milliseconds(5000)});
    // The first toast is already showing and isn't counted as waiting.
    QCOMPARE(queue.waitingCount(), size_t(2));
    scheduler.advance(milliseconds(1999));
    // One millisecond before its end, "show a" is still the only entry.
    QCOMPARE(log.size(), size_t(1));
    scheduler.advance(milliseconds(1));
    QCOMPARE(queue.current()->message, std::string("b"));
    // Counted from the moment b appeared, at 2000 ms, not from when it was enqueued; otherwise b
    // would already have gone.
    scheduler.advance(milliseconds(2999));
    QCOMPARE(queue.current()->message, std::string("b"));
    scheduler.advance(milliseconds(1));
    QCOMPARE(queue.current()->message, std::string("c"));
    scheduler.advance(milliseconds(5000));
    QVERIFY(!queue.current());
    // Each hide comes before the next show, so two toasts are not up together.
    QCOMPARE(log, (std::vector<std::string>{"show a", "hide", "show b", "hide", "show c", "hide"}));
  }

  // The action runs once and closes its own toast; late closes of a gone toast touch nothing.
  void actionRunsOnceAndStaleClosesAreIgnored() {
    ManualScheduler scheduler;
    int runs = 0;
    ToastQueue queue(scheduler, {}, {});
    queue.enqueue({.message = "printed", .actionLabel = "Print", .onAction = [&] { ++runs; }});
    queue.enqueue({.message = "next"});
    // The id is copied while the first toast is current. The second triggerAction and the close
    // then carry an id whose toast has gone, and must not touch "next", which has taken its place.
    const ToastQueue::ToastId first = *queue.currentId();
    queue.triggerAction(first);
    queue.triggerAction(first);
    queue.close(first);
    QCOMPARE(runs, 1);
    QCOMPARE(queue.current()->message, std::string("next"));
    // The first toast's timer was cancelled: the second still gets its full 3 s.
    scheduler.advance(milliseconds(2999));
    QVERIFY(queue.current());
    scheduler.advance(milliseconds(1));
    QVERIFY(!queue.current());

    // A label without an action (or the reverse) is no action.
    QVERIFY(!(ToastRequest{.message = "x", .actionLabel = "Print"}.hasAction()));
    QVERIFY(!(ToastRequest{.message = "x", .onAction = [] {}}.hasAction()));
  }

  void showAppToastInAWindow() {
    for (const ThemeData& theme : {AppTheme::lightTheme(), AppTheme::darkTheme()}) {
      ThemeStyle::apply(theme);
      QWidget window;
      window.resize(1000, 600);
      auto* page = new QWidget(&window);
      window.show();
      QVERIFY(QTest::qWaitForWindowExposed(&window));

      int printed = 0;
      // No options are given, so the type falls back to info. The second request waits behind this
      // one until it is closed.
      showAppToast(page, QStringLiteral("Only a message"));
      showAppToast(page, QStringLiteral("Sale saved"),
                   {.type = ToastType::success, .actionLabel = QStringLiteral("Print"), .onAction = [&] { ++printed; }});
      AppToastHost* host = AppToastHost::forWidget(page);
      // The toast was asked for from a child page, yet its host belongs to the top-level window.
      QCOMPARE(host->parentWidget(), &window);
      AppToast* toast = host->currentToast();
      QVERIFY(toast);
      QCOMPARE(toast->type(), ToastType::info);
      QCOMPARE(toast->colors().accent, theme.colors.primary);
      QVERIFY(!toast->actionButton());
      QCOMPARE(host->width(), 968);
      QCOMPARE(host->geometry().center().x(), window.rect().center().x());
      QVERIFY(host->geometry().bottom() < window.height());

      QTest::mouseClick(toast->closeButton(), Qt::LeftButton);
      // Closing brings up the waiting toast at once. The pointer has to be fetched again, as the
      // old one belongs to the toast that was closed.
      toast = host->currentToast();
      QCOMPARE(toast->type(), ToastType::success);
      QVERIFY(toast->actionButton());
      QCOMPARE(toast->actionButton()->text(), QStringLiteral("Print"));
      saveScreenshot(window, theme.isDark() ? "toast_dark.png" : "toast_light.png");

      window.resize(1920, 800);
      // The host follows the window's resize: 1920 less 32 is 1888, which is capped at 1200.
      QCOMPARE(host->width(), 1200);
      QTest::mouseClick(toast->actionButton(), Qt::LeftButton);
      QCOMPARE(printed, 1);
      // Pressing the action also closes its toast, and with nothing waiting the host has none
      // left.
      QVERIFY(!host->currentToast());
    }
  }

  // The real timer closes the toast by itself.
  void toastClosesAfterItsDuration() {
    QWidget window;
    window.resize(600, 400);
    window.show();
    showAppToast(&window, QStringLiteral("Quick"), {.duration = milliseconds(50)});
    AppToastHost* host = AppToastHost::forWidget(&window);
    QVERIFY(host->currentToast());
    // Handles events while it polls, which lets the 50 ms timer fire. The 2000 ms is the limit for
    // giving up, not a fixed wait.
    QTRY_VERIFY_WITH_TIMEOUT(!host->currentToast(), 2000);
  }

 private:
  // Takes the widget as an argument because the windows in these tests are locals, made anew for
  // each theme.
  static void saveScreenshot(QWidget& widget, const char* name) {
    const QByteArray folder = qgetenv("QUELLIX_SCREENSHOT_DIR");
    if (folder.isEmpty()) return;
    QDir().mkpath(QString::fromLocal8Bit(folder));
    widget.grab().save(QString::fromLocal8Bit(folder) + QLatin1Char('/') + QLatin1String(name));
  }
};

}  // namespace quellix::app

QTEST_MAIN(quellix::app::ToastTest)
#include "toast_test.moc"
