#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "core/crypto/base64.h"
#include "core/crypto/pbkdf2.h"
#include "core/identity/user_profile_store.h"

namespace quellix::testing {

// Profiles kept in memory, in id order as the database returns them.
class MemoryUserProfileStore final : public UserProfileStore {
 public:
  std::optional<UserProfile> getUserProfile(const std::string& userId) const override {
    for (const auto& [id, profile] : profiles_) {
      if (profile.userId == userId) return profile;
    }
    return std::nullopt;
  }
  std::optional<UserProfile> getFirstUserProfile() const override {
    if (profiles_.empty()) return std::nullopt;
    return profiles_.begin()->second;
  }
  void saveUserProfile(UserProfile& profile) override {
    if (profile.id <= 0) profile.id = nextId_++;
    profiles_[profile.id] = profile;
    ++saves;
  }
  bool isSetupComplete() const override { return setupComplete; }
  std::optional<std::string> openedForUserId() const override { return openedFor; }

  size_t size() const { return profiles_.size(); }

  bool setupComplete = true;
  // None: the shared books of nobody, as at a start without a session.
  std::optional<std::string> openedFor;
  int saves = 0;

 private:
  std::map<int64_t, UserProfile> profiles_;
  int64_t nextId_ = 1;
};

// A hash text in the stored form with a single iteration, so tests that check many wrong
// secrets stay fast; the checker uses the count the text names.
inline std::string cheapHash(const std::string& prefix, const std::string& secret) {
  const crypto::Bytes salt = crypto::toBytes("0123456789abcdef");
  const crypto::Bytes key = crypto::pbkdf2HmacSha256(crypto::asBytes(secret), salt, 1, 32);
  return prefix + "$1$" + crypto::base64UrlEncode(salt, true) + "$" + crypto::base64UrlEncode(key, true);
}
inline std::string cheapPinHash(const std::string& pin) { return cheapHash("pin.pbkdf2-sha256", pin); }
inline std::string cheapRecoveryHash(const std::string& normalizedCode) {
  return cheapHash("rc.pbkdf2-sha256", normalizedCode);
}

}  // namespace quellix::testing
