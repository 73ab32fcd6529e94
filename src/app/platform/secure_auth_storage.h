#pragma once

#include <memory>
#include <optional>
#include <string>

#include "core/backend/auth_storage.h"
#include "core/platform/secure_store.h"

namespace quellix::app {

// Keeps the backend session and the pending sign-in verifier in the secure store, so a signed-in
// owner stays signed in across restarts without the tokens lying in a plain file.
class SecureAuthStorage final : public AuthStorage {
 public:
  explicit SecureAuthStorage(std::shared_ptr<SecureStore> store) : store_(std::move(store)) {}

  std::optional<std::string> read(const std::string& key) override { return store_->read(prefixed(key)); }
  void write(const std::string& key, const std::string& value) override { store_->write(prefixed(key), value); }
  void remove(const std::string& key) override { store_->remove(prefixed(key)); }

 private:
  static std::string prefixed(const std::string& key) { return "backend_auth_" + key; }

  std::shared_ptr<SecureStore> store_;
};

}  // namespace quellix::app
