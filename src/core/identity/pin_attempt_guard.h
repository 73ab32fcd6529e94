#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "core/util/clock.h"

namespace quellix {

class SecureStore;

// Counts wrong PINs per holder and locks PIN entry for a while after too many, so a PIN cannot
// be found by trying them all. The counter and the lock-out live in the secure store, so a
// restart does not reset them.
class PinAttemptGuard {
 public:
  static constexpr int kMaxAttempts = 10;
  static constexpr std::chrono::seconds kLockout{900};

  // Keys are `failPrefix` or `lockPrefix` followed by the holder's id.
  PinAttemptGuard(SecureStore& store, const Clock& clock, std::string failPrefix, std::string lockPrefix);

  bool isLockedOut(const std::string& holder) const;
  // The tenth failure in a row starts the lock-out and restarts the count.
  void recordFailure(const std::string& holder);
  void clear(const std::string& holder);
  // None while locked out.
  std::optional<int> attemptsRemaining(const std::string& holder) const;
  std::optional<std::chrono::milliseconds> lockoutRemaining(const std::string& holder) const;

 private:
  std::optional<int64_t> readInt(const std::string& key) const;
  int64_t nowMillis() const;

  SecureStore& store_;
  const Clock& clock_;
  std::string failPrefix_;
  std::string lockPrefix_;
};

}  // namespace quellix
