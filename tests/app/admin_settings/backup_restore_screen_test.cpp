#include <QTest>
#include <filesystem>
#include <fstream>

#include "admin_settings_test_support.h"
#include "app/admin_settings/backup_choice_dialog.h"
#include "app/admin_settings/backup_restore_screen.h"
#include "app/admin_settings/data_management_settings_screen.h"
#include "app/kit/custom_button.h"
#include "app/settings/settings_tile.h"
#include "core/identity/permission_providers.h"
#include "core/inventory/party_list_providers.h"
#include "core/model/customer.h"
#include "core/navigation/app_router.h"
#include "core/state/provider_container.h"
#include "core/storage/local_storage_service.h"
#include "core/storage/storage_providers.h"
#include "file_dialog_probe.h"

namespace quellix::app {

// Backup and restore over the seeded shop, and the data-management page in front of it.
class BackupRestoreScreenTest : public QObject {
  Q_OBJECT

  static std::vector<std::filesystem::path> backupFiles(ScreenTestEnvironment& env, const std::string& prefix) {
    std::vector<std::filesystem::path> found;
    const auto folder = env.storage().directories().getBackupsDir(std::string("user-1"));
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      if (entry.path().filename().string().rfind(prefix, 0) == 0) found.push_back(entry.path());
    }
    return found;
  }

  static std::vector<std::string> customerNames(ScreenTestEnvironment& env) {
    std::vector<std::string> names;
    if (const auto* customers = env.container().read(filteredCustomersProvider).valueOrNull()) {
      for (const Customer& customer : *customers) names.push_back(customer.name);
    }
    return names;
  }

 private slots:
  // "Import Data" opens the desktop's file dialog in the person's Documents folder (and the
  // restore waits for a file: closing the dialog restores nothing).
  void importFromFileOpensTheDocumentsFolder() {
    ScreenTestEnvironment env;
    DocumentsHome home;
    auto* screen = qobject_cast<BackupRestoreScreen*>(env.open("/settings/data-management/backup"));
    QVERIFY(screen);
    const QString folder =
        folderOfFileDialogOpenedBy([&] { QTest::mouseClick(screen->importButton(), Qt::LeftButton); });
    QCOMPARE(folder, home.documents());
    env.settle();
    QVERIFY(!screen->isLoading());
    QVERIFY(!topDialog(screen->window()));
  }

  void exportsThenRestoresTheBooksIntoEveryOpenList() {
    ScreenTestEnvironment env;
    ScriptedAdminHooks hooks;
    auto* screen = qobject_cast<BackupRestoreScreen*>(env.open("/settings/data-management/backup"));
    QVERIFY(screen);
    env.forEachLook(*screen, QStringLiteral("backup_restore"));
    screen = qobject_cast<BackupRestoreScreen*>(env.shownScreen());

    screen->handleExport();
    QVERIFY(screen->isLoading());
    QVERIFY(!screen->importButton()->isEnabled());
    env.settle();
    QVERIFY(!screen->isLoading());
    const auto exports = backupFiles(env, "quellix_backup_");
    QCOMPARE(exports.size(), size_t{1});

    // An open list of customers, then the books change after the export.
    std::vector<std::vector<std::string>> seen;
    Subscription listening = env.container().listen(
        filteredCustomersProvider, [&seen, &env](const AsyncValue<std::vector<Customer>>&) { seen.push_back(customerNames(env)); });
    const std::vector<std::string> before = customerNames(env);
    QVERIFY(!before.empty());
    env.storage().database().write([&] { env.storage().database().collection<Customer>().clear(); });
    env.container().invalidate(filteredCustomersProvider);
    env.settle();
    QVERIFY(customerNames(env).empty());

    hooks.openAnswer = QString::fromStdString(exports.front().string());
    screen->handleImport();
    env.settle();
    QVERIFY2(!screen->isLoading(), "the flag stays down until the restore is confirmed");
    QVERIFY(topDialog(screen->window()));
    env.forEachLook(*screen->window(), QStringLiteral("backup_restore_confirmation"));
    QVERIFY(answerTopDialog(screen->window(), QVariant(true)));
    env.settle();
    QVERIFY(!screen->isLoading());
    QCOMPARE(customerNames(env), before);
    QCOMPARE(seen.back(), before);
  }

  void refusesBackupsThatAreNotTheAccountsBeforeAsking() {
    ScreenTestEnvironment env;
    ScriptedAdminHooks hooks;
    auto* screen = qobject_cast<BackupRestoreScreen*>(env.open("/settings/data-management/backup"));
    QVERIFY(screen);
    const auto folder = env.storage().directories().getBackupsDir(std::string("user-1"));
    const std::vector<std::string> texts = {R"({"exportedForUserId":"someone-else","version":1})",
                                            R"({"exportedForUserId":42})", R"([1,2])", "not json",
                                            R"({"version":1})"};
    for (size_t i = 0; i < texts.size(); ++i) {
      const auto path = folder / ("foreign_" + std::to_string(i) + ".json");
      std::ofstream(path) << texts[i];
      hooks.openAnswer = QString::fromStdString(path.string());
      screen->handleImport();
      env.settle();
      QVERIFY2(!topDialog(screen->window()), texts[i].c_str());
    }
    // Cancelling the file dialog does nothing at all.
    hooks.openAnswer.reset();
    screen->handleImport();
    env.settle();
    QVERIFY(!topDialog(screen->window()));
    QVERIFY(!screen->isLoading());
  }

  void aFailedUploadKeepsTheLocalCopyAndLeavesNoPlainExport() {
    ScreenTestEnvironment env;  // the backend cannot be reached
    auto* screen = qobject_cast<BackupRestoreScreen*>(env.open("/settings/data-management/backup"));
    QVERIFY(screen);
    screen->handleUploadToCloud();
    env.settle();
    QVERIFY(!screen->isLoading());
    QCOMPARE(backupFiles(env, "local_backup_").size(), size_t{1});
    QCOMPARE(backupFiles(env, "quellix_backup_").size(), size_t{0});

    // The cloud list fails the same way and the page is usable again.
    screen->handleDownloadFromCloud();
    env.settle();
    QVERIFY(!screen->isLoading());
    QVERIFY(screen->downloadButton()->isEnabled());
  }

  void theChoiceDialogOffersTheNewestFour() {
    ScreenTestEnvironment env;
    auto* screen = qobject_cast<BackupRestoreScreen*>(env.open("/settings/data-management/backup"));
    QVERIFY(screen);
    std::vector<StorageObject> objects;
    for (const char* name : {"backup_2024-06-15T10-00-00.json", "backup_2024-06-14T04-00-00.json",
                             "backup_2024-05-01T10-00-00.json", "backup_custom.json"}) {
      StorageObject object;
      object.name = name;
      object.id = name;
      object.metadata = Json{{"size", 12698}};
      objects.push_back(object);
    }
    const std::vector<BackupChoiceRow> rows = backupChoiceRows(objects, env.clock().now());
    std::optional<size_t> chosen;
    BackupChoiceDialog::open(screen, *env.context().theme, rows, [&chosen](std::optional<size_t> index) { chosen = index; });
    env.settle();
    auto* dialog = qobject_cast<BackupChoiceDialog*>(topDialog(screen->window())->dialog());
    QVERIFY(dialog);
    env.forEachLook(*screen->window(), QStringLiteral("backup_choice_dialog"));
    dialog->choose(2);
    env.settle();
    QCOMPARE(chosen, std::optional<size_t>(2));
  }

  void dataManagementShowsTheDangerZoneToTheOwnerOnly() {
    ScreenTestEnvironment env;
    ScriptedAdminHooks hooks;
    auto* screen = qobject_cast<DataManagementSettingsScreen*>(env.open("/settings/data-management"));
    QVERIFY(screen);
    QVERIFY(screen->resetTile());
    env.forEachLook(*screen, QStringLiteral("data_management"));
    screen = qobject_cast<DataManagementSettingsScreen*>(env.shownScreen());

    // Without a PIN: the security requirement, and never the reset page.
    screen->startReset();
    env.settle();
    QVERIFY(topDialog(screen->window()));
    QVERIFY(answerTopDialog(screen->window(), QVariant(true)));
    env.settle();
    QCOMPARE(hooks.pinChecks, 0);
    QCOMPARE(env.router().currentLocation(), std::string("/settings/data-management"));

    screen->backupTile()->activate();
    env.settle();
    QCOMPARE(env.router().currentLocation(), std::string("/settings/data-management/backup"));

    TeamMember admin;
    admin.name = "Deputy";
    admin.role = TeamMemberRole::admin;
    env.container().notifier(currentTeamMemberProvider).setState(admin);
    screen = qobject_cast<DataManagementSettingsScreen*>(env.open("/settings/data-management"));
    QVERIFY(screen);
    QVERIFY(!screen->resetTile());
  }
};

}  // namespace quellix::app

QTEST_MAIN(quellix::app::BackupRestoreScreenTest)
#include "backup_restore_screen_test.moc"
