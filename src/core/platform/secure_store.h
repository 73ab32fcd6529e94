#pragma once

#include <optional>
#include <string>

namespace quellix {

// Secrets by key: the backup key, PIN failure counters and lock-out times, the sign-in session.
// Synchronous; failures throw quellix::Error. Implementations never log keys' values.
class SecureStore {
 public:
  virtual ~SecureStore() = default;
  // None when the key is absent.
  virtual std::optional<std::string> read(const std::string& key) = 0;
  virtual void write(const std::string& key, const std::string& value) = 0;
  // Removing an absent key does nothing.
  virtual void remove(const std::string& key) = 0;
};

}  // namespace quellix
