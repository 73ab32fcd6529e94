#include "app/platform/platform_secure_store.h"

#include <utility>

#include "app/platform/keychain_secure_store.h"
#include "core/platform/file_secure_store.h"
#include "core/platform/posix_file_system.h"
#include "core/util/logger.h"

namespace quellix::app {

namespace {

constexpr const char* kKeychainService = "Quellix Ledger";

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
    return {options.makeKeychain(), Kind::keychain};
  }
  Logger::info("Secure store: no system keychain answered; using the private file " +
               options.fallbackFile.string() + ".");
  if (!options.files) options.files = std::make_shared<PosixFileSystem>();
  return {std::make_shared<OwnedFileSecureStore>(options.files, options.fallbackFile), Kind::file};
}

}  // namespace quellix::app
