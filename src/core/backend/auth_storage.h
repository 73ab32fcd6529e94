#pragma once

#include <optional>
#include <string>

namespace quellix {

// Where the authentication client keeps what must survive a restart: the session and the
// pending PKCE code verifier. The program backs it with its secure store.
class AuthStorage {
 public:
  virtual ~AuthStorage() = default;
  virtual std::optional<std::string> read(const std::string& key) = 0;
  virtual void write(const std::string& key, const std::string& value) = 0;
  virtual void remove(const std::string& key) = 0;
};

}  // namespace quellix
