#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/db/database.h"
#include "core/identity/new_team_member.h"
#include "core/identity/pin_attempt_guard.h"
#include "core/model/team_member.h"
#include "core/util/clock.h"
#include "core/util/subscription.h"

namespace quellix {

class SecureStore;

// The only reader and writer of TeamMember records: local logins of an organisation, each
// with a role and a personal PIN. Members are never removed, only deactivated, and every list
// holds active members only. Each write is one transaction storing the whole record.
class TeamMemberService {
 public:
  static constexpr size_t kMinPinLength = 4;

  // `database` and `clock` must outlive the service (the database service keeps both). Wrong PINs
  // are counted per member in `guardStore`, so a lock-out outlasts a restart; without one they are
  // counted in memory only.
  TeamMemberService(db::Database& database, const Clock& clock, std::shared_ptr<SecureStore> guardStore = nullptr);

  // A fresh salted hash text of the PIN, the form the owner's PIN is stored in. Rows written
  // earlier hold the unsalted SHA-256 form; a right PIN replaces it (see validatePin).
  static std::string hashTeamPin(const std::string& pin);

  // The organisation's active members, sorted by name.
  std::vector<TeamMember> getTeamMembers(const std::string& organizationId) const;
  // Tells `onList` that list at once, then again after every change of a matching row
  // (a member added, renamed, deactivated or moved to another organisation).
  Subscription watchTeamMembers(const std::string& organizationId,
                                std::function<void(std::vector<TeamMember>)> onList) const;
  std::optional<TeamMember> getTeamMemberById(int64_t id) const;
  std::optional<TeamMember> getTeamMemberByUuid(const std::string& teamMemberId) const;

  // A new active member with a fresh UUID. Throws Error when the PIN is not at least four
  // digits, so no member can exist with an empty or guessable-by-default PIN.
  TeamMember createTeamMember(const NewTeamMember& fields);
  // Stores the whole record as given.
  void updateTeamMember(TeamMember& member);
  // These three do nothing for an id that does not exist.
  void updateTeamMemberPin(int64_t id, const std::string& pin);
  void deleteTeamMember(int64_t id);
  void updateLastLogin(int64_t id);

  // True only for an active member whose stored hash is that of `pin`, checked under the same
  // guard as the owner's PIN: ten wrong PINs in a row lock that member's PIN entry for 15 minutes,
  // during which every PIN is refused unchecked. A match against the older unsalted form stores
  // the salted form in its place.
  bool validatePin(int64_t id, const std::string& pin);
  // None while locked out or for an unknown member.
  std::optional<int> pinAttemptsRemainingBeforeLockout(int64_t id) const;
  std::optional<std::chrono::milliseconds> pinEntryLockoutRemaining(int64_t id) const;

 private:
  static void checkPin(const std::string& pin);
  db::Collection<TeamMember> members() const { return database_.collection<TeamMember>(); }

  db::Database& database_;
  const Clock& clock_;
  std::shared_ptr<SecureStore> guardStore_;
  PinAttemptGuard guard_;
};

}  // namespace quellix
