#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QThread>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QtTest>
#include <sqlite3.h>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "app/all_screens.h"
#include "app/shell/app_startup.h"
#include "app/shell/books_problem_window.h"
#include "app/shell/single_instance.h"
#include "core/l10n/app_localizations_delegate.h"
#include "core/model/ledger_database.h"
#include "core/platform/fake_connectivity.h"
#include "core/platform/memory_preferences.h"
#include "core/platform/memory_secure_store.h"
#include "core/platform/posix_file_system.h"
#include "core/platform/user_folders.h"
#include "core/storage/books_lock.h"
#include "core/storage/local_storage_service.h"
#include "core/util/clock.h"
#include "core/util/scheduler.h"
#include "support/books_fault_vfs.h"
#include "support/temp_dir.h"
#include "window_edge_cases.h"

namespace quellix::app {

namespace {

// Start-up with the desktop replaced: folders under a temporary one, secrets and preferences in
// memory, and a record of which steps ran.
class RecordingStartup : public AppStartup {
 public:
  RecordingStartup(QStringList arguments, std::filesystem::path root, QString instance)
      : AppStartup(std::move(arguments), registerAllScreens), root_(std::move(root)), instance_(std::move(instance)) {}

  QStringList steps;
  // Stands in for a socket made by another account, which this test cannot switch to.
  bool peerIsAnotherUser = false;
  // Kept in the preferences before the start (the look and the language).
  std::vector<std::pair<std::string, std::string>> preferences;

 protected:
  DotEnvLocations dotEnvLocations() override { return DotEnvLocations::forExecutable(root_ / "work", root_ / "bin"); }
  void reportFatal(const QString& message) override { steps << QStringLiteral("fatal: ") + message.section('.', 0, 0); }
  QString instanceName() override { return instance_; }
  bool instancePeerIsThisUser(qintptr descriptor) override {
    return !peerIsAnotherUser && AppStartup::instancePeerIsThisUser(descriptor);
  }
  void openPlatform(AppServices& services) override {
    steps << QStringLiteral("platform");
    services.folders = std::make_shared<UserFolders>(UserFolders::underRoot(root_ / "home"));
    services.fileSystem = std::make_shared<PosixFileSystem>();
    services.scheduler = std::make_shared<ManualScheduler>();
    services.clock = std::make_shared<SystemClock>();
    services.connectivity = std::make_shared<FakeConnectivity>(ConnectivityStatus::offline);
    services.secureStore = std::make_shared<MemorySecureStore>();
    services.preferences = std::make_shared<MemoryPreferences>();
    for (const auto& [key, value] : preferences) services.preferences->setString(key, value);
    services.openUrlInBrowser = [](const std::string&) {};
    services.appVersion = "0.1.0";
    services.urlScheme = kAppUrlScheme;
  }
  void openDatabase(LocalStorageService& storage, const std::optional<std::string>& userId) override {
    steps << QStringLiteral("database");
    AppStartup::openDatabase(storage, userId);
  }
  void showWindow(MainWindow&) override { steps << QStringLiteral("window"); }
  void showBooksProblem(BooksProblemWindow&) override { steps << QStringLiteral("problem"); }
  void openFolder(const std::filesystem::path& folder) override {
    steps << QStringLiteral("folder ") + QString::fromStdString(folder.string());
  }

 private:
  std::filesystem::path root_;
  QString instance_;
};

// A running copy listening on a thread of its own, since a hand-over waits for its answer.
class RunningCopy {
 public:
  explicit RunningCopy(const QString& name, SingleInstance::PeerCheck samePeer = SingleInstance::peerIsThisUser)
      : instance_(new SingleInstance(name, nullptr, std::move(samePeer))) {
    instance_->moveToThread(&thread_);
    QObject::connect(
        instance_, &SingleInstance::argumentsReceived, instance_,
        [this](const QStringList& arguments) {
          QMutexLocker locker(&lock_);
          received_ << arguments;
        },
        Qt::DirectConnection);
    QObject::connect(&thread_, &QThread::finished, instance_, &QObject::deleteLater);
    thread_.start();
    QMetaObject::invokeMethod(
        instance_, [this] { listening_ = instance_->listen(); }, Qt::BlockingQueuedConnection);
  }
  ~RunningCopy() {
    thread_.quit();
    thread_.wait();
  }

  bool listening() const { return listening_; }
  // Every argument handed over so far, in order.
  QStringList received() {
    QMutexLocker locker(&lock_);
    return received_;
  }

 private:
  QThread thread_;
  SingleInstance* instance_;
  bool listening_ = false;
  QMutex lock_;
  QStringList received_;
};

// What this process writes to standard error while it lives.
class CapturedStderr {
 public:
  CapturedStderr() {
    file_.open();
    std::fflush(stderr);
    saved_ = ::dup(STDERR_FILENO);
    ::dup2(file_.handle(), STDERR_FILENO);
  }
  ~CapturedStderr() { restore(); }
  QString text() {
    restore();
    file_.seek(0);
    return QString::fromLocal8Bit(file_.readAll());
  }

 private:
  void restore() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
    saved_ = -1;
  }
  QTemporaryFile file_;
  int saved_ = -1;
};

void writeFile(const std::filesystem::path& file, const std::string& text) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file) << text;
}

std::string bytesOf(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs one statement on the books with a connection of the test's own.
void runOnBooks(const std::filesystem::path& file, const char* sql) {
  sqlite3* handle = nullptr;
  QCOMPARE(sqlite3_open(file.c_str(), &handle), SQLITE_OK);
  QCOMPARE(sqlite3_exec(handle, sql, nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(handle);
}

// A home with a backend configured whose books a first start made; the start-ups of a test run
// against it.
class BooksHome {
 public:
  BooksHome() {
    writeFile(dir_.path() / "work" / ".env", "SUPABASE_URL=http://127.0.0.1:9\nSUPABASE_ANON_KEY=anon\n");
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString((dir_.path() / "data").string()));
    RecordingStartup first({QStringLiteral("quellix-ledger")}, dir_.path(), nextInstance());
    if (first.run() || !first.steps.contains(QStringLiteral("window"))) qFatal("the first start did not open the books");
    file_ = first.services().storage->booksFile(std::nullopt);
  }

  const std::filesystem::path& root() const { return dir_.path(); }
  const std::filesystem::path& books() const { return file_; }
  // Each start-up gets a socket of its own: these are copies that cannot see each other's.
  static QString nextInstance() {
    static int started = 0;
    return QStringLiteral("quellix-test-books-%1-%2").arg(QCoreApplication::applicationPid()).arg(++started);
  }

 private:
  testing::TempDir dir_;
  std::filesystem::path file_;
};

QString shownText(const AppStartup& startup, const char* name) {
  const BooksProblemWindow* window = startup.booksProblemWindow();
  if (window == nullptr) return QStringLiteral("(no books problem window)");
  const auto* label = window->findChild<QLabel*>(QString::fromLatin1(name));
  return label ? label->text() : QStringLiteral("(no label %1)").arg(QString::fromLatin1(name));
}

QString englishText(std::string_view (AppLocalizations::*text)() const) {
  const std::unique_ptr<AppLocalizations> en = lookupAppLocalizations("en");
  return QString::fromStdString(std::string(((*en).*text)()));
}

}  // namespace

// The cases hold the file's own helpers (in its unnamed namespace) in lambdas and tables of the test
// class, which GCC flags although the class is only ever used in this file.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wsubobject-linkage"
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
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString((dir.path() / "data").string()));
    const QString name = QStringLiteral("quellix-test-%1").arg(QCoreApplication::applicationPid());
    RunningCopy first(name);
    QVERIFY(first.listening());

    // Whatever answers on the socket under another account gets nothing, and this start goes on
    // on its own, leaving the running copy's socket alone.
    const QString link = QStringLiteral("quellix://pin-recovery?state=abc123");
    RecordingStartup wary({QStringLiteral("quellix-ledger"), link}, dir.path(), name);
    wary.peerIsAnotherUser = true;
    CapturedStderr waryErrors;
    QCOMPARE(wary.run(), std::optional<int>());
    QVERIFY2(waryErrors.text().contains(QStringLiteral("runs under another user")), qPrintable(waryErrors.text()));
    QVERIFY(wary.steps.contains(QStringLiteral("database")));
    QTest::qWait(50);
    QVERIFY(first.received().isEmpty());

    // This user's next start hands its link to the first copy and says so.
    RecordingStartup second({QStringLiteral("quellix-ledger"), link}, dir.path(), name);
    CapturedStderr secondErrors;
    QCOMPARE(second.run(), std::optional<int>(0));
    const QString said = secondErrors.text();
    QVERIFY2(said.split('\n').contains(
                 QStringLiteral("Quellix Ledger is already running; its window was brought to the front.")),
             qPrintable(said));
    QVERIFY(!second.steps.contains(QStringLiteral("database")));
    QTRY_COMPARE(first.received(), QStringList({link}));
  }

  void aRunningCopyKeepsItsSocket() {
    const QString name = QStringLiteral("quellix-test-d-%1").arg(QCoreApplication::applicationPid());
    RunningCopy first(name);
    QVERIFY(first.listening());
    {
      SingleInstance later(name);
      QVERIFY(!later.listen());
    }
    // Nor did the refused one remove the socket when it ended.
    QCOMPARE(SingleInstance::forwardToRunning(name, {QStringLiteral("a")}), SingleInstance::Forward::handedOver);
    QTRY_COMPARE(first.received(), QStringList({QStringLiteral("a")}));
  }

  void aSocketLeftByACrashedCopyIsTakenOver() {
    testing::TempDir dir;
    const QString name = QString::fromStdString((dir.path() / "quellix-ledger.sock").string());
    // Bound, then closed without removing the file: what a crash leaves.
    const int left = ::socket(AF_UNIX, SOCK_STREAM, 0);
    QVERIFY(left >= 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(name);
    std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));
    QCOMPARE(::bind(left, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    ::close(left);
    QVERIFY(QFileInfo::exists(name));
    QCOMPARE(SingleInstance::forwardToRunning(name, {QStringLiteral("a")}, 200), SingleInstance::Forward::noneRunning);

    RunningCopy first(name);
    QVERIFY(first.listening());
    QCOMPARE(SingleInstance::forwardToRunning(name, {QStringLiteral("b")}), SingleInstance::Forward::handedOver);
    QTRY_COMPARE(first.received(), QStringList({QStringLiteral("b")}));
  }

  void theRunningCopyTakesNothingFromAnotherUser() {
    const QString name = QStringLiteral("quellix-test-c-%1").arg(QCoreApplication::applicationPid());
    RunningCopy first(name, [](qintptr) { return false; });
    QVERIFY(first.listening());
    QVERIFY(SingleInstance::forwardToRunning(name, {QStringLiteral("quellix://recovery?token=t")}, 500) !=
            SingleInstance::Forward::handedOver);
    QVERIFY(first.received().isEmpty());
  }

  void theSocketGoesIntoAPrivateFolderOfThisUser() {
    testing::TempDir dir;
    const QString root = QString::fromStdString(dir.path().string());
    const QString runtime = root + QStringLiteral("/runtime");
    const QString temp = root + QStringLiteral("/tmp");
    QVERIFY(QDir().mkpath(runtime));
    QVERIFY(QDir().mkpath(temp));
    const QString own = temp + QStringLiteral("/quellix-ledger-%1").arg(static_cast<qulonglong>(::getuid()));

    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QCOMPARE(SingleInstance::locate(runtime, temp).serverName, runtime + QStringLiteral("/quellix-ledger.sock"));

    // A runtime folder others may enter, or none: a folder of our own in the temporary one, 0700.
    QFile::setPermissions(runtime, QFile::permissions(runtime) | QFile::ReadOther | QFile::ExeOther);
    for (const QString& runtimeDir : {runtime, QString()}) {
      QCOMPARE(SingleInstance::locate(runtimeDir, temp).serverName, own + QStringLiteral("/quellix-ledger.sock"));
    }
    QCOMPARE(QFileInfo(own).permissions() & (QFile::ReadOther | QFile::WriteOther | QFile::ExeOther | QFile::ReadGroup |
                                             QFile::WriteGroup | QFile::ExeGroup),
             QFile::Permissions());

    // That folder made open to all beforehand (as another account could), or replaced by a link:
    // no socket, and the reason.
    QFile::setPermissions(own, QFile::permissions(own) | QFile::WriteOther | QFile::ExeOther);
    SingleInstance::Location open = SingleInstance::locate(QString(), temp);
    QVERIFY(open.serverName.isEmpty());
    QVERIFY2(open.problem.contains(QStringLiteral("open to other users")), qPrintable(open.problem));
    QVERIFY(QDir(own).removeRecursively());
    QVERIFY(QFile::link(runtime, own));
    SingleInstance::Location linked = SingleInstance::locate(QString(), temp);
    QVERIFY(linked.serverName.isEmpty());
    QVERIFY2(linked.problem.contains(QStringLiteral("not a folder")), qPrintable(linked.problem));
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

  // Each cause the books cannot be opened for: the start shows the window with its sentence
  // instead of the program, and leaves the books' file as it was.
  void everyCauseTheBooksCannotOpenForHasItsWindow() {
    struct Case {
      const char* cause;
      std::string_view (AppLocalizations::*sentence)() const;
      std::function<std::shared_ptr<void>(const BooksHome&)> arrange;
    };
    const std::vector<Case> cases = {
        {"damaged", &AppLocalizations::booksDamaged,
         [](const BooksHome& home) {
           std::fstream out(home.books(), std::ios::binary | std::ios::in | std::ios::out);
           out.write(std::string(100, '\0').data(), 100);
           return std::shared_ptr<void>();
         }},
        {"newer", &AppLocalizations::booksNewerVersion,
         [](const BooksHome& home) {
           runOnBooks(home.books(), ("PRAGMA user_version = " + std::to_string(kBooksFormatVersion + 1)).c_str());
           return std::shared_ptr<void>();
         }},
        {"open elsewhere", &AppLocalizations::booksOpenInAnotherWindow,
         [](const BooksHome& home) {
           return std::static_pointer_cast<void>(std::make_shared<BooksLock>(home.books().parent_path(), ""));
         }},
        {"in use by another program", &AppLocalizations::booksInUseByAnotherProgram,
         [](const BooksHome& home) {
           // Another program holds a write transaction past the program's wait for it.
           sqlite3* other = nullptr;
           sqlite3_open(home.books().c_str(), &other);
           sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
           return std::shared_ptr<void>(other, [](void* handle) {
             sqlite3_exec(static_cast<sqlite3*>(handle), "ROLLBACK", nullptr, nullptr, nullptr);
             sqlite3_close(static_cast<sqlite3*>(handle));
           });
         }},
        {"disk full", &AppLocalizations::booksDiskFull,
         [](const BooksHome& home) {
           // Books of the format before this one: opening them must write, and the disk takes nothing.
           runOnBooks(home.books(), "PRAGMA user_version = 0");
           return std::static_pointer_cast<void>(
               std::make_shared<testing::BooksFaultVfs>(testing::BooksFaultVfs::Fault::fullDisk));
         }},
        {"folder read-only", &AppLocalizations::booksFolderReadOnly,
         [](const BooksHome&) {
           return std::static_pointer_cast<void>(
               std::make_shared<testing::BooksFaultVfs>(testing::BooksFaultVfs::Fault::readOnlyFolder));
         }},
        // A file the program may not write: the system opens it for reading only (an administrator
        // is let through by the system, so the fault stands in for it; the bits name the cause).
        {"file read-only", &AppLocalizations::booksFileReadOnly,
         [](const BooksHome& home) {
           const std::filesystem::path books = home.books();
           std::filesystem::permissions(books, std::filesystem::perms::owner_read);
           auto vfs = std::make_shared<testing::BooksFaultVfs>(testing::BooksFaultVfs::Fault::readOnlyFile);
           return std::shared_ptr<void>(vfs.get(), [vfs, books](void*) {
             std::filesystem::permissions(books, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
           });
         }},
        // A folder that takes no new files: SQLite cannot make the log, and says no more than that.
        {"folder takes no new files", &AppLocalizations::booksFolderReadOnly,
         [](const BooksHome& home) {
           const std::filesystem::path folder = home.books().parent_path();
           std::filesystem::permissions(folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
           auto vfs = std::make_shared<testing::BooksFaultVfs>(testing::BooksFaultVfs::Fault::logNotMade);
           return std::shared_ptr<void>(vfs.get(), [vfs, folder](void*) {
             std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
           });
         }},
    };
    for (const Case& c : cases) {
      BooksHome home;
      std::shared_ptr<void> cause = c.arrange(home);
      const std::string before = bytesOf(home.books());
      {
        RecordingStartup startup({QStringLiteral("quellix-ledger")}, home.root(), BooksHome::nextInstance());
        QCOMPARE(startup.run(), std::optional<int>());
        QVERIFY2(startup.steps.contains(QStringLiteral("problem")), c.cause);
        QVERIFY2(!startup.steps.contains(QStringLiteral("window")), c.cause);
        QCOMPARE(shownText(startup, "booksProblemSentence"), englishText(c.sentence));
        QVERIFY2(shownText(startup, "booksProblemWhere").contains(QString::fromStdString(home.books().string())),
                 c.cause);
      }
      cause.reset();
      QVERIFY2(bytesOf(home.books()) == before, c.cause);
    }
  }

  // Trying again once the cause is gone opens the program; the folder opens on request.
  void tryingAgainOpensTheBooksOnceTheCauseIsGone() {
    BooksHome home;
    auto held = std::make_unique<BooksLock>(home.books().parent_path(), "");
    RecordingStartup startup({QStringLiteral("quellix-ledger")}, home.root(), BooksHome::nextInstance());
    QCOMPARE(startup.run(), std::optional<int>());
    QVERIFY(startup.booksProblemWindow() != nullptr);
    auto press = [&](const char* name) {
      auto* button = startup.booksProblemWindow()->findChild<QPushButton*>(QString::fromLatin1(name));
      QVERIFY2(button != nullptr, name);
      button->click();
    };
    press("booksOpenFolder");
    QVERIFY(startup.steps.contains(QStringLiteral("folder ") + QString::fromStdString(home.books().parent_path().string())));
    // Still held: the same window again, which says so.
    const auto* stillThere = startup.booksProblemWindow()->findChild<QLabel*>(QStringLiteral("booksProblemStillThere"));
    QVERIFY(stillThere != nullptr && stillThere->isHidden());
    press("booksTryAgain");
    QTRY_COMPARE(startup.steps.count(QStringLiteral("problem")), qsizetype(2));
    QVERIFY(!startup.steps.contains(QStringLiteral("window")));
    stillThere = startup.booksProblemWindow()->findChild<QLabel*>(QStringLiteral("booksProblemStillThere"));
    QVERIFY(stillThere != nullptr && !stillThere->isHidden());
    QCOMPARE(stillThere->text(), englishText(&AppLocalizations::booksProblemStillThere));
    held.reset();
    press("booksTryAgain");
    QTRY_VERIFY(startup.steps.contains(QStringLiteral("window")));
    QVERIFY(startup.booksProblemWindow() == nullptr);
    QVERIFY(startup.window() != nullptr);
  }

  // A copy that cannot see the first one's socket (another runtime folder) finds the books held
  // and hands its link to the copy holding them, through the address written beside the books.
  void aCopyWithAnotherRuntimeFolderHandsOverToTheOneHoldingTheBooks() {
    BooksHome home;
    const QString firstSocket = BooksHome::nextInstance();
    RunningCopy first(firstSocket);
    QVERIFY(first.listening());
    BooksLock held(home.books().parent_path(), firstSocket.toStdString());
    const QString link = QStringLiteral("quellix://pin-recovery?state=abc123");
    RecordingStartup second({QStringLiteral("quellix-ledger"), link}, home.root(), BooksHome::nextInstance());
    QCOMPARE(second.run(), std::optional<int>(0));
    QVERIFY(!second.steps.contains(QStringLiteral("window")));
    QVERIFY(!second.steps.contains(QStringLiteral("problem")));
    QTRY_COMPARE(first.received(), QStringList({link}));
  }

  // The window as the person sees it, light and dark, and in Nepali.
  void theBooksProblemWindowInItsLooks() {
    const QByteArray folder = qgetenv("QUELLIX_SCREENSHOT_DIR");
    struct Look {
      const char* name;
      const char* theme;
      const char* language;
    };
    for (const Look look : {Look{"light", "light", "en"}, Look{"dark", "dark", "en"}, Look{"nepali", "light", "ne"}}) {
      BooksHome home;
      std::fstream(home.books(), std::ios::binary | std::ios::in | std::ios::out).write(std::string(100, '\0').data(), 100);
      const std::filesystem::path backups = home.books().parent_path().parent_path().parent_path() / "backups" /
                                            "unauthenticated";
      writeFile(backups / "auto_backup_2024-06-15T18-05-00.000.json", "{}");
      writeFile(backups / "auto_backup_2024-06-14T09-00-00.000.json", "{}");
      // Made a day apart, as their names say: the window lists them by when they were written.
      const auto now = std::filesystem::file_time_type::clock::now();
      std::filesystem::last_write_time(backups / "auto_backup_2024-06-15T18-05-00.000.json",
                                       now - std::chrono::hours(2));
      std::filesystem::last_write_time(backups / "auto_backup_2024-06-14T09-00-00.000.json",
                                       now - std::chrono::hours(35));
      RecordingStartup startup({QStringLiteral("quellix-ledger")}, home.root(), BooksHome::nextInstance());
      startup.preferences = {{"app_theme_mode", look.theme}, {"app_locale", look.language}};
      QCOMPARE(startup.run(), std::optional<int>());
      BooksProblemWindow* window = startup.booksProblemWindow();
      QVERIFY(window != nullptr);
      if (std::string(look.language) == "ne") {
        QCOMPARE(shownText(startup, "booksProblemSentence").toStdString(),
                 std::string(lookupAppLocalizations("ne")->booksDamaged()));
      }
      window->resize(720, 520);
      window->show();
      QVERIFY(QTest::qWaitForWindowExposed(window));
      if (folder.isEmpty()) continue;
      QDir().mkpath(QString::fromLocal8Bit(folder));
      window->grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/books_problem_window_") +
                          QString::fromLatin1(look.name) + QStringLiteral(".png"));
    }
  }

  // A restore says it is working while it runs; refused, its sentence stands in view, clear of the
  // list and the buttons, in both looks.
  void aRestoreShowsItsWorkAndItsRefusalInView() {
    const QByteArray folder = qgetenv("QUELLIX_SCREENSHOT_DIR");
    for (const char* theme : {"light", "dark"}) {
      BooksHome home;
      std::fstream(home.books(), std::ios::binary | std::ios::in | std::ios::out).write(std::string(100, '\0').data(), 100);
      const std::filesystem::path backups = home.books().parent_path().parent_path().parent_path() / "backups" /
                                            "unauthenticated";
      for (int i = 0; i < 5; ++i) {
        writeFile(backups / ("auto_backup_2024-06-1" + std::to_string(i) + "T09-00-00.000.json"), "{\"version\":1}");
      }
      RecordingStartup startup({QStringLiteral("quellix-ledger")}, home.root(), BooksHome::nextInstance());
      startup.preferences = {{"app_theme_mode", theme}, {"app_locale", "en"}};
      QCOMPARE(startup.run(), std::optional<int>());
      BooksProblemWindow* window = startup.booksProblemWindow();
      QVERIFY(window != nullptr);
      window->show();
      QVERIFY(QTest::qWaitForWindowExposed(window));

      window->findChild<QPushButton*>(QStringLiteral("booksRestore"))->click();
      const auto* busy = window->findChild<QWidget*>(QStringLiteral("booksRestoringBusy"));
      QVERIFY(busy != nullptr && busy->isVisible());
      QCOMPARE(window->findChild<QLabel*>(QStringLiteral("booksRestoring"))->text(),
               englishText(&AppLocalizations::booksRestoring));
      QVERIFY(!window->findChild<QPushButton*>(QStringLiteral("booksQuit"))->isEnabled());

      auto* scheduler = dynamic_cast<ManualScheduler*>(startup.services().scheduler.get());
      QVERIFY(scheduler != nullptr);
      const auto* refusal = window->findChild<QLabel*>(QStringLiteral("booksRestoreError"));
      for (int round = 0; round < 50 && !refusal->isVisible(); ++round) {
        scheduler->runPending();
        QCoreApplication::processEvents();
      }
      QVERIFY(refusal->isVisible());
      QVERIFY(!busy->isVisible());
      QVERIFY(refusal->text().startsWith(QStringLiteral("The backup could not be restored: ")));
      QCoreApplication::processEvents();

      // In the window's coordinates: the whole sentence inside what the content shows, its full
      // wrapped height, and no button over it.
      auto rectIn = [window](const QWidget* widget) { return rectInWindow(widget, window); };
      const auto* scroll = window->findChild<QScrollArea*>(QStringLiteral("quellBaseDialogScroll"));
      const QRect shown = rectIn(scroll->viewport());
      const QRect sentence = rectIn(refusal);
      QVERIFY2(shown.contains(sentence), qPrintable(QStringLiteral("%1,%2 %3x%4 outside %5,%6 %7x%8")
                                                        .arg(sentence.x()).arg(sentence.y()).arg(sentence.width())
                                                        .arg(sentence.height()).arg(shown.x()).arg(shown.y())
                                                        .arg(shown.width()).arg(shown.height())));
      QVERIFY(refusal->height() >= refusal->heightForWidth(refusal->width()));
      QVERIFY(window->rect().contains(sentence));
      for (const QPushButton* button : window->findChildren<QPushButton*>()) {
        QVERIFY2(!rectIn(button).intersects(sentence), qPrintable(button->objectName()));
      }
      const auto* list = window->findChild<QWidget*>(QStringLiteral("booksBackups"));
      QVERIFY(!rectIn(list).intersects(sentence));
      if (folder.isEmpty()) continue;
      QDir().mkpath(QString::fromLocal8Bit(folder));
      window->grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/books_problem_restore_refused_") +
                          QString::fromLatin1(theme) + QStringLiteral(".png"));
    }
  }

  void appLinksAmongArguments() {
    QCOMPARE(AppStartup::appLinksIn({QStringLiteral("--x"), QStringLiteral("quellix://recovery?token=a"),
                                     QStringLiteral("https://example.com")}),
             QStringList({QStringLiteral("quellix://recovery?token=a")}));
  }
};
#pragma GCC diagnostic pop

}  // namespace quellix::app

QTEST_MAIN(quellix::app::AppStartupTest)
#include "app_startup_test.moc"
