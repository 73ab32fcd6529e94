/*
 * Counts failed PIN attempts per holder and turns too many of them into a timed lockout. Each
 * holder has two entries in the secure store, a failure count and a lockout end in epoch
 * milliseconds, both as decimal text. Every query reads them afresh, so the store alone holds the
 * state.
 */
#include "core/identity/pin_attempt_guard.h"

#include <charconv>
#include <string_view>
#include <utility>

#include "core/platform/secure_store.h"

namespace quellix {

PinAttemptGuard::PinAttemptGuard(SecureStore& store, const Clock& clock, std::string failPrefix, std::string lockPrefix)
    : store_(store), clock_(clock), failPrefix_(std::move(failPrefix)), lockPrefix_(std::move(lockPrefix)) {}

bool PinAttemptGuard::isLockedOut(const std::string& holder) const {
  const auto until = readInt(lockPrefix_ + holder);
  return until && nowMillis() < *until;
}

void PinAttemptGuard::recordFailure(const std::string& holder) {
  const int64_t failures = readInt(failPrefix_ + holder).value_or(0) + 1;
  if (failures < kMaxAttempts) {
    store_.write(failPrefix_ + holder, std::to_string(failures));
    return;
  }
  const int64_t until = nowMillis() + std::chrono::duration_cast<std::chrono::milliseconds>(kLockout).count();
  // The lock is written before the count is removed, so an interruption between the two still
  // leaves the holder locked out. With the count gone, counting starts from zero after the
  // lockout.
  store_.write(lockPrefix_ + holder, std::to_string(until));
  store_.remove(failPrefix_ + holder);
}

void PinAttemptGuard::clear(const std::string& holder) {
  store_.remove(failPrefix_ + holder);
  store_.remove(lockPrefix_ + holder);
}

std::optional<int> PinAttemptGuard::attemptsRemaining(const std::string& holder) const {
  if (isLockedOut(holder)) return std::nullopt;
  const int64_t failures = readInt(failPrefix_ + holder).value_or(0);
  // recordFailure stores only counts below kMaxAttempts; two stored failures give kMaxAttempts -
  // 2.
  return static_cast<int>(kMaxAttempts - failures);
}

std::optional<std::chrono::milliseconds> PinAttemptGuard::lockoutRemaining(const std::string& holder) const {
  const auto until = readInt(lockPrefix_ + holder);
  if (!until) return std::nullopt;
  const int64_t left = *until - nowMillis();
  // At the exact end `left` is 0 and no lockout is reported, in agreement with isLockedOut.
  if (left <= 0) return std::nullopt;
  return std::chrono::milliseconds(left);
}

std::optional<int64_t> PinAttemptGuard::readInt(const std::string& key) const {
  const auto text = store_.read(key);
  if (!text || text->empty()) return std::nullopt;
  std::string_view digits = *text;
  // std::from_chars accepts a leading minus but not a plus.
  if (digits.front() == '+') digits.remove_prefix(1);
  int64_t value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // The whole text must be one number that fits: "12x", a lone "+" and an overflowing value all
  // read as no entry.
  if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

int64_t PinAttemptGuard::nowMillis() const { return clock_.now().millisecondsSinceEpoch(); }

}  // namespace quellix
