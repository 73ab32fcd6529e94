#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/model/team_member.h"
#include "core/model/user_profile.h"
#include "support/temp_dir.h"

namespace quellix {
namespace {

std::vector<std::string> identityKeysOf(const Json& json) {
  std::vector<std::string> keys;
  for (auto it = json.begin(); it != json.end(); ++it) keys.push_back(it.key());
  return keys;
}

class IdentityRecordsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db_ = db::Database::open((dir_ / "identity.db").string(), {UserProfile::schema(), TeamMember::schema()}, nullptr);
  }

  UserProfile profile(const std::string& userId, std::optional<std::string> email = std::nullopt) {
    UserProfile p;
    p.userId = userId;
    p.name = "Admin";
    p.email = std::move(email);
    return p;
  }
  TeamMember member(const std::string& id, const std::string& name, TeamMemberRole role = TeamMemberRole::member) {
    TeamMember m;
    m.teamMemberId = id;
    m.organizationId = "org-1";
    m.name = name;
    m.pinHash = "hash";
    m.pinLength = 4;
    m.role = role;
    m.createdAt = DateTime::local(2024, 1, 1);
    return m;
  }
  std::vector<std::string> names(const std::vector<TeamMember>& members) {
    std::vector<std::string> out;
    for (const auto& m : members) out.push_back(m.name);
    return out;
  }

  testing::TempDir dir_;
  std::unique_ptr<db::Database> db_;
};

// ---- UserProfile ----

TEST_F(IdentityRecordsTest, NewProfileJsonHasEveryKeyInOrderAndNoId) {
  const Json json = profile("u-1").toJson();
  EXPECT_EQ(identityKeysOf(json),
            (std::vector<std::string>{"userId", "name", "email", "avatarPath", "role", "pinHash", "isPinEnabled",
                                      "pinLength", "recoveryCodeHash", "recoveryCodeCreated", "recoveryCodeUsed",
                                      "recoveryAttempts", "recoveryLockoutUntil"}));
  EXPECT_EQ(json["role"], "admin");
  EXPECT_EQ(json["isPinEnabled"], false);
  EXPECT_EQ(json["recoveryCodeUsed"], false);
  EXPECT_EQ(json["recoveryAttempts"], 0);
  for (const char* key : {"email", "avatarPath", "pinHash", "pinLength", "recoveryCodeHash", "recoveryCodeCreated",
                          "recoveryLockoutUntil"})
    EXPECT_TRUE(json[key].is_null()) << key;
}

TEST_F(IdentityRecordsTest, ProfileFromJsonDefaultsAndFailures) {
  const Json base = parseJson(R"({"userId":"u-1","name":"Admin","role":"viewer","isPinEnabled":false,"id":9})");
  const UserProfile p = UserProfile::fromJson(base);
  EXPECT_EQ(p.role, UserRole::viewer);
  EXPECT_FALSE(p.recoveryCodeUsed);
  EXPECT_EQ(p.recoveryAttempts, 0);
  EXPECT_EQ(p.pinLength, std::nullopt);
  EXPECT_EQ(p.id, db::kAutoIncrement);  // the id key is ignored

  const struct {
    const char* key;
    Json value;
  } bad[] = {{"role", "Admin"},
             {"isPinEnabled", nullptr},
             {"pinLength", 4.0},
             {"pinLength", parseJson("18446744073709551615")},
             {"recoveryAttempts", "3"},
             {"recoveryCodeCreated", "soon"},
             {"userId", 5}};
  for (const auto& b : bad) {
    Json json = base;
    json[b.key] = b.value;
    EXPECT_THROW(UserProfile::fromJson(json), Error) << b.key << " " << b.value.dump();
  }
  Json noPinFlag = base;
  noPinFlag.erase("isPinEnabled");
  EXPECT_THROW(UserProfile::fromJson(noPinFlag), Error);
  EXPECT_THROW(UserProfile::fromJson(Json::array()), Error);
}

TEST_F(IdentityRecordsTest, ProfileUnknownOrMissingStoredRoleReadsAdmin) {
  auto profiles = db_->collection<UserProfile>();
  UserProfile p = profile("u-1");
  p.role = UserRole::viewer;
  db_->write([&] { profiles.put(p); });
  db_->exec("UPDATE \"UserProfile\" SET \"role\" = 'owner', \"recoveryAttempts\" = NULL");
  const UserProfile damaged = *profiles.get(p.id);
  EXPECT_EQ(damaged.role, UserRole::admin);
  EXPECT_EQ(damaged.recoveryAttempts, db::kAutoIncrement);  // not the constructor's 0
  db_->exec("UPDATE \"UserProfile\" SET \"role\" = NULL");
  EXPECT_EQ(profiles.get(p.id)->role, UserRole::admin);
}

TEST_F(IdentityRecordsTest, ProfileUserIdIsUniqueAndCaseSensitive) {
  auto profiles = db_->collection<UserProfile>();
  UserProfile first = profile("abc", "same@example.com");
  UserProfile other = profile("xyz", "same@example.com");
  db_->write([&] {
    profiles.put(first);
    profiles.put(other);  // the e-mail index is not unique
  });
  EXPECT_FALSE(profiles.filter().userIdEqualTo("ABC").findFirst());
  EXPECT_EQ(profiles.filter().userIdEqualTo("abc").findFirst()->id, first.id);

  UserProfile duplicate = profile("abc");
  duplicate.name = "Intruder";
  EXPECT_ANY_THROW(db_->write([&] { profiles.put(duplicate); }));
  EXPECT_EQ(profiles.count(), 2);
  EXPECT_EQ(profiles.get(first.id)->name, "Admin");
}

// ---- TeamMember ----

TEST_F(IdentityRecordsTest, MemberFromJsonDefaultsAndFailures) {
  const Json base = parseJson(R"({"teamMemberId":"t-1","organizationId":"org-1","name":"Bina","pinHash":"h",
                                  "role":"member","createdAt":"2024-01-01T00:00:00.000"})");
  const TeamMember m = TeamMember::fromJson(base);
  EXPECT_TRUE(m.isActive);
  EXPECT_EQ(m.role, TeamMemberRole::member);
  EXPECT_EQ(m.pinLength, std::nullopt);
  Json withPin = base;
  withPin["pinLength"] = 4;
  EXPECT_EQ(TeamMember::fromJson(withPin).pinLength, 4);

  const struct {
    const char* key;
    Json value;
  } bad[] = {{"role", "Member"},     {"role", nullptr},  {"pinLength", 4.0},    {"isActive", "yes"},
             {"createdAt", nullptr}, {"lastLoginAt", 3}, {"avatarPath", false}, {"pinHash", nullptr}};
  for (const auto& b : bad) {
    Json json = base;
    json[b.key] = b.value;
    EXPECT_THROW(TeamMember::fromJson(json), Error) << b.key << " " << b.value.dump();
  }
  try {
    Json json = base;
    json["role"] = "Member";
    TeamMember::fromJson(json);
    ADD_FAILURE() << "a role in the wrong letter case was accepted";
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "No enum value with that name");
  }

  const Json out = member("t-2", "Chiran").toJson();
  EXPECT_FALSE(out.contains("id"));
  EXPECT_TRUE(out["lastLoginAt"].is_null());
  EXPECT_EQ(identityKeysOf(out), (std::vector<std::string>{"teamMemberId", "organizationId", "name", "avatarPath", "pinHash",
                                                   "pinLength", "role", "isActive", "createdAt", "lastLoginAt"}));
}

// A damaged row must not grant the highest role: an unknown or missing stored role reads as
// the least privileged one, while a recognised one reads as stored.
TEST_F(IdentityRecordsTest, MemberDamagedStoredRoleReadsMemberNotOwner) {
  auto members = db_->collection<TeamMember>();
  TeamMember m = member("t-1", "Bina", TeamMemberRole::admin);
  db_->write([&] { members.put(m); });
  EXPECT_EQ(members.get(m.id)->role, TeamMemberRole::admin);

  for (const char* stored : {"'viewer'", "'Owner'", "NULL", "7"}) {
    db_->exec(std::string("UPDATE \"TeamMember\" SET \"role\" = ") + stored);
    EXPECT_EQ(members.get(m.id)->role, TeamMemberRole::member) << stored;
    EXPECT_EQ(members.readProperty(m.id, 6), "member") << stored;
  }
  db_->exec("UPDATE \"TeamMember\" SET \"isActive\" = NULL, \"pinLength\" = NULL");
  const TeamMember read = *members.get(m.id);
  EXPECT_FALSE(read.isActive);  // the general read-back, unlike the constructor
  EXPECT_EQ(read.pinLength, std::nullopt);
}

TEST_F(IdentityRecordsTest, MemberListKeepsActiveMembersOfTheOrganisationByName) {
  auto members = db_->collection<TeamMember>();
  TeamMember zara = member("t-1", "Zara");
  TeamMember amit = member("t-2", "Amit");
  TeamMember amitToo = member("t-3", "Amit");
  TeamMember gone = member("t-4", "Deleted");
  gone.isActive = false;
  TeamMember elsewhere = member("t-5", "Other");
  elsewhere.organizationId = "org-2";
  db_->write([&] {
    for (TeamMember* m : {&zara, &amit, &amitToo, &gone, &elsewhere}) members.put(*m);
  });
  const auto list = members.filter().organizationIdEqualTo("org-1").isActiveEqualTo().sortByName().findAll();
  EXPECT_EQ(names(list), (std::vector<std::string>{"Amit", "Amit", "Zara"}));
  EXPECT_EQ(members.filter().teamMemberIdEqualTo("t-4").findFirst()->name, "Deleted");
  EXPECT_EQ(members.filter().organizationIdEqualTo("ORG-1").count(), 0);

  TeamMember duplicate = member("t-1", "Copy");
  EXPECT_ANY_THROW(db_->write([&] { members.put(duplicate); }));
  EXPECT_EQ(members.get(zara.id)->name, "Zara");
}

}  // namespace
}  // namespace quellix
