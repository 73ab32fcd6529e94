#include "core/identity/team_member_service.h"

#include <utility>

#include "core/db/collection.h"
#include "core/identity/pin_credential_hash.h"
#include "core/platform/memory_secure_store.h"
#include "core/util/error.h"
#include "core/util/uuid.h"

namespace quellix {

namespace {

const std::string kTeamPinFailPrefix = "team_pin_fail_";
const std::string kTeamPinLockUntilPrefix = "team_pin_lock_until_";

}  // namespace

TeamMemberService::TeamMemberService(db::Database& database, const Clock& clock,
                                     std::shared_ptr<SecureStore> guardStore)
    : database_(database),
      clock_(clock),
      guardStore_(guardStore ? std::move(guardStore) : std::make_shared<MemorySecureStore>()),
      guard_(*guardStore_, clock_, kTeamPinFailPrefix, kTeamPinLockUntilPrefix) {}

std::string TeamMemberService::hashTeamPin(const std::string& pin) { return hashPin(pin); }

void TeamMemberService::checkPin(const std::string& pin) {
  bool digits = pin.size() >= kMinPinLength;
  for (char c : pin) digits = digits && c >= '0' && c <= '9';
  if (!digits) throw Error("A team member's PIN must have at least 4 digits.");
}

std::vector<TeamMember> TeamMemberService::getTeamMembers(const std::string& organizationId) const {
  return members().filter().organizationIdEqualTo(organizationId).isActiveEqualTo().sortByName().findAll();
}

Subscription TeamMemberService::watchTeamMembers(const std::string& organizationId,
                                                 std::function<void(std::vector<TeamMember>)> onList) const {
  auto shared = std::make_shared<std::function<void(std::vector<TeamMember>)>>(std::move(onList));
  Subscription subscription = members()
                                  .filter()
                                  .organizationIdEqualTo(organizationId)
                                  .isActiveEqualTo()
                                  .sortByName()
                                  .watch([shared](std::vector<TeamMember> list) { (*shared)(std::move(list)); });
  (*shared)(getTeamMembers(organizationId));
  return subscription;
}

std::optional<TeamMember> TeamMemberService::getTeamMemberById(int64_t id) const { return members().get(id); }

std::optional<TeamMember> TeamMemberService::getTeamMemberByUuid(const std::string& teamMemberId) const {
  return members().filter().teamMemberIdEqualTo(teamMemberId).findFirst();
}

TeamMember TeamMemberService::createTeamMember(const NewTeamMember& fields) {
  checkPin(fields.pin);
  TeamMember member;
  member.teamMemberId = uuidV4();
  member.organizationId = fields.organizationId;
  member.name = fields.name;
  member.avatarPath = fields.avatarPath;
  member.role = fields.role;
  member.pinHash = hashTeamPin(fields.pin);
  member.pinLength = static_cast<int64_t>(fields.pin.size());
  member.isActive = true;
  member.createdAt = clock_.now();
  member.lastLoginAt.reset();
  database_.write([&] { members().put(member); });
  return member;
}

void TeamMemberService::updateTeamMember(TeamMember& member) {
  database_.write([&] { members().put(member); });
}

void TeamMemberService::updateTeamMemberPin(int64_t id, const std::string& pin) {
  checkPin(pin);
  std::optional<std::string> changed;
  database_.write([&] {
    std::optional<TeamMember> member = members().get(id);
    if (!member) return;
    member->pinHash = hashTeamPin(pin);
    member->pinLength = static_cast<int64_t>(pin.size());
    members().put(*member);
    changed = member->teamMemberId;
  });
  // The admin gave the member a new PIN: the guesses against the old one no longer matter.
  if (changed) guard_.clear(*changed);
}

void TeamMemberService::deleteTeamMember(int64_t id) {
  database_.write([&] {
    std::optional<TeamMember> member = members().get(id);
    if (!member) return;
    member->isActive = false;
    members().put(*member);
  });
}

void TeamMemberService::updateLastLogin(int64_t id) {
  database_.write([&] {
    std::optional<TeamMember> member = members().get(id);
    if (!member) return;
    member->lastLoginAt = clock_.now();
    members().put(*member);
  });
}

bool TeamMemberService::validatePin(int64_t id, const std::string& pin) {
  std::optional<TeamMember> member = members().get(id);
  if (!member || !member->isActive) return false;
  // A running lock-out answers without looking at the PIN, so guesses made now count for nothing.
  if (guard_.isLockedOut(member->teamMemberId)) return false;
  const CredentialVerifyOutcome outcome = verifyPin(pin, member->pinHash);
  if (!outcome.matched) {
    guard_.recordFailure(member->teamMemberId);
    return false;
  }
  guard_.clear(member->teamMemberId);
  if (outcome.upgradedHash) {
    database_.write([&] {
      std::optional<TeamMember> fresh = members().get(id);
      if (!fresh || fresh->pinHash != member->pinHash) return;
      fresh->pinHash = *outcome.upgradedHash;
      members().put(*fresh);
    });
  }
  return true;
}

std::optional<int> TeamMemberService::pinAttemptsRemainingBeforeLockout(int64_t id) const {
  std::optional<TeamMember> member = members().get(id);
  if (!member) return std::nullopt;
  return guard_.attemptsRemaining(member->teamMemberId);
}

std::optional<std::chrono::milliseconds> TeamMemberService::pinEntryLockoutRemaining(int64_t id) const {
  std::optional<TeamMember> member = members().get(id);
  if (!member) return std::nullopt;
  return guard_.lockoutRemaining(member->teamMemberId);
}

}  // namespace quellix
