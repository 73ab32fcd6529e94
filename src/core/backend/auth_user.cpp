#include "core/backend/auth_user.h"

#include "core/backend/auth_error.h"
#include "core/util/json.h"

namespace quellix {

std::optional<std::string> AuthUser::metadataText(const std::string& key) const {
  if (!userMetadata.is_object()) return std::nullopt;
  return optionalStringMember(userMetadata, key.c_str());
}

AuthUser AuthUser::fromJson(const Json& json) {
  if (!json.is_object())
    throw AuthError("The server sent an account in an unexpected form.", BackendError::Kind::reply);
  AuthUser user;
  auto id = optionalStringMember(json, "id");
  if (!id || id->empty()) throw AuthError("The server sent an account without an id.", BackendError::Kind::reply);
  user.id = *id;
  user.email = optionalStringMember(json, "email");
  if (user.email && user.email->empty()) user.email.reset();
  if (auto it = json.find("user_metadata"); it != json.end() && it->is_object()) user.userMetadata = *it;
  if (auto it = json.find("app_metadata"); it != json.end() && it->is_object()) user.appMetadata = *it;
  user.emailConfirmedAt = optionalStringMember(json, "email_confirmed_at");
  user.createdAt = optionalStringMember(json, "created_at");
  user.lastSignInAt = optionalStringMember(json, "last_sign_in_at");
  return user;
}

Json AuthUser::toJson() const {
  Json json = Json::object();
  json["id"] = id;
  json["email"] = email ? Json(*email) : Json(nullptr);
  json["user_metadata"] = userMetadata;
  json["app_metadata"] = appMetadata;
  if (emailConfirmedAt) json["email_confirmed_at"] = *emailConfirmedAt;
  if (createdAt) json["created_at"] = *createdAt;
  if (lastSignInAt) json["last_sign_in_at"] = *lastSignInAt;
  return json;
}

}  // namespace quellix
