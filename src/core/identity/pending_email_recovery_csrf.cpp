/*
 * Creates random states for recovery links and keeps at most one waiting, until a check uses it up
 * or drops it, or clear() removes it. The state and its expiry are set and reset together under
 * one mutex. The verified-link flag shares that mutex but changes independently of the state.
 */
#include "core/identity/pending_email_recovery_csrf.h"

#include <string_view>
#include <utility>

#include "core/crypto/constant_time.h"
#include "core/crypto/random.h"

namespace quellix {

namespace {

constexpr std::string_view kSymbols = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

}  // namespace

PendingEmailRecoveryCsrf::PendingEmailRecoveryCsrf(std::shared_ptr<const Clock> clock) : clock_(std::move(clock)) {}

std::string PendingEmailRecoveryCsrf::generateState() {
  // Bytes at or above the largest multiple of 62 are redrawn, so every symbol is equally likely.
  constexpr unsigned kLimit = 256 - 256 % kSymbols.size();
  std::string state;
  state.reserve(kStateLength);
  while (state.size() < kStateLength) {
    for (uint8_t byte : crypto::randomBytes(kStateLength)) {
      // 256 % 62 is 8, so the limit is 248, four full rounds of the symbols: byte 247 gives '9',
      // while 250 is skipped. Skips can leave a batch short, and the outer loop then draws
      // another.
      if (byte >= kLimit) continue;
      state.push_back(kSymbols[byte % kSymbols.size()]);
      if (state.size() == kStateLength) break;
    }
  }
  return state;
}

void PendingEmailRecoveryCsrf::arm(const std::string& state) {
  DateTime expiry = clock_->now().addSeconds(kLifetimeSeconds);
  std::lock_guard lock(mutex_);
  state_ = state;
  expiresAt_ = expiry;
}

bool PendingEmailRecoveryCsrf::verifyAndConsume(const std::optional<std::string>& state) {
  int64_t now = clock_->now().microsecondsSinceEpoch();
  std::lock_guard lock(mutex_);
  if (!state_ || !expiresAt_) return false;
  bool accepted = now <= expiresAt_->microsecondsSinceEpoch() && state &&
                  crypto::constantTimeEquals(std::string_view(*state), std::string_view(*state_));
  state_.reset();
  expiresAt_.reset();
  return accepted;
}

bool PendingEmailRecoveryCsrf::consumeIfMatches(const std::optional<std::string>& state) {
  int64_t now = clock_->now().microsecondsSinceEpoch();
  std::lock_guard lock(mutex_);
  if (!state_ || !expiresAt_) return false;
  // The expiry instant itself still counts as in time; only a later clock reading drops the state.
  if (now > expiresAt_->microsecondsSinceEpoch()) {
    state_.reset();
    expiresAt_.reset();
    return false;
  }
  if (!state || !crypto::constantTimeEquals(std::string_view(*state), std::string_view(*state_))) return false;
  state_.reset();
  expiresAt_.reset();
  return true;
}

void PendingEmailRecoveryCsrf::clear() {
  std::lock_guard lock(mutex_);
  state_.reset();
  expiresAt_.reset();
}

// Does not look at the clock: a state past its expiry counts as pending until a check or clear()
// removes it.
bool PendingEmailRecoveryCsrf::isPending() const {
  std::lock_guard lock(mutex_);
  return state_.has_value();
}

void PendingEmailRecoveryCsrf::markLinkVerified() {
  std::lock_guard lock(mutex_);
  linkVerified_ = true;
}

bool PendingEmailRecoveryCsrf::takeVerifiedLink() {
  std::lock_guard lock(mutex_);
  // Reads and lowers the flag in one step under the lock, so two callers cannot both get true.
  return std::exchange(linkVerified_, false);
}

}  // namespace quellix
