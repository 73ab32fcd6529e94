/*
 * Drives the lock, team login, email recovery, PIN reset and security settings screens one at a
 * time and checks their wording, their routes and the state they leave behind. Each test owns a
 * ScreenTestEnvironment, so PINs, members and pending recoveries do not pass from one test to the
 * next. A test prepares state through the container's providers, opens a screen by its route or
 * builds it directly, calls its methods and reads its labels. forEachLook goes through the looks
 * of a screen; where it is given a callback, that callback brings the screen back to the state to
 * be shown, and pointers taken earlier have to be fetched again.
 */
#include <QLabel>
#include <QtTest>
#include <memory>

#include "app/kit/quell_dropdown.h"
#include "app/lock/email_recovery_screen.h"
#include "app/lock/lock_screen.h"
#include "app/lock/pin_switch.h"
#include "app/lock/reset_pin_screen.h"
#include "app/lock/security_settings_screen.h"
#include "app/security/pin_setup_dialog.h"
#include "app/settings/settings_tile.h"
#include "app/lock/team_login_screen.h"
#include "core/identity/loopback_providers.h"
#include "core/identity/new_team_member.h"
#include "core/identity/pending_email_recovery_csrf.h"
#include "core/identity/permission_providers.h"
#include "core/navigation/app_router.h"
#include "core/storage/team_member_service_provider.h"
#include "lock_test_support.h"

namespace quellix::app {

// The lock, team-login, recovery and security settings screens over the owner's seeded books.
class LockScreensTest : public QObject {
  Q_OBJECT

  static QString textOf(QWidget* screen, const char* name) {
    // An absent, hidden or blank label gives an empty string alike, so an empty result means that
    // the user sees no text. isVisibleTo asks about visibility within the screen and does not need
    // the window itself to be exposed.
    auto* label = screen->findChild<QLabel*>(QString::fromLatin1(name));
    return label && label->isVisibleTo(screen) ? label->text() : QString();
  }

 private slots:
  void lockScreenWordsWrongPinsAndUnlocks() {
    ScreenTestEnvironment env;
    giveOwnerPin(env, "2580", "ABCD-EFGH-JK23");
    const auto security = env.container().read(securityControllerProvider);
    security->lockApp();
    env.settle();
    auto* screen = qobject_cast<LockScreen*>(env.open("/lock-screen"));
    QVERIFY(screen);
    QCOMPARE(env.router().currentLocation(), std::string("/lock-screen"));
    env.settle();
    QCOMPARE(textOf(screen, "attemptsHint"), QString());

    // An empty entry is not counted as an attempt: the first wrong PIN below still reports 9
    // remaining.
    screen->unlock();  // nothing typed
    QCOMPARE(textOf(screen, "lockError"), QString());
    typeInto(screen->pinInput(), QStringLiteral("1111"));
    screen->unlock();
    QCOMPARE(textOf(screen, "lockError"), QStringLiteral("Invalid PIN\n9 attempts remaining before lockout"));
    QCOMPARE(textOf(screen, "attemptsHint"), QStringLiteral("9 attempts remaining before lockout"));
    // A newly opened screen carries no error, so the callback enters the wrong PIN again to have
    // the message in view.
    env.forEachLook(*screen, QStringLiteral("lock_screen"), [&] {
      auto* again = qobject_cast<LockScreen*>(env.open("/lock-screen"));
      typeInto(again->pinInput(), QStringLiteral("1111"));
      again->unlock();
      env.settle();  // the redrawn button shows on the next turn of the event loop
      return again;
    });
    // The callback opened the route anew, so the old pointer may belong to a screen that has been
    // replaced.
    screen = qobject_cast<LockScreen*>(env.shownScreen());

    typeInto(screen->pinInput(), QStringLiteral("2580"));
    screen->unlock();
    // The lock is gone as soon as unlock returns; the change of route is checked only after the
    // loop has settled.
    QVERIFY(!security->isLocked());
    env.settle();
    QCOMPARE(env.router().currentLocation(), std::string("/dashboard"));
  }

  void lockScreenLeadsToRecoveryAndToTheProfileSwitcher() {
    ScreenTestEnvironment env;
    giveOwnerPin(env, "2580", "ABCD-EFGH-JK23");
    env.container().read(securityControllerProvider)->lockApp();
    auto* screen = qobject_cast<LockScreen*>(env.open("/lock-screen"));
    screen->recoverPin();
    env.settle();
    // Searched from the window, because the dialog does not have to be a child of the lock screen.
    QWidget* dialog = screen->window()->findChild<QWidget*>(QStringLiteral("forgotPinDialog"));
    QVERIFY(dialog);
    env.forEachLook(*screen->window(), QStringLiteral("forgot_pin_dialog"), [&] {
      auto* again = qobject_cast<LockScreen*>(env.open("/lock-screen"));
      again->recoverPin();
      env.settle();
      return again->window();
    });
    screen = qobject_cast<LockScreen*>(env.open("/lock-screen"));
    screen->switchUser();
    env.settle();
    QCOMPARE(env.router().currentLocation(), std::string("/profile-switcher"));
  }

  // The team login is built directly: while the owner is signed in the router leads past it.
  static std::unique_ptr<TeamLoginScreen> teamLogin(ScreenTestEnvironment& env) {
    // The caller owns the screen, which is built on env's context, so env has to outlive it.
    // Although this helper stands among the slots, QtTest does not run it as a test, since it
    // takes a parameter and returns a value.
    auto screen = std::make_unique<TeamLoginScreen>(env.context());
    screen->resize(1280, 800);
    screen->show();
    env.settle();
    return screen;
  }

  void teamLoginWithoutMembersOffersTheOwnersSignIn() {
    ScreenTestEnvironment env;
    auto screen = teamLogin(env);
    QVERIFY(screen->findChild<QWidget*>(QStringLiteral("noTeamMembers")));
    env.forEachLook(*screen, QStringLiteral("team_login_empty"), [&] {
      // The new screen is built before the assignment destroys the old one. The raw pointer handed
      // back is only borrowed; the variable outside the callback keeps the ownership.
      screen = teamLogin(env);
      return screen.get();
    });
  }

  void teamMemberSignsInWithTheirPin() {
    ScreenTestEnvironment env;
    env.seed([&](LocalStorageService&, const std::string& orgId) {
      // Both members get the same PIN, so only the choice in the dropdown can decide who is signed
      // in at the end.
      for (const char* name : {"Sita Gurung", "Bikash Rai"}) {
        NewTeamMember member;
        member.name = name;
        member.pin = "4321";
        member.organizationId = orgId;
        env.container().read(teamMemberServiceProvider)->createTeamMember(member);
      }
    });
    env.container().read(securityControllerProvider)->lockApp();
    // Starts away from the dashboard, so that reaching it at the end shows that the sign-in
    // changed the route.
    env.router().go("/profile-switcher");
    auto owned = teamLogin(env);
    TeamLoginScreen* screen = owned.get();
    QCOMPARE(screen->members().size(), size_t(2));
    // Bikash Rai stands first although he was created second, which makes index 1 Sita Gurung in
    // the steps below.
    QCOMPARE(screen->members()[0].name, std::string("Bikash Rai"));

    // With nothing chosen and nothing typed, both fields report their error from the same call,
    // and no attempt is used up: the wrong PIN below still leaves 9.
    screen->signIn();
    QCOMPARE(textOf(screen, "memberError"), QStringLiteral("Please select a team member"));
    QCOMPARE(screen->pinInput()->errorLabel()->text(), QStringLiteral("Please enter your PIN"));
    // The letter is dropped and the seven digits left are cut to six: 12a34567 becomes 123456.
    QTest::keyClicks(screen->pinInput()->input(), QStringLiteral("12a34567"));
    QCOMPARE(screen->pinInput()->text(), QStringLiteral("123456"));
    screen->choose(screen->members()[1]);
    QCOMPARE(screen->memberDropdown()->shownLabel(), QStringLiteral("Sita Gurung"));
    // 123456 is not the member's PIN 4321, so this is the first counted failure. It is reported in
    // a toast, not in the field's label.
    screen->signIn();
    QCOMPARE(newestLockToast(screen), QStringLiteral("Invalid PIN\n9 attempts remaining before lockout"));
    env.forEachLook(*screen, QStringLiteral("team_login"), [&] {
      owned = teamLogin(env);
      owned->choose(owned->members()[1]);
      return owned.get();
    });
    // The assignments in the callback destroyed the earlier screens, so the pointer is taken from
    // the current owner. The member is chosen again to make the sign-in independent of what the
    // callback left.
    screen = owned.get();
    screen->choose(screen->members()[1]);
    typeInto(screen->pinInput(), QStringLiteral("4321"));
    screen->signIn();
    env.settle();
    const auto active = env.container().read(currentTeamMemberProvider);
    QVERIFY(active.has_value());
    QCOMPARE(active->name, std::string("Sita Gurung"));
    QVERIFY(active->lastLoginAt.has_value());
    QVERIFY(!env.container().read(securityControllerProvider)->isLocked());
    QCOMPARE(env.router().currentLocation(), std::string("/dashboard"));
  }

  void emailRecoveryRefusesAnAddressWithoutAtAndReportsAFailedSend() {
    ScreenTestEnvironment env;
    auto* screen = qobject_cast<EmailRecoveryScreen*>(env.open("/email-recovery"));
    QVERIFY(screen);
    // Blanks alone hold no @, so the address is refused before a recovery is marked as pending.
    typeInto(screen->emailInput(), QStringLiteral("   "));
    screen->send();
    QCOMPARE(newestLockToast(screen), QStringLiteral("Please enter a valid email address"));
    QVERIFY(!env.container().read(pendingEmailRecoveryCsrfProvider)->isPending());
    typeInto(screen->emailInput(), QStringLiteral("owner@example.com"));
    screen->send();
    // Checked straight after send, without settling: the failure has already ended the busy state,
    // shown no success and left no recovery pending.
    QVERIFY(!screen->form().busy());
    QVERIFY(!screen->form().successMessage());
    QVERIFY(!env.container().read(pendingEmailRecoveryCsrfProvider)->isPending());
    env.forEachLook(*screen, QStringLiteral("email_recovery"), [&] { return env.open("/email-recovery"); });
  }

  void resetPinOpensOnALinkOnlyOnceItWasVerified() {
    ScreenTestEnvironment env;
    auto* screen = qobject_cast<ResetPinScreen*>(env.open("/reset-pin?token=magiclink"));
    QVERIFY(screen);
    // A token in the route is not enough by itself; without a verified link the page opens on the
    // failure view.
    QCOMPARE(screen->model().view(), ResetPinModel::View::failure);
    QCOMPARE(screen->model().failureText(), std::optional<std::string>("Session not verified. Please try again."));
    env.forEachLook(*screen, QStringLiteral("reset_pin_failure"));

    env.container().read(pendingEmailRecoveryCsrfProvider)->markLinkVerified();
    // The view is decided when the page opens, so the route is opened again after the link has
    // been marked as verified.
    screen = qobject_cast<ResetPinScreen*>(env.open("/reset-pin?token=magiclink"));
    QCOMPARE(screen->model().view(), ResetPinModel::View::form);
    QCOMPARE(screen->model().email(), std::optional<std::string>("owner@example.com"));
    env.forEachLook(*screen, QStringLiteral("reset_pin_form"));
    QCOMPARE(screen->model().view(), ResetPinModel::View::form);  // a change of look keeps the decision

    // Without a code or a verified link the form refuses.
    screen = qobject_cast<ResetPinScreen*>(env.open("/reset-pin"));
    // The two entries agree, so the refusal cannot come from a mismatch. The verification made
    // above does not carry over to this opening without a token.
    typeInto(screen->newPinInput(), QStringLiteral("1234"));
    typeInto(screen->confirmationInput(), QStringLiteral("1234"));
    screen->setNewPin();
    QCOMPARE(textOf(screen, "resetPinError"), QStringLiteral("Failed to reset PIN. Code might be invalid or expired."));
  }

  void securitySettingsFollowThePinState() {
    ScreenTestEnvironment env;
    auto* screen = qobject_cast<SecuritySettingsScreen*>(env.open("/settings/security"));
    QVERIFY(screen);
    env.settle();
    QCOMPARE(screen->lockTile()->subtitleLabel()->text(), QStringLiteral("Protect app with PIN"));
    QVERIFY(!screen->lockSwitch()->isOn());
    QVERIFY(!screen->recoveryTile());
    QVERIFY(!screen->lockTile()->isTappable());
    env.forEachLook(*screen, QStringLiteral("security_settings_off"), [&] { return env.open("/settings/security"); });
    screen = qobject_cast<SecuritySettingsScreen*>(env.shownScreen());
    // The click only opens the set-up dialog. The switch stays off until a PIN has really been
    // set, so a cancelled set-up cannot leave it showing on.
    screen->lockSwitch()->click();
    env.settle();
    QVERIFY(screen->window()->findChild<PinSetupDialog*>());
    QVERIFY(!screen->lockSwitch()->isOn());

    giveOwnerPin(env, "2580", "ABCD-EFGH-JK23");
    // Opened again after the PIN was stored, so that the tiles are read from the new state.
    screen = qobject_cast<SecuritySettingsScreen*>(env.open("/settings/security"));
    env.settle();
    QCOMPARE(screen->lockTile()->subtitleLabel()->text(), QStringLiteral("PIN enabled"));
    QVERIFY(screen->lockSwitch()->isOn());
    QVERIFY(screen->recoveryTile());
    // Only the start of the text is fixed, the date being left open; the full text is printed if
    // the check fails.
    QVERIFY2(screen->recoveryTile()->subtitleLabel()->text().startsWith(QStringLiteral("Created on ")),
             qPrintable(screen->recoveryTile()->subtitleLabel()->text()));
    env.forEachLook(*screen, QStringLiteral("security_settings_on"), [&] { return env.open("/settings/security"); });
  }
};

}  // namespace quellix::app

// Runs the private slots above as tests. The class is declared in a .cpp file, so its moc output
// has to be included below for Q_OBJECT to link.
QTEST_MAIN(quellix::app::LockScreensTest)
#include "lock_screens_test.moc"
