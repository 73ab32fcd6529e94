#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "core/util/clock.h"
#include "core/util/date_time.h"

namespace quellix {

// Ties a returning PIN-recovery link to the request this program made: one pending state,
// in memory only, accepted at most once and only until it expires. A wrong or missing state
// also cancels the pending one, so a guessed link cannot be retried. Safe to call from the
// loopback listener's thread.
class PendingEmailRecoveryCsrf {
 public:
  static constexpr int64_t kLifetimeSeconds = 900;
  static constexpr size_t kStateLength = 32;

  explicit PendingEmailRecoveryCsrf(std::shared_ptr<const Clock> clock);

  // 32 symbols of A–Z, a–z and 0–9, each drawn from the secure random source.
  static std::string generateState();

  // Makes `state` the pending one, replacing any other, until now + 15 minutes.
  void arm(const std::string& state);
  // True only for the pending state before its expiry; ends any pending recovery either way.
  bool verifyAndConsume(const std::optional<std::string>& state);
  // The loopback listener's check, which anyone on this computer can reach: true and consumed for
  // the pending state before its expiry; a missing or different state is refused without touching
  // the pending one, so a forged request cannot cancel the real link's return. An expired state
  // is forgotten.
  bool consumeIfMatches(const std::optional<std::string>& state);
  // Forgets the pending state (a request that failed to send).
  void clear();
  bool isPending() const;

  // A returning link passed the state check and its account is signed in: the reset-PIN screen
  // may open once in its e-mail-link mode. Kept in memory only, so it never outlives this run.
  void markLinkVerified();
  // True once after markLinkVerified, false until it is called again.
  bool takeVerifiedLink();

 private:
  std::shared_ptr<const Clock> clock_;
  mutable std::mutex mutex_;
  std::optional<std::string> state_;
  std::optional<DateTime> expiresAt_;
  bool linkVerified_ = false;
};

}  // namespace quellix
