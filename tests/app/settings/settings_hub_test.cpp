/*
 * Runs the settings hub inside a whole test environment and judges it by its effects: the router's
 * location, the dialogs found in the window, and what is left in storage and preferences. Rows are
 * reached by their enum value, and a row that the active role may not see has no tile at all.
 * Reopening the hub for a screenshot replaces the screen, so tests fetch it again from the
 * environment before going on. Signing out takes several turns of the event loop, which is why its
 * tests settle repeatedly until the sign-in route appears.
 */
#include <QCoreApplication>
#include <QLabel>
#include <QScrollArea>
#include <QtTest>
#include <filesystem>

#include "app/kit/custom_button.h"
#include "app/kit/quell_dialog_overlay.h"
#include "app/settings/about_developer_dialog.h"
#include "app/settings/legal_text_dialog.h"
#include "app/settings/settings_container.h"
#include "app/settings/settings_screen.h"
#include "app/settings/settings_tile.h"
#include "core/identity/permission_providers.h"
#include "core/identity/session_service.h"
#include "core/model/organization.h"
#include "core/navigation/app_router.h"
#include "core/platform/memory_preferences.h"
#include "core/state/provider_container.h"
#include "core/storage/local_storage_service.h"
#include "settings_test_support.h"

namespace quellix::app {

// The settings hub over the owner's seeded books with the backend out of reach: the rows by role,
// where they lead, the version, the dialogs and the secure sign-out.
class SettingsHubTest : public QObject {
  Q_OBJECT

  static SettingsScreen* openHub(ScreenTestEnvironment& env) { return qobject_cast<SettingsScreen*>(env.open("/settings")); }

  // Puts a member straight into the provider, with no PIN or sign-in, and settles so that an open
  // hub can react. Without a role the provider is set to empty, which means that no team member is
  // active.
  static void actAs(ScreenTestEnvironment& env, std::optional<TeamMemberRole> role) {
    std::optional<TeamMember> member;
    if (role) {
      member.emplace();
      member->name = "Asha";
      member->role = *role;
      member->isActive = true;
    }
    env.container().notifier(currentTeamMemberProvider).setState(member);
    env.settle();
  }

 private slots:
  void rowsFollowTheRoleOfTheActiveProfile() {
    ScreenTestEnvironment env;
    SettingsScreen* hub = openHub(env);
    QVERIFY(hub);
    using R = SettingsHubRow;
    const std::vector<R> all{R::profileAndBusiness, R::team,          R::appSettings,    R::reminders,
                             R::financialSettings,  R::inventorySettings, R::appSecurity, R::dataManagement,
                             R::termsOfService,     R::privacyPolicy, R::aboutDeveloper, R::appVersion};
    // No team member has been set yet, so this is the owner's view, and it has all twelve rows.
    for (R row : all) QVERIFY(hub->tile(row));
    QCOMPARE(hub->tile(R::team)->titleLabel()->text(), QStringLiteral("Team"));
    QCOMPARE(hub->tile(R::team)->subtitleLabel()->text(), QStringLiteral("Manage team members and access"));
    env.forEachLook(*hub, QStringLiteral("settings_hub_owner"), [&] { return openHub(env); });
    // The looks above reopened the hub, so the earlier pointer may no longer be valid and the
    // screen now on show is taken instead.
    hub = qobject_cast<SettingsScreen*>(env.shownScreen());

    // The hub follows a change of profile while it is shown.
    actAs(env, TeamMemberRole::admin);
    QVERIFY(hub->tile(R::profileAndBusiness));
    // An admin keeps the business and data rows but loses the team row.
    QVERIFY(!hub->tile(R::team));
    QVERIFY(hub->tile(R::dataManagement));
    actAs(env, TeamMemberRole::member);
    for (R row : all) {
      // Six of the twelve rows remain for a plain member. Comparing every row against this list
      // catches both one that is missing and one that should have gone.
      const bool shown = row == R::appSettings || row == R::reminders || row == R::termsOfService ||
                         row == R::privacyPolicy || row == R::aboutDeveloper || row == R::appVersion;
      QCOMPARE(hub->tile(row) != nullptr, shown);
    }
    // findChildren also returns hidden widgets, so cards without rows must be gone from the tree
    // and not merely hidden.
    QCOMPARE(hub->findChildren<SettingsContainer*>().size(), 2);
    env.forEachLook(*hub, QStringLiteral("settings_hub_member"), [&] { return openHub(env); });
  }

  void rowsOpenTheirPages() {
    ScreenTestEnvironment env;
    const std::pair<SettingsHubRow, std::string> cases[] = {
        {SettingsHubRow::appSettings, "/settings/general"},
        {SettingsHubRow::reminders, "/settings/reminders"},
        {SettingsHubRow::inventorySettings, "/settings/inventory"},
        {SettingsHubRow::dataManagement, "/settings/data-management"},
        {SettingsHubRow::team, "/settings/team"},
    };
    // Activating a row leaves the settings page, so each round opens a new hub before it looks up
    // its tile.
    for (const auto& [row, location] : cases) {
      SettingsScreen* hub = openHub(env);
      hub->tile(row)->activate();
      env.settle();
      QCOMPARE(env.router().currentLocation(), location);
    }
    // The version row does nothing.
    SettingsScreen* hub = openHub(env);
    QVERIFY(!hub->tile(SettingsHubRow::appVersion)->isTappable());
  }

  void theVersionReplacesTheLoadingText() {
    ScreenTestEnvironment env;
    // With no application version set, the row keeps its loading text.
    QCoreApplication::setApplicationVersion(QString());
    SettingsScreen* hub = openHub(env);
    QCOMPARE(hub->tile(SettingsHubRow::appVersion)->subtitleLabel()->text(), QStringLiteral("Loading..."));

    QCoreApplication::setApplicationVersion(QStringLiteral("1.4.0"));
    // The version and the build number belong to the application object, not to the environment,
    // so they stay set for the tests that run after this one.
    QCoreApplication::instance()->setProperty("quellixBuildNumber", QStringLiteral("12"));
    // This screen is built without a parent, so the test owns it and deletes it at the end. The
    // text is read once before the event loop has run and once after, which shows that the version
    // arrives later than the constructor.
    auto* fresh = new SettingsScreen(env.context());
    QCOMPARE(fresh->tile(SettingsHubRow::appVersion)->subtitleLabel()->text(), QStringLiteral("Loading..."));
    env.settle();
    QCOMPARE(fresh->tile(SettingsHubRow::appVersion)->subtitleLabel()->text(), QStringLiteral("v1.4.0 (12)"));
    delete fresh;
  }

  void legalAndAboutDialogsOpenAndClose() {
    ScreenTestEnvironment env;
    SettingsScreen* hub = openHub(env);
    hub->tile(SettingsHubRow::termsOfService)->activate();
    env.settle();
    auto* terms = hub->window()->findChild<LegalTextDialog*>();
    QVERIFY(terms);
    QCOMPARE(terms->titleLabel()->text(), QStringLiteral("Terms of Service"));
    QVERIFY(terms->textLabel()->text().startsWith(QStringLiteral("Last updated: April 2026")));
    QVERIFY(terms->textLabel()->textInteractionFlags().testFlag(Qt::TextSelectableByMouse));
    // A label taller than the viewport proves that the text is long enough to need the inner
    // scrolling.
    QVERIFY(terms->textLabel()->height() > terms->scrollArea()->viewport()->height());  // scrolls inside
    env.forEachLook(*hub->window(), QStringLiteral("settings_terms_dialog"), [&] {
      SettingsScreen* again = openHub(env);
      again->tile(SettingsHubRow::termsOfService)->activate();
      env.settle();
      return again->window();
    });
    // The reopening function above has replaced the page, so the hub is fetched again before its
    // dialog is closed.
    hub = qobject_cast<SettingsScreen*>(env.shownScreen());
    QVERIFY(settingsClick(env, hub, QStringLiteral("legalClose")));
    // The lookup would find a hidden dialog too, so this passes only once the dialog is really out
    // of the window's tree.
    QVERIFY(!hub->window()->findChild<LegalTextDialog*>());

    hub->tile(SettingsHubRow::privacyPolicy)->activate();
    env.settle();
    auto* privacy = hub->window()->findChild<LegalTextDialog*>();
    QCOMPARE(privacy->titleLabel()->text(), QStringLiteral("Privacy Policy"));
    // A click outside dismisses it.
    QuellDialogOverlay::containing(privacy)->finish(std::nullopt);
    env.settle();
    QVERIFY(!hub->window()->findChild<LegalTextDialog*>());

    hub->tile(SettingsHubRow::aboutDeveloper)->activate();
    env.settle();
    auto* about = hub->window()->findChild<AboutDeveloperDialog*>();
    QVERIFY(about);
    QCOMPARE(about->titleLabel()->text(), QStringLiteral("About Developer"));
    QVERIFY(!about->showsFallbackLogo());
    QVERIFY(about->findChild<QLabel*>(QStringLiteral("aboutCredit"))->text().startsWith(QStringLiteral("Developed by ")));
    env.forEachLook(*hub->window(), QStringLiteral("settings_about_dialog"), [&] {
      SettingsScreen* again = openHub(env);
      again->tile(SettingsHubRow::aboutDeveloper)->activate();
      env.settle();
      return again->window();
    });
    hub = qobject_cast<SettingsScreen*>(env.shownScreen());
    // Both pointers are refreshed, since the dialog was opened anew along with the hub for the
    // screenshots.
    about = hub->window()->findChild<AboutDeveloperDialog*>();
    about->licencesButton()->click();
    env.settle();
    // The licences use the same dialog type as the two legal texts. Those were checked to be gone,
    // so the one found here can only be the licences.
    auto* licences = hub->window()->findChild<LegalTextDialog*>();
    QVERIFY(licences);
    const QString text = licences->textLabel()->text();
    // The notices, then the full licences of the bundled fonts and icons.
    for (const char* part : {"SQLite", "OpenSSL", "libxlsxwriter", "PREAMBLE",
                             "Permission to use, copy, modify, and/or distribute"}) {
      QVERIFY2(text.contains(QLatin1String(part), Qt::CaseInsensitive), part);
    }
    // The licences lie over the about dialog and are closed first. Each search starts at its own
    // root, so the right close button is pressed.
    QVERIFY(settingsClick(env, licences, QStringLiteral("legalClose")));
    QVERIFY(settingsClick(env, hub, QStringLiteral("aboutClose")));
    QVERIFY(!hub->window()->findChild<AboutDeveloperDialog*>());

    // A logo that cannot be drawn leaves the grey business icon.
    AboutDeveloperDialog missing(*env.context().theme, *env.context().l10n, QStringLiteral(":/logo/none.png"));
    QVERIFY(missing.showsFallbackLogo());
  }

  void withoutASessionTheButtonSignsIn() {
    ScreenTestEnvironment env({.signedIn = false});
    env.open("/dashboard");  // nobody signed in: the router keeps to the sign-in route
    env.router().go("/settings");
    // The router does not lead to the hub without a session, so the screen is built by hand and
    // deleted at the end of the test.
    auto* hub = new SettingsScreen(env.context());
    QCOMPARE(hub->accountButton()->label(), QStringLiteral("Sign In"));
    hub->accountButton()->click();
    env.settle();
    QCOMPARE(env.router().currentLocation(), std::string("/sign-in"));
    // Signing in loses no data, so no confirmation is asked for.
    QVERIFY(!hub->window()->findChild<QPushButton*>(QStringLiteral("dialogConfirm")));
    delete hub;
  }

  void cancellingTheSignOutChangesNothing() {
    ScreenTestEnvironment env;
    SettingsScreen* hub = openHub(env);
    QCOMPARE(hub->accountButton()->label(), QStringLiteral("Sign Out"));
    hub->accountButton()->click();
    env.settle();
    QVERIFY(settingsClick(env, hub, QStringLiteral("dialogCancel")));
    QVERIFY(!hub->signingOut());
    QCOMPARE(env.router().currentLocation(), std::string("/settings"));
    // The one seeded organization must still be there, as a cancelled sign-out may not start the
    // wipe.
    QCOMPARE(env.storage().database().collection<Organization>().count(), int64_t(1));
  }

  void offlineSignOutKeepsALocalCopyWipesAndSignsOut() {
    ScreenTestEnvironment env;
    // A last profile id is stored beforehand, so that finding it empty at the end proves it was
    // cleared.
    env.preferences().setString(SessionService::kLastProfileIdKey, "user-1");
    SettingsScreen* hub = openHub(env);
    hub->accountButton()->click();
    env.settle();
    QVERIFY(settingsClick(env, hub, QStringLiteral("dialogConfirm")));
    // The sign-out may finish within the click's own settling.
    QString toast = settingsShownToast(hub);
    // The toast is read in each round because it can be gone by the time the route changes, and
    // the first text found is kept. Fifty rounds is the limit, so a sign-out that never ends fails
    // the check below instead of hanging the run.
    for (int i = 0; i < 50 && env.router().currentLocation() != "/sign-in"; ++i) {
      env.settle();
      if (toast.isEmpty()) toast = settingsShownToast(hub);
    }
    QCOMPARE(env.router().currentLocation(), std::string("/sign-in"));
    QCOMPARE(toast, QStringLiteral("Offline: Local backup created."));
    // The local books are wiped, although the backup folder read below must survive the same
    // sign-out.
    QCOMPARE(env.storage().database().collection<Organization>().count(), int64_t(0));
    QCOMPARE(env.preferences().getString(SessionService::kLastProfileIdKey), std::optional<std::string>());
    QVERIFY(!env.container().read(currentTeamMemberProvider));
    int autoBackups = 0;
    for (const auto& entry : std::filesystem::directory_iterator(env.storage().directories().getBackupsDir("user-1"))) {
      const std::string name = entry.path().filename().string();
      // rfind with position 0 matches only at the start of the name, so this is a prefix test and
      // other files in the folder are not counted.
      if (name.rfind("auto_backup_", 0) == 0) {
        ++autoBackups;
        // Windows does not allow a colon in a file name, so a time of day written as 10:30 could
        // not be part of it.
        QVERIFY(name.find(':') == std::string::npos);
      }
    }
    // Exactly one copy is expected: none would mean lost data, and two would mean that the backup
    // step ran twice.
    QCOMPARE(autoBackups, 1);
  }

  void theOverlayCoversThePageWhileSigningOut() {
    ScreenTestEnvironment env;
    SettingsScreen* hub = openHub(env);
    hub->accountButton()->click();
    env.settle();
    // The button is clicked directly and not through settingsClick, because that helper settles,
    // and the sign-out could be over before the overlay is examined.
    hub->window()->findChild<QPushButton*>(QStringLiteral("dialogConfirm"))->click();
    QCoreApplication::processEvents();  // the dialog's answer, not yet the backups' work
    // Before the backups answer: overlay up, button busy.
    QVERIFY(hub->signingOut());
    QVERIFY(hub->signingOutOverlay());
    // The overlay's geometry is in the hub's coordinates, so being equal to rect() means that it
    // covers the whole page from its top left corner.
    QCOMPARE(hub->signingOutOverlay()->geometry(), hub->rect());
    QVERIFY(hub->accountButton()->isLoading());
    // The picture is grabbed by hand, and only if a folder is named in the environment. Going
    // through the looks would reopen the hub and lose this short-lived state.
    const QByteArray folder = qgetenv("QUELLIX_SCREENSHOT_DIR");
    if (!folder.isEmpty()) hub->grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/settings_signing_out_light.png"));
    // Lets the sign-out run to its end, or for fifty rounds at most, so that its work is not still
    // under way when the environment is destroyed.
    for (int i = 0; i < 50 && env.router().currentLocation() != "/sign-in"; ++i) env.settle();
  }
};

}  // namespace quellix::app

QTEST_MAIN(quellix::app::SettingsHubTest)
#include "settings_hub_test.moc"
