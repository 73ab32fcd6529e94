#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace quellix::standin {

using Json = nlohmann::ordered_json;

struct UserRecord {
  std::string id;
  std::string email;
  std::optional<std::string> passwordHash;  // none for an account made by a magic link
  Json userMetadata = Json::object();
  std::optional<int64_t> emailConfirmedAt;
  std::optional<int64_t> confirmationSentAt;
  std::optional<int64_t> recoverySentAt;
  std::optional<int64_t> lastSignInAt;
  int64_t createdAt = 0;
  int64_t updatedAt = 0;
};

struct RefreshTokenRecord {
  std::string tokenHash;
  std::string sessionId;
  std::string userId;
  bool revoked = false;
};

// A PKCE flow waiting for its e-mail link, then for the exchange of its code.
struct FlowStateRecord {
  std::string id;
  std::string userId;
  std::string codeChallenge;
  std::string flow;  // "signup", "recovery", "magiclink"
  std::optional<std::string> authCodeHash;
  std::optional<int64_t> authCodeIssuedAt;
  int64_t createdAt = 0;
};

struct EmailTokenRecord {
  std::string tokenHash;
  std::string userId;
  std::string type;  // "signup", "recovery", "magiclink"
  std::optional<std::string> flowStateId;
  int64_t createdAt = 0;
};

struct StoredRow {
  std::string key;
  std::string ownerId;
  int64_t seq = 0;  // insertion order, the tie-break of every sort
  Json data;
};

struct StoredObject {
  std::string bucket;
  std::string path;
  std::string ownerId;
  std::string id;
  std::string contentType;
  std::string cacheControl;
  std::string etag;
  int64_t size = 0;
  int64_t createdAt = 0;
  int64_t updatedAt = 0;
  std::string data;  // filled only by getObject
};

}  // namespace quellix::standin
