#include <QThread>
#include <QtTest>
#include <atomic>
#include <fstream>

#include "app/all_screens.h"
#include "app/shell/app_startup.h"
#include "app/shell/single_instance.h"
#include "core/platform/fake_connectivity.h"
#include "core/platform/memory_preferences.h"
#include "core/platform/memory_secure_store.h"
#include "core/platform/posix_file_system.h"
#include "core/platform/user_folders.h"
#include "core/storage/local_storage_service.h"
#include "core/util/clock.h"
#include "core/util/scheduler.h"
#include "support/temp_dir.h"

namespace quellix::app {

namespace {

// Start-up with the desktop replaced: folders under a temporary one, secrets and preferences in
// memory, and a record of which steps ran.
class RecordingStartup : public AppStartup {
 public:
  RecordingStartup(QStringList arguments, std::filesystem::path root, QString instance)
      : AppStartup(std::move(arguments), registerAllScreens), root_(std::move(root)), instance_(std::move(instance)) {}

  QStringList steps;

 protected:
  DotEnvLocations dotEnvLocations() override { return DotEnvLocations::forExecutable(root_ / "work", root_ / "bin"); }
  void reportFatal(const QString& message) override { steps << QStringLiteral("fatal: ") + message.section('.', 0, 0); }
  QString instanceName() override { return instance_; }
  void openPlatform(AppServices& services) override {
    steps << QStringLiteral("platform");
    services.folders = std::make_shared<UserFolders>(UserFolders::underRoot(root_ / "home"));
    services.fileSystem = std::make_shared<PosixFileSystem>();
    services.scheduler = std::make_shared<ManualScheduler>();
    services.clock = std::make_shared<SystemClock>();
    services.connectivity = std::make_shared<FakeConnectivity>(ConnectivityStatus::offline);
    services.secureStore = std::make_shared<MemorySecureStore>();
    services.preferences = std::make_shared<MemoryPreferences>();
    services.openUrlInBrowser = [](const std::string&) {};
    services.appVersion = "0.1.0";
    services.urlScheme = kAppUrlScheme;
  }
  void openDatabase(LocalStorageService& storage, const std::optional<std::string>& userId) override {
    steps << QStringLiteral("database");
    AppStartup::openDatabase(storage, userId);
  }
  void showWindow(MainWindow&) override { steps << QStringLiteral("window"); }

 private:
  std::filesystem::path root_;
  QString instance_;
};

void writeFile(const std::filesystem::path& file, const std::string& text) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file) << text;
}

}  // namespace

class AppStartupTest : public QObject {
  Q_OBJECT

 private slots:
  void missingConfigurationStopsBeforeTheDatabase() {
    testing::TempDir dir;
    std::filesystem::create_directories(dir.path() / "work");
    RecordingStartup startup({QStringLiteral("quellix-ledger")}, dir.path(), QStringLiteral("quellix-test-a"));
    const std::optional<int> exitCode = startup.run();
    QCOMPARE(exitCode, std::optional<int>(1));
    QCOMPARE(startup.steps, QStringList({QStringLiteral("fatal: Missing SUPABASE_URL or SUPABASE_ANON_KEY")}));
  }

  void aSecondStartHandsItsLinkToTheFirstAndEnds() {
    testing::TempDir dir;
    writeFile(dir.path() / "work" / ".env", "SUPABASE_URL=http://127.0.0.1:9\nSUPABASE_ANON_KEY=anon\n");
    const QString name = QStringLiteral("quellix-test-%1").arg(QCoreApplication::applicationPid());

    // The first instance listens on a thread of its own, since the hand-over waits for it.
    QThread firstThread;
    auto* first = new SingleInstance(name);
    first->moveToThread(&firstThread);
    std::atomic<bool> listening{false};
    QStringList received;
    QMutex receivedLock;
    QObject::connect(first, &SingleInstance::argumentsReceived, first, [&](const QStringList& arguments) {
      QMutexLocker locker(&receivedLock);
      received = arguments;
    }, Qt::DirectConnection);
    QObject::connect(&firstThread, &QThread::finished, first, &QObject::deleteLater);
    firstThread.start();
    QMetaObject::invokeMethod(first, [&] { listening = first->listen(); }, Qt::BlockingQueuedConnection);
    QVERIFY(listening);

    const QString link = QStringLiteral("quellix://pin-recovery?state=abc123");
    RecordingStartup second({QStringLiteral("quellix-ledger"), link}, dir.path(), name);
    QCOMPARE(second.run(), std::optional<int>(0));
    QVERIFY(!second.steps.contains(QStringLiteral("database")));
    QTRY_VERIFY([&] {
      QMutexLocker locker(&receivedLock);
      return received == QStringList({link});
    }());
    firstThread.quit();
    firstThread.wait();
  }

  void theFirstStartOpensTheDatabaseAndTheWindow() {
    testing::TempDir dir;
    writeFile(dir.path() / "work" / ".env", "SUPABASE_URL=http://127.0.0.1:9\nSUPABASE_ANON_KEY=anon\n");
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString((dir.path() / "data").string()));
    RecordingStartup startup({QStringLiteral("quellix-ledger")}, dir.path(),
                             QStringLiteral("quellix-test-b-%1").arg(QCoreApplication::applicationPid()));
    QCOMPARE(startup.run(), std::optional<int>());
    QCOMPARE(startup.steps, QStringList({QStringLiteral("platform"), QStringLiteral("database"), QStringLiteral("window")}));
    // The URL scheme is registered for the user on the first start.
    QVERIFY(std::filesystem::exists(dir.path() / "data" / "applications" / "quellix-ledger-url-handler.desktop"));
  }

  void appLinksAmongArguments() {
    QCOMPARE(AppStartup::appLinksIn({QStringLiteral("--x"), QStringLiteral("quellix://recovery?token=a"),
                                     QStringLiteral("https://example.com")}),
             QStringList({QStringLiteral("quellix://recovery?token=a")}));
  }
};

}  // namespace quellix::app

QTEST_MAIN(quellix::app::AppStartupTest)
#include "app_startup_test.moc"
