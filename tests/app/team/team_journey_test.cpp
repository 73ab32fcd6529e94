/*
 * Plays one story through the real main window: an owner with a PIN adds a member, the program
 * locks, and the member comes in through the profile switcher. The window and the environment work
 * on the same container, so the test steers with the router and reads the outcome from the
 * providers, while the PINs and the name are typed into the fields. The sidebar's routes are taken
 * once as owner and once as member, and their difference is the result.
 */
#include <QAbstractButton>
#include <QtTest>
#include <algorithm>
#include <memory>

#include "app/auth/profile_switcher_screen.h"
#include "app/kit/custom_button.h"
#include "app/kit/custom_text_field.h"
#include "app/security/pin_modal_dialog.h"
#include "app/shell/dashboard_shell.h"
#include "app/shell/main_window.h"
#include "app/team/add_team_member_dialog.h"
#include "app/team/team_settings_screen.h"
#include "core/identity/permission_providers.h"
#include "core/identity/recovery_code_service.h"
#include "core/identity/security_controller.h"
#include "core/navigation/app_router.h"
#include "core/state/provider_container.h"
#include "core/storage/security_controller_providers.h"
#include "screen_test_environment.h"

namespace quellix::app {

// The whole program: the owner adds a member with a PIN in the team settings, the program locks,
// and the member signs in with that PIN and works within the member's sidebar.
class TeamJourneyTest : public QObject {
  Q_OBJECT

 private slots:
  void ownerAddsAMemberWhoSignsInWithTheirPin() {
    ScreenTestEnvironment env;
    RecoveryCodeService codes;
    const auto security = env.container().read(securityControllerProvider);
    // The team settings open the form for a new member only once the owner has a PIN. The recovery
    // code is not kept, since this test does not recover anything.
    QVERIFY(security->setPin("2580", 4, codes.hashRecoveryCode(codes.generateRecoveryCode())));
    // The PIN was set on the controller, so a value the provider had already read would still say
    // there is none.
    env.container().invalidate(isPinEnabledProvider);

    MainWindow window(env.container(), env.registry());
    window.start();
    window.resize(1400, 900);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    env.settle();
    QVERIFY(window.shell());
    // Copied now, because after the lock the sidebar belongs to the member.
    const std::vector<std::string> ownerRoutes = window.shell()->visibleRoutes();

    env.router().go("/settings/team");
    env.settle();
    auto* team = qobject_cast<TeamSettingsScreen*>(window.currentPage());
    QVERIFY(team);
    team->addButton()->click();
    env.settle();
    auto* dialog = window.findChild<AddTeamMemberDialog*>();
    QVERIFY(dialog);
    QTest::keyClicks(dialog->nameField()->input(), QStringLiteral("Sita Gurung"));
    QTest::keyClicks(dialog->pinField()->input(), QStringLiteral("4321"));
    QTest::keyClicks(dialog->confirmationField()->input(), QStringLiteral("4321"));
    dialog->memberSegment()->click();
    dialog->save();
    env.settle();
    QCOMPARE(team->members().size(), size_t(1));

    // The program locks; the member picks their profile in the switcher and types their PIN.
    security->lockApp();
    env.settle();
    QCOMPARE(env.router().currentLocation(), std::string("/profile-switcher"));
    auto* switcher = qobject_cast<ProfileSwitcherScreen*>(window.currentPage());
    QVERIFY(switcher);
    const std::vector<SwitcherProfile>& profiles = switcher->profiles().profiles();
    // The owner may be listed here too, so the member is found by name and not by position.
    const auto sita = std::find_if(profiles.begin(), profiles.end(),
                                   [](const SwitcherProfile& p) { return p.name == "Sita Gurung"; });
    QVERIFY(sita != profiles.end());
    switcher->chooseProfile(*sita);
    env.settle();
    auto* prompt = window.findChild<PinModalDialog*>();
    QVERIFY(prompt);
    QTest::keyClicks(prompt->pinField()->input(), QStringLiteral("4321"));
    prompt->unlock();
    env.settle();
    QTest::qWait(20);  // the switcher enters on the next turn of the event loop
    env.settle();

    QCOMPARE(env.router().currentLocation(), std::string("/dashboard"));
    QVERIFY(!security->isLocked());
    // Being unlocked is not enough: the owner could have come in. The active member shows whose
    // PIN was accepted.
    const auto active = env.container().read(currentTeamMemberProvider);
    QVERIFY(active.has_value());
    QCOMPARE(active->name, std::string("Sita Gurung"));
    QVERIFY(window.shell());
    const std::vector<std::string> memberRoutes = window.shell()->visibleRoutes();
    const std::vector<std::string> expected = {"/dashboard", "/pos",      "/customers", "/order-tracking",
                                               "/inventory", "/vendors", "/settings"};
    // Compares the order as well as the routes, so a new entry in the member's sidebar has to be
    // added to the list above.
    QCOMPARE(memberRoutes, expected);
    // Shows that the short list comes from the role: the owner had more routes, among them
    // "/cash-bank", which the member's list does not hold.
    QVERIFY(ownerRoutes.size() > memberRoutes.size());
    QVERIFY(std::find(ownerRoutes.begin(), ownerRoutes.end(), "/cash-bank") != ownerRoutes.end());
  }
};

}  // namespace quellix::app

QTEST_MAIN(quellix::app::TeamJourneyTest)
#include "team_journey_test.moc"
