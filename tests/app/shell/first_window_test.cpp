#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>
#include <QWindow>
#include <memory>

#include "app/auth/sign_in_screen.h"
#include "app/auth/sign_up_screen.h"
#include "app/kit/custom_button.h"
#include "app/shell/app_look.h"
#include "app/shell/main_window.h"
#include "app/theme/theme_style.h"
#include "core/navigation/app_router.h"
#include "screen_ink.h"
#include "screen_test_environment.h"
#include "virtual_display.h"

namespace quellix::app {

// The first window on a 1366 x 768 screen, as a new user meets it: all of it on the screen, its
// caption buttons drawn there, and the sign-up card's last link reachable and working.
class FirstWindowTest : public QObject {
  Q_OBJECT

  std::unique_ptr<ScreenTestEnvironment> env_;
  std::unique_ptr<MainWindow> window_;

  // A click where the screen shows `widget`, through the window system as a mouse's would come.
  void clickOnScreen(const QWidget* widget) {
    QTest::mouseClick(window_->windowHandle(), Qt::LeftButton, {},
                      window_->mapFromGlobal(rectOnScreen(widget).center()));
    env_->settle();
  }

  CustomButton* shownButton(const QString& label) const {
    for (auto* button : window_->currentPage()->findChildren<CustomButton*>()) {
      if (button->isVisible() && button->label() == label) return button;
    }
    return nullptr;
  }

  template <class Page>
  Page* waitForPage() {
    static_cast<void>(QTest::qWaitFor(
        [&] {
          env_->settle();
          return qobject_cast<Page*>(window_->currentPage()) != nullptr;
        },
        5000));
    return qobject_cast<Page*>(window_->currentPage());
  }

 private slots:
  void init() { env_ = std::make_unique<ScreenTestEnvironment>(ScreenTestEnvironment::Options{.signedIn = false}); }
  void cleanup() {
    window_.reset();
    env_.reset();
  }

  void fitsTheScreenAndShowsTheSignUpCardWhole_data() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
  }
  void fitsTheScreenAndShowsTheSignUpCardWhole() {
    QFETCH(bool, dark);
    env_->setDark(dark);
    window_ = std::make_unique<MainWindow>(env_->container(), env_->registry());
    window_->start();
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    env_->settle();
    QScreen* screen = window_->screen();
    QCOMPARE(screen->size(), QSize(1366, 768));
    const QRect area = screen->availableGeometry();
    // Where the display server placed it: within the screen, as large as the screen allows.
    const QRect placed = window_->windowHandle()->frameGeometry();
    QVERIFY2(
        area.contains(placed),
        qPrintable(
            QStringLiteral("%1,%2 %3x%4").arg(placed.x()).arg(placed.y()).arg(placed.width()).arg(placed.height())));
    QCOMPARE(placed.size(), QSize(1280, 768));

    auto* signIn = waitForPage<SignInScreen>();
    QVERIFY(signIn);
    // The caption buttons are drawn on the screen: their icons in the text colour.
    const QColor ink = ThemeStyle::color(window_->look().theme().colors.onSurface);
    for (const char* name : {"minimizeButton", "maximizeButton", "closeButton"}) {
      auto* button = signIn->findChild<QToolButton*>(QString::fromLatin1(name));
      QVERIFY2(button && button->isVisible(), name);
      QVERIFY2(area.contains(rectOnScreen(button)), name);
      QVERIFY2(
          QTest::qWaitFor([&] { return inkPixels(shownOnScreen(*window_), rectOnScreen(button), ink) >= 8; }, 5000),
          name);
    }

    // Sign Up, scrolled to its end with the wheel: the way back to signing in is on the screen.
    CustomButton* toSignUp = shownButton(QStringLiteral("Sign Up"));
    QVERIFY(toSignUp);
    clickOnScreen(toSignUp);
    auto* signUp = waitForPage<SignUpScreen>();
    QVERIFY(signUp);
    auto* scroll = signUp->findChild<QScrollArea*>();
    QVERIFY(scroll);
    for (int turn = 0; turn < 50 && scroll->verticalScrollBar()->value() < scroll->verticalScrollBar()->maximum();
         ++turn) {
      const QPoint at = scroll->viewport()->rect().center();
      QWheelEvent wheel(at, scroll->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                        Qt::NoModifier, Qt::NoScrollPhase, false);
      QApplication::sendEvent(scroll->viewport(), &wheel);
      QApplication::processEvents();
    }
    CustomButton* back = shownButton(QStringLiteral("Already have an account? Sign In"));
    QVERIFY(back);
    QVERIFY(area.contains(rectOnScreen(back)));
    QVERIFY(rectOnScreen(scroll->viewport()).contains(rectOnScreen(back)));
    const QByteArray folder = qgetenv("QUELLIX_SCREENSHOT_DIR");
    if (!folder.isEmpty()) {
      QTest::qWait(100);
      QDir().mkpath(QString::fromLocal8Bit(folder));
      screen->grabWindow(0).save(QString::fromLocal8Bit(folder) + QStringLiteral("/first_window_sign_up_") +
                                 (dark ? QStringLiteral("dark") : QStringLiteral("light")) + QStringLiteral(".png"));
    }
    clickOnScreen(back);
    QVERIFY(waitForPage<SignInScreen>());
  }
};

}  // namespace quellix::app

int main(int argc, char** argv) {
  return quellix::app::runOnVirtualDisplay(argc, argv, {1366, 768}, [&](QApplication&) {
    quellix::app::FirstWindowTest test;
    return QTest::qExec(&test, argc, argv);
  });
}

#include "first_window_test.moc"
