#include "app/platform/platform_secure_store.h"

#include <string>
#include <utility>

#include "app/platform/keychain_secure_store.h"
#include "core/platform/file_secure_store.h"
#include "core/platform/posix_file_system.h"
#include "core/storage/backup_crypto.h"
#include "core/util/error.h"
#include "core/util/logger.h"

namespace quellix::app {

namespace {

constexpr const char* kKeychainService = "Quellix Ledger";

// Two backup keys mean backups may exist under each: the file's joins the keychain's earlier keys,
// with which those backups still open. False for any other secret, and for a value that holds no
// key (the file then keeps it).
bool keptAsEarlierBackupKeys(const std::string& key, const std::string& value, SecureStore& keychain) {
  if (key != kBackupKeyName && key != kEarlierBackupKeysName) return false;
  if (!keepEarlierBackupKeys(keychain, value)) return false;
  Logger::warning(
      "Secure store: the keychain and the private file held different backup keys; both are kept, "
      "so backups made with either still open.");
  return true;
}

// FileSecureStore borrows its file system; this keeps the file system alive beside it.
class OwnedFileSecureStore final : public SecureStore {
 public:
  OwnedFileSecureStore(std::shared_ptr<FileSystem> files, std::filesystem::path file)
      : files_(std::move(files)), store_(*files_, std::move(file)) {}
  std::optional<std::string> read(const std::string& key) override { return store_.read(key); }
  void write(const std::string& key, const std::string& value) override { store_.write(key, value); }
  void remove(const std::string& key) override { store_.remove(key); }

 private:
  std::shared_ptr<FileSystem> files_;
  FileSecureStore store_;
};

// Secrets kept in the file while no keychain answered go over to the keychain once, so that the
// session, a pending sign-in and above all the backup key (without which earlier backups no
// longer open) are found there. A secret the keychain already holds with another value is not
// overwritten: the file then stays, so that nothing is lost. Backup keys are the exception: two
// keys mean backups may exist under each, so the file's joins the keychain's earlier keys, with
// which those backups still open.
void moveFileSecretsToKeychain(FileSystem& files, const std::filesystem::path& file, SecureStore& keychain) {
  if (!files.readFileIfExists(file)) return;
  FileSecureStore fileStore(files, file);
  if (fileStore.wasDamaged()) {
    Logger::warning("Secure store: the private file could not be read; it is left where it is.");
    return;
  }
  size_t kept = 0;
  for (const std::string& key : fileStore.keys()) {
    const std::optional<std::string> value = fileStore.read(key);
    if (!value) continue;
    const std::optional<std::string> existing = keychain.read(key);
    if (!existing) {
      keychain.write(key, *value);
      if (keychain.read(key) != value) throw Error("The system keychain did not keep a secret written to it.");
    } else if (*existing != *value && !keptAsEarlierBackupKeys(key, *value, keychain)) {
      ++kept;
      continue;
    }
    fileStore.remove(key);
  }
  if (kept > 0) {
    Logger::warning("Secure store: " + std::to_string(kept) +
                    " secret(s) differ between the private file and the keychain; the file keeps them.");
    return;
  }
  files.removeFile(file);
  Logger::info("Secure store: the secrets of the private file moved to the system keychain.");
}

}  // namespace

PlatformSecureStore::Options PlatformSecureStore::defaults(std::filesystem::path fallbackFile) {
  Options options;
  options.keychainReachable = [] { return KeychainSecureStore::isReachable(kKeychainService, std::chrono::seconds(5)); };
  options.makeKeychain = [] { return std::make_shared<KeychainSecureStore>(kKeychainService); };
  options.files = std::make_shared<PosixFileSystem>();
  options.fallbackFile = std::move(fallbackFile);
  return options;
}

PlatformSecureStore::Choice PlatformSecureStore::open(Options options) {
  if (options.keychainReachable && options.makeKeychain && options.keychainReachable()) {
    Logger::info("Secure store: the system keychain (Secret Service).");
    std::shared_ptr<SecureStore> keychain = options.makeKeychain();
    if (!options.files) options.files = std::make_shared<PosixFileSystem>();
    try {
      moveFileSecretsToKeychain(*options.files, options.fallbackFile, *keychain);
    } catch (const std::exception& error) {
      // The file stays whole; the move is tried again at the next start.
      Logger::warning(std::string("Secure store: the private file's secrets could not move to the keychain: ") +
                      error.what());
    }
    return {keychain, Kind::keychain};
  }
  Logger::info("Secure store: no system keychain answered; using the private file " +
               options.fallbackFile.string() + ".");
  if (!options.files) options.files = std::make_shared<PosixFileSystem>();
  return {std::make_shared<OwnedFileSecureStore>(options.files, options.fallbackFile), Kind::file};
}

}  // namespace quellix::app
