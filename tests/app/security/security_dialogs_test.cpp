/*
 * Drives the PIN and recovery-code dialogs through real widgets and checks both what they show and
 * what the security controller accepts afterwards. Each test builds its own environment, opens a
 * dialog over the dashboard with a callback that fills an optional, settles, and then looks the
 * dialog up in the host's window. An optional that is still empty therefore means that the dialog
 * has not answered yet. Screenshots are taken between the steps, and where no reopening function
 * is passed the test goes on with the same open dialog, typed digits included.
 */
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "app/kit/app_toast.h"
#include "app/kit/app_toast_host.h"
#include "app/kit/custom_button.h"
#include "app/kit/custom_text_field.h"
#include "app/kit/quell_dialog_overlay.h"
#include "app/kit/text_buffer.h"
#include "app/security/admin_pin_unlock_dialog.h"
#include "app/security/pin_dialog_error_slot.h"
#include "app/security/pin_modal_dialog.h"
#include "app/security/pin_setup_dialog.h"
#include "app/security/recovery_code_display_dialog.h"
#include "app/security/recovery_code_input_dialog.h"
#include "app/security/verify_pin_dialog.h"
#include "core/identity/new_team_member.h"
#include "core/identity/recovery_code_service.h"
#include "core/identity/security_controller.h"
#include "core/identity/switcher_profile_builders.h"
#include "core/identity/team_member_service.h"
#include "core/state/provider_container.h"
#include "core/storage/local_storage_service.h"
#include "core/storage/security_controller_providers.h"
#include "core/storage/team_member_service_provider.h"
#include "core/util/clock.h"
#include "screen_test_environment.h"
#include "scroll_bar_checks.h"

namespace quellix::app {

namespace {

// Types into a field as the keyboard would, one character at a time, through its input rules.
void typeInto(CustomTextField* field, const QString& text) {
  QTest::keyClicks(field->input(), text);
}

// Walks the matches backwards, so if two dialogs of one type are in the tree, the visible one
// found last wins. A closed dialog can linger as a hidden child, which is why visibility is tested
// and not mere existence. The result is null when none is shown, so callers check it before use.
template <class Dialog>
Dialog* shownDialog(QWidget* window) {
  const auto dialogs = window->findChildren<Dialog*>();
  for (auto it = dialogs.rbegin(); it != dialogs.rend(); ++it) {
    if ((*it)->isVisibleTo(window)) return *it;
  }
  return nullptr;
}

// The newest toast asked for: the ones before it, on show or waiting, are closed.
QString newestToast(QWidget* window) {
  // Closing the current toast is expected to bring up the next, so with one on show and two
  // waiting, two closes leave the third. The check on currentId keeps an empty id from being
  // dereferenced while requests still wait.
  ToastQueue& queue = AppToastHost::forWidget(window)->queue();
  while (queue.waitingCount() > 0 && queue.currentId()) queue.close(*queue.currentId());
  const ToastRequest* current = queue.current();
  return current ? QString::fromStdString(current->message) : QString();
}

// Shoots a dialog over `route` in both looks, opening it again after each change of look.
void shootSecurityDialog(ScreenTestEnvironment& env, const QString& name,
                         const std::function<QuellDialogOverlay*(QWidget* host)>& openIt) {
  // The overlay sits in a QPointer because finishing it may delete the widget, and the pointer
  // then reads as null instead of dangling. The lambda below captures it by reference, so the last
  // finish closes the overlay of the latest reopening.
  QWidget* host = env.open("/dashboard");
  QPointer<QuellDialogOverlay> overlay = openIt(host);
  env.settle();
  env.forEachLook(*host->window(), name, [&]() -> QWidget* {
    // The old overlay is closed without an answer before the route is opened again, so that two
    // copies never stack up in one picture.
    if (overlay) overlay->finish(std::nullopt);
    host = env.open("/dashboard");
    overlay = openIt(host);
    env.settle();
    return host->window();
  });
  if (overlay) overlay->finish(std::nullopt);
  env.settle();
}

}  // namespace

// Qt Test runs the private slots one after another as separate tests. The class has no fields, so
// nothing passes from one test to the next through it.
class SecurityDialogsTest : public QObject {
  Q_OBJECT

 private slots:
  // Follows a setup from a refused entry to the stored PIN. The dialog has two steps, entry and
  // confirmation, and reports success only after the recovery code has been acknowledged.
  void settingUpAPinShowsTheRecoveryCodeOnceAndItWorks() {
    ScreenTestEnvironment env;
    auto controller = env.container().read(securityControllerProvider);
    QVERIFY(!controller->isPinEnabled());
    QWidget* host = env.open("/dashboard");
    std::optional<bool> answer;
    PinSetupDialog::open(host, env.context(), PinDialogMode::setup, [&](bool changed) { answer = changed; });
    env.settle();
    auto* dialog = shownDialog<PinSetupDialog>(host->window());
    QVERIFY(dialog);
    typeInto(dialog->shownField(), QStringLiteral("12345"));
    dialog->submit();
    // Five digits lie between the two allowed lengths, so a plain range check from 4 to 6 would
    // wrongly let them through.
    QCOMPARE(dialog->errorSlot()->message(), QStringLiteral("PIN must be 4 or 6 digits"));
    // Both the text buffer and the line edit are emptied, so the next keystrokes start from
    // nothing and not after the refused digits.
    dialog->shownField()->buffer()->setText(QString());
    dialog->shownField()->input()->clear();
    // The letter is dropped while typing, which leaves 1234, a valid length, so the submit below
    // moves on to the confirmation step.
    typeInto(dialog->shownField(), QStringLiteral("12a34"));
    QCOMPARE(dialog->shownField()->text(), QStringLiteral("1234"));
    dialog->submit();
    QCOMPARE(dialog->form().step(), PinSetupForm::Step::confirm);
    // shownField() is asked again after the change of step, and the same digits are typed to match
    // the first entry.
    typeInto(dialog->shownField(), QStringLiteral("1234"));
    // No reopening function is given here: the dialog must keep its confirmation step and the
    // typed digits for the submit further down.
    env.forEachLook(*host->window(), QStringLiteral("pin_setup_dialog"));
    // In a window too short for it, the dialog scrolls, and its bar covers no field.
    host->window()->resize(1280, 300);
    env.settle();
    QVERIFY(scrollsWithABar(dialog));
    QVERIFY2(fieldsUnderTheBar(dialog).isEmpty(), qPrintable(fieldsUnderTheBar(dialog).join(QLatin1Char(' '))));
    env.forEachLook(*host->window(), QStringLiteral("pin_setup_dialog_short"));
    host->window()->resize(1280, 800);
    env.settle();
    dialog->submit();
    env.settle();

    auto* display = shownDialog<RecoveryCodeDisplayDialog>(host->window());
    QVERIFY2(display, "the new recovery code is shown");
    const QString code = display->codeLabel()->text();
    // Three groups of four characters and two hyphens make 14.
    QCOMPARE(code.size(), 14);
    QVERIFY(!display->continueButton()->isEnabled());
    display->copyButton()->click();
    // A second click, made while the button already reports the copy, must leave that text in
    // place.
    display->copyButton()->click();
    QCOMPARE(display->copyButton()->text(), QStringLiteral("Copied to Clipboard"));
    display->confirmation()->setChecked(true);
    QVERIFY(display->continueButton()->isEnabled());
    // Unticking has to lock the button again, so the enabled state follows the box in both
    // directions.
    display->confirmation()->setChecked(false);
    QVERIFY(!display->continueButton()->isEnabled());
    display->confirmation()->setChecked(true);
    QVERIFY2(!answer, "the PIN dialog waits for the code to be confirmed");
    display->continueButton()->click();
    env.settle();
    QCOMPARE(answer, std::optional<bool>(true));
    QCOMPARE(newestToast(host->window()), QStringLiteral("PIN set successfully"));
    QVERIFY(controller->isPinEnabled());
    // The controller is asked with the typed PIN and with the code read off the label, which
    // proves that the code shown to the user is the one that was stored.
    QVERIFY(controller->verifyCurrentPin("1234"));
    QVERIFY(controller->verifyRecoveryCode(code.toStdString()));

    // The display dialog is opened on its own with the same code and an empty callback, as nothing
    // here waits for its answer.
    shootSecurityDialog(env, QStringLiteral("recovery_code_display_dialog"), [&](QWidget* at) {
      return RecoveryCodeDisplayDialog::open(at, env.context(), code, {});
    });
  }

  // Counts down the ten attempts, checks that even the right PIN is refused during the lock, and
  // then moves the test clock past it.
  void verifyDialogCountsWrongPinsAndLocksAtTheTenth() {
    ScreenTestEnvironment env;
    auto controller = env.container().read(securityControllerProvider);
    RecoveryCodeService codes;
    // The controller receives only the hash of the recovery code. The plain code is thrown away,
    // since this test never recovers with it.
    QVERIFY(controller->setPin("2580", 4, codes.hashRecoveryCode(codes.generateRecoveryCode())));
    QWidget* host = env.open("/dashboard");
    std::optional<bool> answer;
    VerifyPinDialog::open(host, env.context(), true, [&](bool verified) { answer = verified; });
    env.settle();
    auto* dialog = shownDialog<VerifyPinDialog>(host->window());
    QVERIFY(dialog);
    QVERIFY(dialog->findChild<QLabel*>(QStringLiteral("pinDialogName")));
    // Nine of ten attempts are used here, so one remains. Retyping the digits each round works
    // only because a wrong PIN empties the field.
    for (int i = 0; i < 9; ++i) {
      typeInto(dialog->pinField(), QStringLiteral("1111"));
      QTest::keyClick(dialog->pinField()->input(), Qt::Key_Return);
    }
    QCOMPARE(dialog->errorSlot()->message(), QStringLiteral("Invalid PIN\n1 attempt remaining before lockout"));
    // a wrong PIN empties the field
    QCOMPARE(dialog->pinField()->text(), QString());
    env.forEachLook(*host->window(), QStringLiteral("verify_pin_dialog"));
    typeInto(dialog->pinField(), QStringLiteral("1111"));
    dialog->verify();
    QCOMPARE(dialog->errorSlot()->message(),
             QStringLiteral("Too many incorrect PINs. PIN entry is temporarily locked."));
    typeInto(dialog->pinField(), QStringLiteral("2580"));
    dialog->verify();
    QCOMPARE(dialog->errorSlot()->message(), QStringLiteral("Too many incorrect PINs. Try again in 15 min 0 s."));
    // 900 seconds are exactly the 15 minutes announced above. The clock moves only when told to,
    // so the message can be compared to the second.
    env.clock().advanceMicroseconds(900 * DateTime::kMicrosPerSecond);
    // Nothing is typed again: the right PIN entered during the lock is still in the field, so a
    // refusal caused by the lock does not empty it.
    dialog->verify();
    env.settle();
    QCOMPARE(answer, std::optional<bool>(true));
  }

  void recoveryCodePromptGroupsTheCodeAndHandsItBack() {
    ScreenTestEnvironment env;
    auto controller = env.container().read(securityControllerProvider);
    RecoveryCodeService codes;
    QVERIFY(controller->setPin("2580", 4, codes.hashRecoveryCode("ABCD-2345-EFGH")));
    QWidget* host = env.open("/dashboard");
    // The outer optional tells whether the callback has run, the inner one whether it was handed a
    // code.
    std::optional<std::optional<QString>> answer;
    RecoveryCodeInputDialog::open(host, env.context(), std::string("user-1"),
                                  [&](std::optional<QString> code) { answer = code; });
    env.settle();
    auto* dialog = shownDialog<RecoveryCodeInputDialog>(host->window());
    QVERIFY(dialog);
    QCOMPARE(dialog->errorText(), QString());
    // Lower-case letters without hyphens come out in capitals and in groups of four. Only the last
    // character differs from the stored code, Q instead of H.
    typeInto(dialog->codeField(), QStringLiteral("abcd2345efgq"));
    QCOMPARE(dialog->codeField()->text(), QStringLiteral("ABCD-2345-EFGQ"));
    dialog->verify();
    QCOMPARE(dialog->errorText(), QStringLiteral("Invalid recovery code. Please try again."));
    // the code stays to be corrected
    QCOMPARE(dialog->codeField()->text(), QStringLiteral("ABCD-2345-EFGQ"));
    env.forEachLook(*host->window(), QStringLiteral("recovery_code_input_dialog"));
    // Backspace removes just the Q, so the single h typed next completes the right code, again as
    // a capital.
    QTest::keyClick(dialog->codeField()->input(), Qt::Key_Backspace);
    QVERIFY2(dialog->errorText().isEmpty(), "editing clears the error");
    typeInto(dialog->codeField(), QStringLiteral("h"));
    dialog->verify();
    env.settle();
    QVERIFY(answer);
    QCOMPARE(*answer, std::optional<QString>(QStringLiteral("ABCD-2345-EFGH")));
  }

  void adminUnlockAndTeamMemberPrompts() {
    ScreenTestEnvironment env;
    auto controller = env.container().read(securityControllerProvider);
    RecoveryCodeService codes;
    QVERIFY(controller->setPin("258025", 6, codes.hashRecoveryCode(codes.generateRecoveryCode())));
    TeamMember member;
    // The member is created inside the seeding step because the organization's id is handed out
    // there. It is copied to the outer variable for the prompt further down.
    env.seed([&](LocalStorageService&, const std::string& orgId) {
      NewTeamMember fields;
      fields.name = "Sita Gurung";
      fields.pin = "4321";
      fields.role = TeamMemberRole::admin;
      fields.organizationId = orgId;
      member = env.container().read(teamMemberServiceProvider)->createTeamMember(fields);
    });
    QWidget* host = env.open("/dashboard");

    // The profile is filled in by hand, and its length of 6 must agree with the PIN set above, as
    // the dialog takes its placeholder dots and its digit limit from it.
    SwitcherProfile owner;
    owner.id = "user-1";
    owner.name = "Owner";
    owner.pinLength = 6;
    owner.isPinEnabled = true;
    std::optional<bool> unlocked;
    AdminPinUnlockDialog::open(host, env.context(), owner, [&](bool ok) { unlocked = ok; });
    env.settle();
    auto* admin = shownDialog<AdminPinUnlockDialog>(host->window());
    QVERIFY(admin);
    QCOMPARE(admin->pinField()->input()->placeholderText(), QStringLiteral("\u2022\u2022\u2022\u2022\u2022\u2022"));
    typeInto(admin->pinField(), QStringLiteral("1234567"));
    // no seventh digit
    QCOMPARE(admin->pinField()->text(), QStringLiteral("123456"));
    admin->unlock();
    QCOMPARE(admin->errorSlot()->message(), QStringLiteral("Invalid PIN\n9 attempts remaining before lockout"));
    // the digits stay
    QCOMPARE(admin->pinField()->text(), QStringLiteral("123456"));
    env.forEachLook(*host->window(), QStringLiteral("admin_pin_unlock_dialog"));
    // The field is still full with six digits, so the buffer is replaced as a whole; typed keys
    // would meet the length limit.
    admin->pinField()->buffer()->setText(QStringLiteral("258025"));
    admin->unlock();
    env.settle();
    QCOMPARE(unlocked, std::optional<bool>(true));

    // An outer value means that the prompt has answered, an inner one that a member was accepted.
    std::optional<std::optional<TeamMember>> signedIn;
    showPinModal(host, env.context(), teamMemberSwitcherProfile(member),
                 [&](std::optional<TeamMember> accepted) { signedIn = accepted; });
    env.settle();
    auto* prompt = shownDialog<PinModalDialog>(host->window());
    QVERIFY(prompt);
    typeInto(prompt->pinField(), QStringLiteral("123"));
    prompt->unlock();
    QCOMPARE(prompt->errorSlot()->message(), QStringLiteral("PIN must be at least 4 digits"));
    prompt->pinField()->buffer()->setText(QStringLiteral("1111"));
    prompt->unlock();
    // Nine of ten attempts remain after this wrong PIN, so the three-digit entry before it was
    // turned away without being counted.
    QCOMPARE(prompt->errorSlot()->message(), QStringLiteral("Invalid PIN\n9 attempts remaining before lockout"));
    env.forEachLook(*host->window(), QStringLiteral("team_pin_dialog"));
    prompt->pinField()->buffer()->setText(QStringLiteral("4321"));
    prompt->unlock();
    env.settle();
    // Both levels are tested before the member is read. The login time was not among the fields
    // given at creation, so it must come from the sign-in.
    QVERIFY(signedIn && *signedIn);
    QCOMPARE((*signedIn)->name, std::string("Sita Gurung"));
    QVERIFY((*signedIn)->lastLoginAt.has_value());
  }
};

}  // namespace quellix::app

// The generated .moc file is included below because a Q_OBJECT class defined in a .cpp file needs
// its meta-object code compiled in the same unit.
QTEST_MAIN(quellix::app::SecurityDialogsTest)
#include "security_dialogs_test.moc"
