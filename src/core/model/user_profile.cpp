#include "core/model/user_profile.h"

#include "core/db/json_form.h"

namespace quellix {

std::shared_ptr<const db::Schema<UserProfile>> UserProfile::schema() {
  static const auto schema = [] {
    auto s = std::make_shared<db::Schema<UserProfile>>("UserProfile");
    s->field("userId", &UserProfile::userId)
        .field("name", &UserProfile::name)
        .field("email", &UserProfile::email)
        .field("avatarPath", &UserProfile::avatarPath)
        .field("role", &UserProfile::role)
        .field("pinHash", &UserProfile::pinHash)
        .field("isPinEnabled", &UserProfile::isPinEnabled)
        .field("pinLength", &UserProfile::pinLength)
        .field("recoveryCodeHash", &UserProfile::recoveryCodeHash)
        .field("recoveryCodeCreated", &UserProfile::recoveryCodeCreated)
        .field("recoveryCodeUsed", &UserProfile::recoveryCodeUsed)
        .field("recoveryAttempts", &UserProfile::recoveryAttempts)
        .field("recoveryLockoutUntil", &UserProfile::recoveryLockoutUntil);
    s->index("userId", {{"userId", db::IndexKind::hash}}, true);
    s->index("email", {{"email", db::IndexKind::hash}});
    return s;
  }();
  return schema;
}

namespace {

const db::JsonForm<UserProfile>& userProfileForm() {
  static const auto form = [] {
    db::JsonForm<UserProfile> f(UserProfile::schema(), "UserProfile", false);
    f.required("userId")
        .required("name")
        .optional("email")
        .optional("avatarPath")
        .required("role")
        .optional("pinHash")
        .required("isPinEnabled")
        .optional("pinLength")
        .optional("recoveryCodeHash")
        .optional("recoveryCodeCreated")
        .withDefault("recoveryCodeUsed", false)
        .withDefault("recoveryAttempts", 0)
        .optional("recoveryLockoutUntil");
    return f;
  }();
  return form;
}

}  // namespace

Json UserProfile::toJson() const { return userProfileForm().toJson(*this); }

UserProfile UserProfile::fromJson(const Json& json) { return userProfileForm().fromJson(json); }

}  // namespace quellix
