#include <httplib.h>

#include "backend/request_body.h"
#include "backend/routes.h"
#include "backend/server_context.h"
#include "backend/server_crypto.h"

namespace quellix::standin {

namespace {

constexpr int64_t kEmailLinkSeconds = 3600;
constexpr int64_t kAuthCodeSeconds = 300;
constexpr size_t kMinPasswordLength = 6;

std::string normalizedEmail(const std::string& text) {
  size_t begin = text.find_first_not_of(" \t\r\n");
  size_t end = text.find_last_not_of(" \t\r\n");
  std::string email = begin == std::string::npos ? std::string() : text.substr(begin, end - begin + 1);
  for (auto& c : email) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return email;
}

bool validEmail(const std::string& email) {
  size_t at = email.find('@');
  if (at == std::string::npos || at == 0 || email.find('@', at + 1) != std::string::npos) return false;
  std::string domain = email.substr(at + 1);
  if (domain.size() < 3 || domain.find('.') == std::string::npos || domain.front() == '.' || domain.back() == '.') {
    return false;
  }
  for (char c : email) {
    if (static_cast<unsigned char>(c) <= 0x20 || c == '<' || c == '>' || c == '"' || c == '\\') return false;
  }
  return email.size() <= 254;
}

std::optional<Json> jsonBody(const httplib::Request& request, httplib::Response& response) {
  Json body = parseBody(request.body.empty() ? "{}" : request.body);
  if (!body.is_object()) {
    sendAuthError(response, 400, "bad_json", "Could not parse request body as JSON");
    return std::nullopt;
  }
  return body;
}

// A text field; absent or null reads as empty, another type is refused.
std::string text(const Json& body, const char* key) { return textField(body, key).value_or(""); }

// The PKCE challenge of a request: empty when the request uses none; false when malformed.
bool pkceChallenge(const Json& body, httplib::Response& response, std::string& challenge) {
  challenge = text(body, "code_challenge");
  std::string method = text(body, "code_challenge_method");
  for (auto& c : method) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (challenge.empty() && method.empty()) return true;
  if (challenge.empty() || method.empty()) {
    sendAuthError(response, 400, "validation_failed", "PKCE flow requires code_challenge_method and code_challenge");
    return false;
  }
  if (method != "s256") {
    sendAuthError(response, 400, "validation_failed", "Code challenge method must be s256");
    return false;
  }
  std::string decoded;
  if (challenge.size() < 43 || challenge.size() > 128 || !base64UrlDecode(challenge, decoded)) {
    sendAuthError(response, 400, "validation_failed", "Invalid code challenge");
    return false;
  }
  return true;
}

class AuthRoutes {
 public:
  explicit AuthRoutes(ServerContext& context) : ctx_(context), dummyHash_(context.hasher.hash(randomToken(16))) {}

  void install(httplib::Server& http) {
    http.Post("/auth/v1/signup",
              [this](const httplib::Request& q, httplib::Response& r) { guarded(q, r, &AuthRoutes::signUp); });
    http.Post("/auth/v1/token",
              [this](const httplib::Request& q, httplib::Response& r) { guarded(q, r, &AuthRoutes::token); });
    http.Post("/auth/v1/resend",
              [this](const httplib::Request& q, httplib::Response& r) { guarded(q, r, &AuthRoutes::resend); });
    http.Post("/auth/v1/recover",
              [this](const httplib::Request& q, httplib::Response& r) { guarded(q, r, &AuthRoutes::recover); });
    http.Post("/auth/v1/otp",
              [this](const httplib::Request& q, httplib::Response& r) { guarded(q, r, &AuthRoutes::otp); });
    http.Get("/auth/v1/user",
             [this](const httplib::Request& q, httplib::Response& r) { guarded(q, r, &AuthRoutes::getUser); });
    http.Put("/auth/v1/user",
             [this](const httplib::Request& q, httplib::Response& r) { guarded(q, r, &AuthRoutes::updateUser); });
    http.Post("/auth/v1/logout",
              [this](const httplib::Request& q, httplib::Response& r) { guarded(q, r, &AuthRoutes::logout); });
    // Opened by a browser from an e-mail or a sign-in button: no public key comes with them.
    http.Get("/auth/v1/verify", [this](const httplib::Request& q, httplib::Response& r) { verify(q, r); });
    http.Get("/auth/v1/authorize", [this](const httplib::Request& q, httplib::Response& r) { authorize(q, r); });
  }

 private:
  using Handler = void (AuthRoutes::*)(const httplib::Request&, httplib::Response&);

  void guarded(const httplib::Request& request, httplib::Response& response, Handler handler) {
    if (!ctx_.checkApiKey(request, response)) return;
    try {
      (this->*handler)(request, response);
    } catch (const BodyFieldError& error) {
      sendAuthError(response, 400, "bad_json", std::string("Could not parse request body as JSON: ") + error.what());
    }
  }

  std::string emailLink(const std::string& token, const std::string& type, const std::string& redirect) const {
    return withQuery(ctx_.baseUrl + "/auth/v1/verify", {{"token", token}, {"type", type}, {"redirect_to", redirect}});
  }

  // Stores a new one-time link for the user (with its PKCE flow, if any) and "sends" it.
  void mailLink(const UserRecord& user, const std::string& type, const std::string& challenge,
                const std::string& redirect) {
    std::string token = randomToken(32);
    ctx_.state.transaction([&] {
      std::optional<std::string> flowId;
      if (!challenge.empty()) {
        flowId = randomUuid();
        ctx_.state.putFlowState(
            FlowStateRecord{*flowId, user.id, challenge, type, std::nullopt, std::nullopt, ctx_.nowMicros()});
      }
      ctx_.state.putEmailToken(EmailTokenRecord{sha256Hex(token), user.id, type, flowId, ctx_.nowMicros()});
    });
    ctx_.sendMail(user.email, type, emailLink(token, type, redirect));
  }

  std::string redirectOf(const httplib::Request& request) const {
    return ctx_.allowedRedirect(request.has_param("redirect_to") ? request.get_param_value("redirect_to") : "");
  }

  void signUp(const httplib::Request& request, httplib::Response& response) {
    auto body = jsonBody(request, response);
    if (!body) return;
    std::string email = normalizedEmail(text(*body, "email"));
    std::string password = text(*body, "password");
    std::string challenge;
    if (!pkceChallenge(*body, response, challenge)) return;
    if (!validEmail(email)) {
      return sendAuthError(response, 400, "validation_failed", "Unable to validate email address: invalid format");
    }
    if (password.size() < kMinPasswordLength) {
      return sendAuthError(response, 422, "weak_password", "Password should be at least 6 characters.");
    }
    const Json* given = objectField(*body, "data");
    Json data = given ? *given : Json::object();
    std::string hash = ctx_.hasher.hash(password);
    int64_t now = ctx_.nowMicros();
    std::optional<UserRecord> user = ctx_.state.transaction([&]() -> std::optional<UserRecord> {
      std::optional<UserRecord> existing = ctx_.state.userByEmail(email);
      if (existing && existing->emailConfirmedAt) return std::nullopt;
      UserRecord record = existing.value_or(UserRecord{});
      if (!existing) {
        record.id = randomUuid();
        record.email = email;
        record.createdAt = now;
      }
      // The newest sign-up of an unconfirmed address sets its password: the owner of the
      // mailbox confirms the account as it stands after their own sign-up.
      record.passwordHash = hash;
      record.userMetadata = data;
      record.confirmationSentAt = now;
      record.updatedAt = now;
      ctx_.state.putUser(record);
      return record;
    });
    if (!user) {
      // A confirmed address answers like a new sign-up waiting for its mail, as the hosted
      // service does when addresses must be confirmed, so nobody learns which accounts exist:
      // a made-up account with no identity, and no mail.
      UserRecord stranger;
      stranger.id = randomUuid();
      stranger.email = email;
      stranger.userMetadata = data;
      stranger.createdAt = stranger.updatedAt = now;
      stranger.confirmationSentAt = now;
      Json answer = ctx_.userJson(stranger);
      answer["identities"] = Json::array();
      return sendJson(response, 200, answer);
    }
    mailLink(*user, "signup", challenge, redirectOf(request));
    sendJson(response, 200, ctx_.userJson(*user));
  }

  void token(const httplib::Request& request, httplib::Response& response) {
    auto body = jsonBody(request, response);
    if (!body) return;
    std::string grant = request.get_param_value("grant_type");
    if (grant == "password") return passwordGrant(*body, response);
    if (grant == "refresh_token") return refreshGrant(*body, response);
    if (grant == "pkce") return pkceGrant(*body, response);
    sendAuthError(response, 400, "validation_failed", "unsupported_grant_type");
  }

  void passwordGrant(const Json& body, httplib::Response& response) {
    std::string email = normalizedEmail(text(body, "email"));
    std::string password = text(body, "password");
    std::optional<UserRecord> user = email.empty() ? std::nullopt : ctx_.state.userByEmail(email);
    // An unknown address costs the same work as a wrong password.
    bool ok = user && user->passwordHash ? ctx_.hasher.verify(password, *user->passwordHash)
                                         : (ctx_.hasher.verify(password, dummyHash_), false);
    if (!ok) return sendAuthError(response, 400, "invalid_credentials", "Invalid login credentials");
    if (!user->emailConfirmedAt) return sendAuthError(response, 400, "email_not_confirmed", "Email not confirmed");
    signIn(*user, response);
  }

  void signIn(UserRecord user, httplib::Response& response) {
    Json session = ctx_.state.transaction([&] {
      user.lastSignInAt = ctx_.nowMicros();
      ctx_.state.putUser(user);
      return ctx_.issueSession(user);
    });
    sendJson(response, 200, session);
  }

  void refreshGrant(const Json& body, httplib::Response& response) {
    std::string refresh = text(body, "refresh_token");
    if (refresh.empty()) return sendAuthError(response, 400, "validation_failed", "refresh_token required");
    enum class Outcome { ok, notFound, reused };
    Outcome outcome = Outcome::ok;
    Json session = ctx_.state.transaction([&]() -> Json {
      auto record = ctx_.state.refreshToken(sha256Hex(refresh));
      std::optional<UserRecord> user = record ? ctx_.state.userById(record->userId) : std::nullopt;
      if (!record || !user || !ctx_.state.sessionExists(record->sessionId)) {
        outcome = Outcome::notFound;
        return nullptr;
      }
      if (record->revoked) {
        // A spent token used again means it leaked: end the whole session.
        ctx_.state.deleteSession(record->sessionId);
        outcome = Outcome::reused;
        return nullptr;
      }
      ctx_.state.revokeRefreshToken(record->tokenHash);
      std::string next = randomToken(24);
      ctx_.state.addRefreshToken(RefreshTokenRecord{sha256Hex(next), record->sessionId, user->id, false},
                                 ctx_.nowMicros());
      int64_t now = ctx_.nowSeconds();
      return Json{{"access_token", ctx_.accessToken(*user, record->sessionId)},
                  {"token_type", "bearer"},
                  {"expires_in", ctx_.options.accessTokenSeconds},
                  {"expires_at", now + ctx_.options.accessTokenSeconds},
                  {"refresh_token", next},
                  {"user", ctx_.userJson(*user)}};
    });
    if (outcome == Outcome::notFound) {
      return sendAuthError(response, 400, "refresh_token_not_found", "Invalid Refresh Token: Refresh Token Not Found");
    }
    if (outcome == Outcome::reused) {
      return sendAuthError(response, 400, "refresh_token_already_used", "Invalid Refresh Token: Already Used");
    }
    sendJson(response, 200, session);
  }

  void pkceGrant(const Json& body, httplib::Response& response) {
    std::string code = text(body, "auth_code");
    std::string verifier = text(body, "code_verifier");
    if (code.empty() || verifier.empty()) {
      return sendAuthError(response, 400, "validation_failed",
                           "invalid request: both auth code and code verifier should be non-empty");
    }
    auto flow = ctx_.state.flowStateByCode(sha256Hex(code));
    if (!flow)
      return sendAuthError(response, 404, "flow_state_not_found", "invalid flow state, no valid flow state found");
    if (ctx_.nowMicros() - flow->authCodeIssuedAt.value_or(0) > kAuthCodeSeconds * 1'000'000) {
      ctx_.state.deleteFlowState(flow->id);
      return sendAuthError(response, 400, "flow_state_expired", "invalid flow state, flow state has expired");
    }
    if (!constantTimeEquals(base64UrlEncode(sha256(verifier)), flow->codeChallenge)) {
      return sendAuthError(response, 403, "bad_code_verifier",
                           "code challenge does not match previously saved code verifier");
    }
    ctx_.state.deleteFlowState(flow->id);
    auto user = ctx_.state.userById(flow->userId);
    if (!user) return sendAuthError(response, 404, "user_not_found", "User not found");
    signIn(*user, response);
  }

  void resend(const httplib::Request& request, httplib::Response& response) {
    auto body = jsonBody(request, response);
    if (!body) return;
    if (text(*body, "type") != "signup") {
      return sendAuthError(response, 400, "validation_failed", "Missing one of these types: signup");
    }
    std::string email = normalizedEmail(text(*body, "email"));
    std::string challenge;
    if (!pkceChallenge(*body, response, challenge)) return;
    if (!validEmail(email)) {
      return sendAuthError(response, 400, "validation_failed", "Unable to validate email address: invalid format");
    }
    // Unknown and already confirmed addresses get the same answer, so nobody learns which exist.
    auto user = ctx_.state.userByEmail(email);
    if (user && !user->emailConfirmedAt) {
      user->confirmationSentAt = ctx_.nowMicros();
      ctx_.state.putUser(*user);
      mailLink(*user, "signup", challenge, redirectOf(request));
    }
    sendJson(response, 200, Json::object());
  }

  void recover(const httplib::Request& request, httplib::Response& response) {
    auto body = jsonBody(request, response);
    if (!body) return;
    std::string email = normalizedEmail(text(*body, "email"));
    std::string challenge;
    if (!pkceChallenge(*body, response, challenge)) return;
    if (!validEmail(email)) {
      return sendAuthError(response, 400, "validation_failed", "Unable to validate email address: invalid format");
    }
    if (auto user = ctx_.state.userByEmail(email)) {
      user->recoverySentAt = ctx_.nowMicros();
      ctx_.state.putUser(*user);
      mailLink(*user, "recovery", challenge, redirectOf(request));
    }
    sendJson(response, 200, Json::object());
  }

  void otp(const httplib::Request& request, httplib::Response& response) {
    auto body = jsonBody(request, response);
    if (!body) return;
    std::string email = normalizedEmail(text(*body, "email"));
    std::string challenge;
    if (!pkceChallenge(*body, response, challenge)) return;
    if (!validEmail(email)) {
      return sendAuthError(response, 400, "validation_failed", "Unable to validate email address: invalid format");
    }
    bool createUser = boolField(*body, "create_user").value_or(true);
    const Json* data = objectField(*body, "data");
    auto user = ctx_.state.userByEmail(email);
    if (!user) {
      if (!createUser) return sendAuthError(response, 422, "otp_disabled", "Signups not allowed for otp");
      UserRecord record;
      record.id = randomUuid();
      record.email = email;
      record.userMetadata = data ? *data : Json::object();
      record.createdAt = record.updatedAt = ctx_.nowMicros();
      ctx_.state.putUser(record);
      user = record;
    }
    mailLink(*user, "magiclink", challenge, redirectOf(request));
    sendJson(response, 200, Json::object());
  }

  void verify(const httplib::Request& request, httplib::Response& response) {
    std::string target = redirectOf(request);
    std::string type = request.get_param_value("type");
    auto token = ctx_.state.emailToken(sha256Hex(request.get_param_value("token")));
    bool sameKind = token && (token->type == type || (token->type != "recovery" && type != "recovery"));
    if (!token || !sameKind || ctx_.nowMicros() - token->createdAt > kEmailLinkSeconds * 1'000'000) {
      response.set_redirect(withQuery(target, {{"error", "access_denied"},
                                               {"error_code", "otp_expired"},
                                               {"error_description", "Email link is invalid or has expired"}}),
                            303);
      return;
    }
    std::string location = ctx_.state.transaction([&]() -> std::string {
      ctx_.state.deleteEmailToken(token->tokenHash);
      auto user = ctx_.state.userById(token->userId);
      if (!user) return withQuery(target, {{"error", "server_error"}, {"error_description", "User not found"}});
      int64_t now = ctx_.nowMicros();
      // Opening any of these links proves the mailbox is the account's.
      if (!user->emailConfirmedAt) user->emailConfirmedAt = now;
      user->updatedAt = now;
      ctx_.state.putUser(*user);
      auto flow = token->flowStateId ? ctx_.state.flowState(*token->flowStateId) : std::nullopt;
      if (flow) {
        std::string code = randomUuid();
        flow->authCodeHash = sha256Hex(code);
        flow->authCodeIssuedAt = now;
        ctx_.state.putFlowState(*flow);
        return withQuery(target, {{"code", code}});
      }
      // Without PKCE the tokens travel in the fragment, which never reaches a server.
      Json session = ctx_.issueSession(*user);
      std::string fragment = "access_token=" + urlEncode(session["access_token"].get<std::string>()) +
                             "&expires_at=" + std::to_string(session["expires_at"].get<int64_t>()) +
                             "&expires_in=" + std::to_string(session["expires_in"].get<int64_t>()) +
                             "&refresh_token=" + urlEncode(session["refresh_token"].get<std::string>()) +
                             "&token_type=bearer&type=" + urlEncode(token->type);
      return target.substr(0, target.find('#')) + "#" + fragment;
    });
    response.set_redirect(location, 303);
  }

  void authorize(const httplib::Request& request, httplib::Response& response) {
    // No identity provider is configured on this server; tell the waiting program so.
    std::string requested = request.get_param_value("redirect_to");
    std::string target = ctx_.allowedRedirect(requested);
    if (requested.empty() || target != requested) {
      return sendAuthError(response, 400, "validation_failed", "Unsupported provider: provider is not enabled");
    }
    response.set_redirect(withQuery(target, {{"error", "invalid_request"},
                                             {"error_code", "validation_failed"},
                                             {"error_description", "Unsupported provider: provider is not enabled"}}),
                          303);
  }

  // The signed-in caller, or none after answering the refusal.
  std::optional<Caller> signedIn(const httplib::Request& request, httplib::Response& response) {
    Caller caller = ctx_.caller(request);
    if (caller.status == Caller::Status::invalid) {
      sendAuthError(response, 403, "bad_jwt", caller.problem);
      return std::nullopt;
    }
    if (!caller.isUser()) {
      sendAuthError(response, 401, "no_authorization", "This endpoint requires a valid Bearer token");
      return std::nullopt;
    }
    return caller;
  }

  void getUser(const httplib::Request& request, httplib::Response& response) {
    auto caller = signedIn(request, response);
    if (!caller) return;
    auto user = ctx_.state.userById(caller->userId);
    if (!user) return sendAuthError(response, 404, "user_not_found", "User not found");
    sendJson(response, 200, ctx_.userJson(*user));
  }

  void updateUser(const httplib::Request& request, httplib::Response& response) {
    auto caller = signedIn(request, response);
    if (!caller) return;
    auto body = jsonBody(request, response);
    if (!body) return;
    auto user = ctx_.state.userById(caller->userId);
    if (!user) return sendAuthError(response, 404, "user_not_found", "User not found");
    if (auto email = textField(*body, "email"); email && normalizedEmail(*email) != user->email) {
      return sendAuthError(response, 422, "validation_failed", "Changing the email address is not supported here.");
    }
    if (auto given = textField(*body, "password")) {
      std::string password = *given;
      if (password.size() < kMinPasswordLength) {
        return sendAuthError(response, 422, "weak_password", "Password should be at least 6 characters.");
      }
      if (user->passwordHash && ctx_.hasher.verify(password, *user->passwordHash)) {
        return sendAuthError(response, 422, "same_password", "New password should be different from the old password.");
      }
      user->passwordHash = ctx_.hasher.hash(password);
    }
    if (const Json* data = objectField(*body, "data")) {
      for (const auto& [key, value] : data->items()) {
        if (value.is_null()) {
          user->userMetadata.erase(key);
        } else {
          user->userMetadata[key] = value;
        }
      }
    }
    user->updatedAt = ctx_.nowMicros();
    ctx_.state.putUser(*user);
    sendJson(response, 200, ctx_.userJson(*user));
  }

  void logout(const httplib::Request& request, httplib::Response& response) {
    auto caller = signedIn(request, response);
    if (!caller) return;
    std::string scope = request.has_param("scope") ? request.get_param_value("scope") : "global";
    if (scope == "global") {
      ctx_.state.deleteSessionsOfUser(caller->userId);
    } else if (scope == "local") {
      ctx_.state.deleteSession(caller->sessionId);
    } else if (scope == "others") {
      ctx_.state.deleteSessionsOfUser(caller->userId, caller->sessionId);
    } else {
      return sendAuthError(response, 400, "validation_failed", "Unsupported scope");
    }
    response.status = 204;
  }

  ServerContext& ctx_;
  const std::string dummyHash_;
};

}  // namespace

void installAuthRoutes(httplib::Server& http, ServerContext& context) {
  auto routes = std::make_shared<AuthRoutes>(context);
  routes->install(http);
  context.keepAlive(routes);
}

}  // namespace quellix::standin
