#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "core/platform/secure_store.h"

namespace quellix::app {

// Secrets in the desktop's keychain (the Secret Service on Linux), under one service name.
// QtKeychain answers asynchronously; each call waits for its answer in a local event loop that
// leaves user input queued, and gives up after `timeout`. Failures throw quellix::Error, whose
// message never holds a value.
class KeychainSecureStore final : public SecureStore {
 public:
  explicit KeychainSecureStore(std::string service = "Quellix Ledger",
                               std::chrono::milliseconds timeout = std::chrono::seconds(10));

  // Whether a keychain service answers at all: a read of an unused key that comes back found or
  // not found. No service, a refusal or silence within `timeout` mean no.
  static bool isReachable(const std::string& service, std::chrono::milliseconds timeout);

  std::optional<std::string> read(const std::string& key) override;
  void write(const std::string& key, const std::string& value) override;
  void remove(const std::string& key) override;

 private:
  std::string service_;
  std::chrono::milliseconds timeout_;
};

}  // namespace quellix::app
