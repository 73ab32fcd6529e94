#include "core/backend/session.h"

#include "core/backend/auth_error.h"

namespace quellix {

namespace {
std::string requiredToken(const Json& json, const char* key) {
  auto it = json.find(key);
  if (it == json.end() || !it->is_string() || it->get<std::string>().empty()) {
    throw AuthError("The server sent a session without its tokens.", BackendError::Kind::reply);
  }
  return it->get<std::string>();
}
int64_t optionalSeconds(const Json& json, const char* key) {
  auto it = json.find(key);
  if (it == json.end() || !it->is_number()) return 0;
  return it->is_number_integer() ? it->get<int64_t>() : static_cast<int64_t>(it->get<double>());
}
}  // namespace

Session Session::fromJson(const Json& json, int64_t nowSeconds) {
  if (!json.is_object()) throw AuthError("The server sent a session in an unexpected form.", BackendError::Kind::reply);
  Session session;
  session.accessToken = requiredToken(json, "access_token");
  session.refreshToken = requiredToken(json, "refresh_token");
  if (auto it = json.find("token_type"); it != json.end() && it->is_string())
    session.tokenType = it->get<std::string>();
  session.expiresIn = optionalSeconds(json, "expires_in");
  session.expiresAt = optionalSeconds(json, "expires_at");
  if (session.expiresAt == 0) session.expiresAt = nowSeconds + session.expiresIn;
  auto user = json.find("user");
  if (user == json.end()) throw AuthError("The server sent a session without its account.", BackendError::Kind::reply);
  session.user = AuthUser::fromJson(*user);
  return session;
}

Json Session::toJson() const {
  Json json = Json::object();
  json["access_token"] = accessToken;
  json["token_type"] = tokenType;
  json["expires_in"] = expiresIn;
  json["expires_at"] = expiresAt;
  json["refresh_token"] = refreshToken;
  json["user"] = user.toJson();
  return json;
}

}  // namespace quellix
