/*
 * Takes one owner through the real main window: locking on hide and show, unlocking by PIN,
 * recovery by code and the choice of a new PIN. Before each test init builds a fresh
 * ScreenTestEnvironment and a MainWindow on its container and registry; cleanup takes both down.
 * The steps act on pages and dialogs found in the window, then compare the router's location and
 * the SecurityController's state. The event loop has to settle between an action and the lookup of
 * what it opens.
 */
#include <QCheckBox>
#include <QPushButton>
#include <QtTest>
#include <memory>

#include "app/kit/custom_button.h"
#include "app/lock/lock_screen.h"
#include "app/lock/reset_pin_screen.h"
#include "app/security/recovery_code_display_dialog.h"
#include "app/security/recovery_code_input_dialog.h"
#include "app/shell/main_window.h"
#include "core/navigation/app_router.h"
#include "lock_test_support.h"

namespace quellix::app {

// The whole road in the real window: the owner sets a PIN, the window is hidden and shown
// again and the lock screen stands in front; the PIN opens it; a recovery code sets a new PIN.
class LockJourneyTest : public QObject {
  Q_OBJECT

  std::unique_ptr<ScreenTestEnvironment> env_;
  // Declared after env_ because it is built from env_'s container and registry: members are
  // destroyed in reverse order, so the window goes first even if cleanup did not run.
  std::unique_ptr<MainWindow> window_;

  // Ticks that the code was saved and continues; gives the code shown.
  QString continuePastNewCode() {
    env_->settle();
    auto* display = window_->findChild<RecoveryCodeDisplayDialog*>();
    // An empty string fails the caller's length check, so a dialog that never opened is reported
    // there.
    if (!display) return {};
    // Copied before the click, since continuing may close the dialog that holds the label.
    const QString shownCode = display->codeLabel()->text();
    display->confirmation()->setChecked(true);
    display->continueButton()->click();
    env_->settle();
    return shownCode;
  }
  void hideAndShow() {
    window_->hide();
    env_->settle();
    window_->show();
    env_->settle();
  }
  std::shared_ptr<SecurityController> security() { return env_->container().read(securityControllerProvider); }

 private slots:
  void init() {
    env_ = std::make_unique<ScreenTestEnvironment>();
    window_ = std::make_unique<MainWindow>(env_->container(), env_->registry());
    window_->start();
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    env_->settle();
  }
  void cleanup() {
    // The window goes before the environment whose container and registry it was given.
    window_.reset();
    env_.reset();
  }

  void withoutAPinTheWindowComesBackAsItWas() {
    hideAndShow();
    QCOMPARE(env_->router().currentLocation(), std::string("/dashboard"));
    QVERIFY(!security()->isLocked());
  }

  void setPinHideAndShowUnlockThenRecoverWithTheCode() {
    const QString firstCode = QStringLiteral("ABCD-EFGH-JK23");
    // The controller receives only a hash of the code, so the test keeps the plain text to type it
    // in later.
    giveOwnerPin(*env_, "2580", firstCode.toStdString());
    QVERIFY(security()->isPinEnabled());

    hideAndShow();
    QVERIFY(security()->isLocked());
    QCOMPARE(env_->router().currentLocation(), std::string("/lock-screen"));
    auto* lock = qobject_cast<LockScreen*>(window_->currentPage());
    QVERIFY(lock);
    typeInto(lock->pinInput(), QStringLiteral("2580"));
    lock->unlock();
    env_->settle();
    QVERIFY(!security()->isLocked());
    QCOMPARE(env_->router().currentLocation(), std::string("/dashboard"));

    hideAndShow();
    // Looked up again, because the earlier pointer belongs to the page shown before the unlock.
    lock = qobject_cast<LockScreen*>(window_->currentPage());
    QVERIFY(lock);
    lock->recoverPin();
    env_->settle();
    auto* useCode = window_->findChild<CustomButton*>(QStringLiteral("useRecoveryCode"));
    QVERIFY(useCode);
    useCode->click();
    env_->settle();
    auto* entry = window_->findChild<RecoveryCodeInputDialog*>();
    QVERIFY(entry);
    // Types abcdefghjk23, in lower case and without hyphens; the field itself has to restore the
    // capitals and the groups of four.
    QTest::keyClicks(entry->codeField()->input(), firstCode.toLower().remove(QLatin1Char('-')));
    QCOMPARE(entry->codeField()->text(), firstCode);
    entry->verify();
    env_->settle();
    QCOMPARE(env_->router().currentLocation(), std::string("/reset-pin"));
    auto* reset = qobject_cast<ResetPinScreen*>(window_->currentPage());
    QVERIFY(reset);
    QCOMPARE(reset->model().view(), ResetPinModel::View::form);
    typeInto(reset->newPinInput(), QStringLiteral("13579"));
    typeInto(reset->confirmationInput(), QStringLiteral("13579"));
    reset->setNewPin();
    const QString secondCode = continuePastNewCode();
    // Three groups of four characters and two hyphens: 12 + 2 = 14.
    QCOMPARE(secondCode.size(), 14);
    QVERIFY(secondCode != firstCode);
    QCOMPARE(env_->router().currentLocation(), std::string("/dashboard"));
    QVERIFY(!security()->isLocked());
    QVERIFY(security()->validatePin("13579"));
    // A reset replaces the recovery code along with the PIN: the code just used stops working and
    // the newly shown one takes its place.
    QVERIFY(!security()->verifyRecoveryCode(firstCode.toStdString()));
    QVERIFY(security()->verifyRecoveryCode(secondCode.toStdString()));
  }
};

}  // namespace quellix::app

QTEST_MAIN(quellix::app::LockJourneyTest)
#include "lock_journey_test.moc"
