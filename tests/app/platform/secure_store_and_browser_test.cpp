/*
 * Checks which store receives the app's secrets and which addresses may leave for the browser. The
 * store tests inject a reachability probe, a keychain factory, a file system and a fallback path
 * into PlatformSecureStore::open, with a MemorySecureStore in the keychain's place. The order of
 * opens matters: secrets are written while the probe says no, then the store is opened again with
 * the probe saying yes, and the keychain's contents and the file's presence show what moved. A log
 * sink set around every test lets them check that secret values stay out of the log.
 */
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/platform/desktop_browser.h"
#include "app/platform/keychain_secure_store.h"
#include "app/platform/platform_secure_store.h"
#include "core/platform/memory_secure_store.h"
#include "core/platform/posix_file_system.h"
#include "core/storage/backup_crypto.h"
#include "core/util/logger.h"

namespace quellix::app {

// Receives the addresses that would otherwise go to the desktop. QDesktopServices calls the
// handler by its method name, so `open` has to stay a slot taking a QUrl.
class UrlCatcher : public QObject {
  Q_OBJECT
 public:
  std::vector<QUrl> opened;
 public slots:
  void open(const QUrl& url) { opened.push_back(url); }
};

class SecureStoreAndBrowserTest : public QObject {
  Q_OBJECT

 private:
  std::vector<std::string> log_;

 private slots:
  void init() {
    log_.clear();
    Logger::setEnabled(true);
    // The sink is given a view of the line, so the text is copied into log_ to outlast the call.
    Logger::setSink([this](Logger::Level, std::string_view line) { log_.emplace_back(line); });
  }
  void cleanup() {
    // An empty sink drops the lambda that holds `this`, so later log lines cannot reach this
    // object.
    Logger::setSink({});
    Logger::setEnabled(false);
  }

  void noKeychainFallsBackToThePrivateFileAndSaysSoOnce() {
    QTemporaryDir dir;
    const std::filesystem::path file = std::filesystem::path(dir.path().toStdString()) / "secure.json";
    bool keychainMade = false;
    PlatformSecureStore::Options options;
    options.keychainReachable = [] { return false; };
    // The factory records that it ran: with the probe saying no, the keychain must not even be
    // constructed.
    options.makeKeychain = [&]() -> std::shared_ptr<SecureStore> {
      keychainMade = true;
      return std::make_shared<MemorySecureStore>();
    };
    options.files = std::make_shared<PosixFileSystem>();
    options.fallbackFile = file;

    auto choice = PlatformSecureStore::open(options);
    QVERIFY(choice.kind == PlatformSecureStore::Kind::file);
    QVERIFY(!keychainMade);
    options = {};  // the store keeps its own file system alive
    choice.store->write("backup_key", "s3cr3t-value");
    QCOMPARE(choice.store->read("backup_key"), std::optional<std::string>("s3cr3t-value"));
    QVERIFY(std::filesystem::exists(file));
    // Masking with perms::all leaves just the permission bits. They must equal 0600: the owner
    // reads and writes, and group and others get nothing.
    QCOMPARE(std::filesystem::status(file).permissions() & std::filesystem::perms::all,
             std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    choice.store->remove("backup_key");
    QCOMPARE(choice.store->read("backup_key"), std::nullopt);

    // One line in total, so the choice of store is logged once and the write, reads and remove
    // after it add nothing.
    QCOMPARE(log_.size(), size_t{1});
    QVERIFY(log_[0].find("file") != std::string::npos);
    for (const auto& line : log_) QVERIFY(line.find("s3cr3t") == std::string::npos);
  }

  void aReachableKeychainIsUsed() {
    auto keychain = std::make_shared<MemorySecureStore>();
    PlatformSecureStore::Options options;
    options.keychainReachable = [] { return true; };
    options.makeKeychain = [&]() -> std::shared_ptr<SecureStore> { return keychain; };
    // No file system is set here and the path's folder does not exist, so the keychain has to be
    // chosen without help from the file side.
    options.fallbackFile = "/nonexistent/secure.json";
    const auto choice = PlatformSecureStore::open(options);
    QVERIFY(choice.kind == PlatformSecureStore::Kind::keychain);
    // Comparing pointers proves that the caller gets the very object the factory returned, not a
    // wrapper or a copy.
    QCOMPARE(choice.store.get(), static_cast<SecureStore*>(keychain.get()));
    QCOMPARE(log_.size(), size_t{1});
    QVERIFY(log_[0].find("keychain") != std::string::npos);
  }

  void secretsOfTheFileMoveToAKeychainThatBecameReachable() {
    QTemporaryDir dir;
    const std::filesystem::path file = std::filesystem::path(dir.path().toStdString()) / "secure.json";
    auto files = std::make_shared<PosixFileSystem>();
    bool reachable = false;
    auto keychain = std::make_shared<MemorySecureStore>();
    PlatformSecureStore::Options options;
    // Both lambdas capture by reference, so changing `reachable` or replacing `keychain` later
    // takes effect at the next open with the same options.
    options.keychainReachable = [&] { return reachable; };
    options.makeKeychain = [&]() -> std::shared_ptr<SecureStore> { return keychain; };
    options.files = files;
    options.fallbackFile = file;
    {
      auto offline = PlatformSecureStore::open(options);
      offline.store->write("backup_key", "key-of-old-backups");
      offline.store->write("session", "session-json");
    }

    // A keychain that already holds another value keeps it, and the file keeps its own.
    keychain->write("session", "newer-session");
    reachable = true;
    // backup_key is missing from the keychain and is copied in. session differs ("newer-session"
    // against "session-json"), so the file must stay or its value would be lost.
    auto conflicted = PlatformSecureStore::open(options);
    QCOMPARE(keychain->read("backup_key"), std::optional<std::string>("key-of-old-backups"));
    QCOMPARE(keychain->read("session"), std::optional<std::string>("newer-session"));
    QVERIFY(std::filesystem::exists(file));

    // With the conflicting value gone, the next open can copy "session-json" as well, and the
    // emptied-out file is then deleted.
    keychain->remove("session");
    auto moved = PlatformSecureStore::open(options);
    QVERIFY(moved.kind == PlatformSecureStore::Kind::keychain);
    QCOMPARE(keychain->read("backup_key"), std::optional<std::string>("key-of-old-backups"));
    QCOMPARE(keychain->read("session"), std::optional<std::string>("session-json"));
    QVERIFY(!std::filesystem::exists(file));

    // A keychain that refuses writes leaves the file whole for the next start.
    reachable = false;
    // The move above deleted the file, so it is made again by a write while the probe says no.
    PlatformSecureStore::open(options).store->write("backup_key", "key-of-old-backups");
    keychain = std::make_shared<MemorySecureStore>();
    keychain->setFailWrites(true);
    reachable = true;
    PlatformSecureStore::open(options);
    QVERIFY(std::filesystem::exists(file));
    for (const auto& line : log_) QVERIFY(line.find("key-of-old-backups") == std::string::npos);
  }

  // The keychain held a backup key from an earlier session while the file got its own: backups
  // made under either key still open, and the file's key is not lost when the file goes.
  void backupsUnderEitherKeyOpenWhenTheKeychainAndTheFileDisagree() {
    QTemporaryDir dir;
    const std::filesystem::path file = std::filesystem::path(dir.path().toStdString()) / "secure.json";
    bool reachable = false;
    auto keychain = std::make_shared<MemorySecureStore>();
    PlatformSecureStore::Options options;
    options.keychainReachable = [&] { return reachable; };
    options.makeKeychain = [&]() -> std::shared_ptr<SecureStore> { return keychain; };
    options.files = std::make_shared<PosixFileSystem>();
    options.fallbackFile = file;
    const Json document = parseJson(R"({"version":1,"exportedForUserId":"u1","organizations":[]})");
    // Building a wrapper straight on the keychain leaves a key there under kBackupKeyName, which
    // the next line reads for later comparison.
    const Json underKeychainKey = buildEncryptedBackupWrapper(*keychain, document);
    const std::string keychainKey = *keychain->read(kBackupKeyName);
    Json underFileKey;
    {
      auto offline = PlatformSecureStore::open(options);
      QVERIFY(offline.kind == PlatformSecureStore::Kind::file);
      // Built on the file store, which knows nothing of the keychain's key, so this wrapper
      // depends on a second key.
      underFileKey = buildEncryptedBackupWrapper(*offline.store, document);
    }

    reachable = true;
    // The first start moves the file's key and deletes the file. The second has no file to read,
    // so it shows that the moved key was really kept in the keychain.
    for (int start = 0; start < 2; ++start) {
      auto choice = PlatformSecureStore::open(options);
      QVERIFY(choice.kind == PlatformSecureStore::Kind::keychain);
      QVERIFY(decryptBackupWrapper(*choice.store, underFileKey) == document);
      QVERIFY(decryptBackupWrapper(*choice.store, underKeychainKey) == document);
      QVERIFY(decryptBackupWrapper(*choice.store, buildEncryptedBackupWrapper(*choice.store, document)) == document);
      // The keychain's own key stays the main one; the file's key must not overwrite it.
      QCOMPARE(keychain->read(kBackupKeyName), std::optional<std::string>(keychainKey));
      // Nothing else differed, so the file has nothing left to keep.
      QVERIFY(!std::filesystem::exists(file));
    }
    for (const auto& line : log_) QVERIFY(line.find(keychainKey) == std::string::npos);
  }

  void aKeychainServiceThatCannotBeReachedIsReportedQuickly() {
    // No session bus at this address: the probe must answer no, not hang or crash.
    const QByteArray saved = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/quellix-test-bus");
    QElapsedTimer timer;
    timer.start();
    QVERIFY(!KeychainSecureStore::isReachable("Quellix Ledger Test", std::chrono::seconds(3)));
    // The probe is given 3 s, and the extra 500 ms allows for overhead. A probe that ignored its
    // limit would fail here.
    QVERIFY(timer.elapsed() < 3500);
    // A null array means the variable was unset before, so it is removed again instead of being
    // left as an empty value.
    if (saved.isNull()) qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    else qputenv("DBUS_SESSION_BUS_ADDRESS", saved);
  }

  void browserOpensOnlyWebAddresses() {
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &catcher, "open");
    // `file` is caught too: if a file address were let through, it would show up in `opened`
    // instead of starting a program.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");

    openUrlInBrowser("https://example.org/auth/v1/authorize?provider=google&x=1");
    openUrlInBrowser("http://127.0.0.1:54321/auth");
    // Other schemes, a script, empty text, https without a host and a bare path must all throw.
    for (const char* refused : {"file:///etc/passwd", "javascript:alert(1)", "", "https://", "ssh://host/x",
                                "/usr/bin/xterm"}) {
      QVERIFY_THROWS_EXCEPTION(std::exception, openUrlInBrowser(refused));
    }
    // Two entries, the accepted addresses, so none of the refused ones reached a handler before
    // its exception.
    QCOMPARE(catcher.opened.size(), size_t{2});
    QCOMPARE(catcher.opened[0].host(), QStringLiteral("example.org"));
    QCOMPARE(catcher.opened[1].port(), 54321);

    // The handlers point at a catcher on the stack, so they are removed before it goes out of
    // scope.
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
  }
};

}  // namespace quellix::app

QTEST_MAIN(quellix::app::SecureStoreAndBrowserTest)
#include "secure_store_and_browser_test.moc"
