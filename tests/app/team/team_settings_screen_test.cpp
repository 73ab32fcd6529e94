/*
 * Drives the team settings page through its dialogs: the way to the security settings when the
 * owner has no PIN, the fit of the Nepali buttons, and the life of one member from adding to
 * deleting. Dialogs are looked up in the window after each settle(), because they open over the
 * page and not inside it. Results are read from the page's member list, from the toast queue and
 * from the team member service. Opening the page again or taking its pictures replaces the screen,
 * so the tests fetch their pointers anew.
 */
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QtTest>

#include "app/kit/app_toast.h"
#include "app/kit/app_toast_host.h"
#include "app/kit/custom_button.h"
#include "app/kit/custom_text_field.h"
#include "app/kit/quell_dialog_overlay.h"
#include "app/kit/text_buffer.h"
#include "app/security/admin_pin_unlock_dialog.h"
#include "app/team/add_team_member_dialog.h"
#include "app/team/team_settings_screen.h"
#include "core/identity/recovery_code_service.h"
#include "core/identity/security_controller.h"
#include "core/identity/team_member_service.h"
#include "core/navigation/app_router.h"
#include "core/state/provider_container.h"
#include "core/storage/security_controller_providers.h"
#include "core/storage/team_member_service_provider.h"
#include "core/util/clock.h"
#include "screen_test_environment.h"
#include "scroll_bar_checks.h"

namespace quellix::app {

namespace {

// A newly opened dialog is appended to its parent's children, so going backwards meets the newest
// first. Hidden ones are passed over, and null means that none is showing, which the tests also
// use to check that a dialog did not open.
template <class Widget>
Widget* newestShown(QWidget* window) {
  const auto found = window->findChildren<Widget*>();
  for (auto it = found.rbegin(); it != found.rend(); ++it) {
    if ((*it)->isVisibleTo(window)) return *it;
  }
  return nullptr;
}

// Several dialogs can use the same object name for a button, such as "dialogConfirm", so the
// newest one showing is taken.
QPushButton* dialogButton(QWidget* window, const QString& name) {
  const auto buttons = window->findChildren<QPushButton*>(name);
  for (auto it = buttons.rbegin(); it != buttons.rend(); ++it) {
    if ((*it)->isVisibleTo(window)) return *it;
  }
  return nullptr;
}

// The toast on show, closed so that the next one in the queue can show.
QString newestToastText(QWidget* window) {
  ToastQueue& queue = AppToastHost::forWidget(window)->queue();
  const ToastRequest* current = queue.current();
  if (!current) return {};
  // The text is copied before the toast is closed, because the request belongs to the queue. With
  // no toast showing, the empty string returned above makes the caller's comparison fail.
  const QString text = QString::fromStdString(current->message);
  queue.close(*queue.currentId());
  return text;
}

// Call it before the page's add button is used, since adding depends on the owner's PIN. The PIN's
// length is stored with it: "2580" is passed with 4.
void setOwnerPin(ScreenTestEnvironment& env, const std::string& pin) {
  RecoveryCodeService codes;
  QVERIFY(env.container().read(securityControllerProvider)->setPin(pin, static_cast<int64_t>(pin.size()),
                                                                   codes.hashRecoveryCode(codes.generateRecoveryCode())));
  env.container().invalidate(isPinEnabledProvider);
}

}  // namespace

class TeamSettingsScreenTest : public QObject {
  Q_OBJECT

 private slots:
  void withoutAnOwnerPinAddingLeadsToTheSecuritySettings() {
    ScreenTestEnvironment env;
    auto* screen = qobject_cast<TeamSettingsScreen*>(env.open("/settings/team"));
    QVERIFY(screen);
    env.settle();
    QCOMPARE(screen->shownState(), QStringLiteral("empty"));
    env.forEachLook(*screen, QStringLiteral("team_settings_empty"), [&] { return env.open("/settings/team"); });
    // Taking the pictures opened the page again and deleted the screen held until now.
    screen = qobject_cast<TeamSettingsScreen*>(env.shownScreen());
    screen->addButton()->click();
    env.settle();
    QVERIFY(!newestShown<AddTeamMemberDialog>(screen->window()));
    QPushButton* go = dialogButton(screen->window(), QStringLiteral("dialogConfirm"));
    QVERIFY(go);
    QCOMPARE(go->text(), QStringLiteral("Go to Settings"));
    go->click();
    env.settle();
    QCOMPARE(env.router().currentLocation(), std::string("/settings/security"));
  }

  // In Nepali, the form's buttons hold their longer words whole.
  void theNepaliFormShowsItsButtonsWhole() {
    ScreenTestEnvironment env;
    setOwnerPin(env, "2580");
    env.setLanguage("ne");
    auto* screen = qobject_cast<TeamSettingsScreen*>(env.open("/settings/team"));
    QVERIFY(screen);
    env.settle();
    screen->addButton()->click();
    env.settle();
    auto* dialog = newestShown<AddTeamMemberDialog>(screen->window());
    QVERIFY(dialog);
    // The window is photographed and no `rebuild` is given, so the page under the dialog is at
    // most restyled, not built again, and the dialog stays open for the checks below.
    env.forEachLook(*screen->window(), QStringLiteral("add_team_member_dialog_ne"));
    for (const char* name : {"saveButton", "cancelButton"}) {
      QPushButton* button = dialogButton(screen->window(), QString::fromLatin1(name));
      QVERIFY2(button, name);
      QStyleOptionButton option;
      option.initFrom(button);
      option.text = button->text();
      option.icon = button->icon();
      option.iconSize = button->iconSize();
      // The style tells how much of the button is left for its content once frame and padding are
      // taken off; the button's full width would hide a cut label.
      const QRect room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
      // A text of 90 px with an icon of 16 px needs 90 + 16 + 4 = 110 px. That passes in a room of
      // 109 px, given the one pixel of tolerance, and fails in 108.
      int needed = button->fontMetrics().horizontalAdvance(button->text());
      if (!button->icon().isNull()) needed += button->iconSize().width() + 4;
      QVERIFY2(needed <= room.width() + 1 && button->fontMetrics().height() <= room.height() + 2,
               qPrintable(button->text() + QStringLiteral(": %1 px of content in %2x%3").arg(needed).arg(room.width()).arg(room.height())));
    }
  }

  void ownerAddsEditsAndDeletesAMember() {
    ScreenTestEnvironment env;
    setOwnerPin(env, "2580");
    auto* screen = qobject_cast<TeamSettingsScreen*>(env.open("/settings/team"));
    env.settle();
    QWidget* window = screen->window();
    screen->addButton()->click();
    env.settle();
    auto* dialog = newestShown<AddTeamMemberDialog>(window);
    QVERIFY(dialog);
    QTest::keyClicks(dialog->nameField()->input(), QStringLiteral("  Sita Gurung "));
    // The letter is dropped, which leaves 4321999, and the seventh digit no longer fits.
    QTest::keyClicks(dialog->pinField()->input(), QStringLiteral("43a21999"));
    // digits only, at most six
    QCOMPARE(dialog->pinField()->text(), QStringLiteral("432199"));
    // Differs from the PIN in its last digit only, so saving has to be refused and the dialog has
    // to stay open.
    QTest::keyClicks(dialog->confirmationField()->input(), QStringLiteral("432198"));
    dialog->adminSegment()->click();
    QCOMPARE(dialog->roleDescription()->text(),
             QStringLiteral("Admin: Full access to all features except team management"));
    dialog->save();
    env.settle();
    QCOMPARE(dialog->confirmationField()->errorLabel()->text(), QStringLiteral("PINs do not match"));
    env.forEachLook(*window, QStringLiteral("add_team_member_dialog"));
    // In a window too short for the form, it scrolls, and its bar covers none of its fields.
    window->resize(1280, 520);
    env.settle();
    QVERIFY(scrollsWithABar(dialog));
    QVERIFY2(fieldsUnderTheBar(dialog).isEmpty(), qPrintable(fieldsUnderTheBar(dialog).join(QLatin1Char(' '))));
    env.forEachLook(*window, QStringLiteral("add_team_member_dialog_short"));
    window->resize(1280, 800);
    env.settle();
    // Both the buffer and the input are emptied, so that the next digits do not join the rejected
    // 432198.
    dialog->confirmationField()->buffer()->setText(QString());
    dialog->confirmationField()->input()->clear();
    QTest::keyClicks(dialog->confirmationField()->input(), QStringLiteral("432199"));
    dialog->save();
    env.settle();
    QCOMPARE(newestToastText(window), QStringLiteral("Team member added successfully"));
    QCOMPARE(screen->members().size(), size_t(1));
    // A copy, because the screen and its list are replaced further down while the id is still
    // needed.
    const TeamMember sita = screen->members()[0];
    // The spaces typed before and after the name are gone.
    QCOMPARE(sita.name, std::string("Sita Gurung"));
    QCOMPARE(sita.role, TeamMemberRole::admin);
    // rfind with position 0 looks only at the start of the text, so it checks that the hash begins
    // with the name of its scheme.
    QVERIFY2(sita.pinHash.find("432199") == std::string::npos && sita.pinHash.rfind("pin.pbkdf2-sha256$", 0) == 0,
             "the PIN is stored salted and hashed");
    auto team = env.container().read(teamMemberServiceProvider);
    QVERIFY(team->validatePin(sita.id, "432199"));

    team->updateLastLogin(sita.id);
    // The page is opened again one minute short of an hour after the login, so the pictures show a
    // member with a recent one.
    env.clock().advanceMicroseconds(59 * DateTime::kMicrosPerMinute);
    screen = qobject_cast<TeamSettingsScreen*>(env.open("/settings/team"));
    env.settle();
    QCOMPARE(screen->shownState(), QStringLiteral("list"));
    env.forEachLook(*screen, QStringLiteral("team_settings"), [&] { return env.open("/settings/team"); });
    screen = qobject_cast<TeamSettingsScreen*>(env.shownScreen());
    window = screen->window();

    // Editing with both PIN fields empty keeps the PIN.
    screen->showMemberDialog(screen->members()[0]);
    env.settle();
    dialog = newestShown<AddTeamMemberDialog>(window);
    QVERIFY(dialog);
    QCOMPARE(dialog->nameField()->text(), QStringLiteral("Sita Gurung"));
    // The member was saved as admin, so the changed role proves that the edit was stored, while
    // the PIN checked below has to remain.
    dialog->memberSegment()->click();
    dialog->save();
    env.settle();
    QCOMPARE(newestToastText(window), QStringLiteral("Team member updated successfully"));
    QCOMPARE(screen->members()[0].role, TeamMemberRole::member);
    QVERIFY(team->validatePin(sita.id, "432199"));

    // Deleting asks first for confirmation, then for the owner's PIN.
    screen->confirmDelete(screen->members()[0]);
    env.settle();
    QVERIFY(!newestShown<AdminPinUnlockDialog>(window));
    QPushButton* confirm = dialogButton(window, QStringLiteral("dialogConfirm"));
    QVERIFY(confirm);
    confirm->click();
    env.settle();
    auto* unlock = newestShown<AdminPinUnlockDialog>(window);
    QVERIFY2(unlock, "the owner's PIN is asked after the confirmation");
    // setText replaces the whole content, so the second attempt needs no clearing first. The same
    // dialog serves both attempts: a wrong PIN must leave it open.
    unlock->pinField()->buffer()->setText(QStringLiteral("1111"));
    unlock->unlock();
    env.settle();
    // a wrong PIN deletes nothing
    QCOMPARE(screen->members().size(), size_t(1));
    unlock->pinField()->buffer()->setText(QStringLiteral("2580"));
    unlock->unlock();
    env.settle();
    QCOMPARE(newestToastText(window), QStringLiteral("Team member deleted successfully"));
    QCOMPARE(screen->shownState(), QStringLiteral("empty"));
    // Deleting only marks the member as inactive. The page shows its empty state, yet the record
    // can still be found by its id.
    const std::optional<TeamMember> kept = team->getTeamMemberById(sita.id);
    QVERIFY(kept && !kept->isActive);
  }
};

}  // namespace quellix::app

QTEST_MAIN(quellix::app::TeamSettingsScreenTest)
#include "team_settings_screen_test.moc"
