#pragma once

#include <filesystem>
#include <functional>
#include <memory>

#include "core/platform/file_system.h"
#include "core/platform/secure_store.h"

namespace quellix::app {

// The program's secure store: the desktop keychain when one answers, otherwise the private file
// beside the settings. Which one is used is logged once (never a secret).
class PlatformSecureStore {
 public:
  enum class Kind { keychain, file };

  struct Choice {
    std::shared_ptr<SecureStore> store;
    Kind kind = Kind::file;
  };

  struct Options {
    // Asks whether the keychain answers; tests replace it.
    std::function<bool()> keychainReachable;
    // Makes the keychain store once it answered; tests replace it.
    std::function<std::shared_ptr<SecureStore>()> makeKeychain;
    std::shared_ptr<FileSystem> files;
    std::filesystem::path fallbackFile;
  };

  // Options for the real keychain under the program's service name, and the real file system.
  static Options defaults(std::filesystem::path fallbackFile);
  static Choice open(Options options);
};

}  // namespace quellix::app
