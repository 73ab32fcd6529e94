#include "core/backend/auth_client.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "core/backend/auth_error.h"
#include "core/backend/pkce.h"
#include "core/backend/url_text.h"
#include "core/util/logger.h"

namespace quellix {

namespace {

constexpr char kSessionKey[] = "session";
constexpr char kVerifierKey[] = "pkce_code_verifier";

std::string withRedirect(std::string path, const std::string& redirectTo) {
  if (!redirectTo.empty()) path += "?redirect_to=" + url::encodeComponent(redirectTo);
  return path;
}

AuthError notSignedIn() {
  return AuthError("You are not signed in. Please sign in and try again.", BackendError::Kind::client);
}

Json parseReply(const HttpResponse& response) {
  if (response.body.empty()) return Json::object();
  Json json = parseJsonOrDiscarded(response.body);
  if (json.is_discarded()) {
    throw AuthError("The authentication service sent a reply that could not be read.", BackendError::Kind::reply,
                    response.status);
  }
  return json;
}

// A refresh the server refused for good (not a busy or failing server).
bool refusedForGood(const AuthError& error) {
  return error.kind() == BackendError::Kind::reply && error.status() >= 400 && error.status() < 500 &&
         error.status() != 429;
}

}  // namespace

struct AuthClient::Listeners {
  std::mutex mutex;
  std::map<uint64_t, std::shared_ptr<Listener>> entries;
  uint64_t next = 1;
};

AuthClient::AuthClient(const BackendHttp& http, std::shared_ptr<AuthStorage> storage, const Clock& clock)
    : http_(http), storage_(std::move(storage)), clock_(clock), listeners_(std::make_shared<Listeners>()) {
  try {
    if (auto saved = storage_->read(kSessionKey)) {
      Json json = parseJsonOrDiscarded(*saved);
      if (!json.is_discarded()) session_ = Session::fromJson(json, nowSeconds());
    }
  } catch (const std::exception& error) {
    Logger::warning(std::string("A saved session could not be read and was discarded: ") + error.what());
    try {
      storage_->remove(kSessionKey);
    } catch (...) {
    }
  }
}

AuthClient::~AuthClient() = default;

int64_t AuthClient::nowSeconds() const { return clock_.now().microsecondsSinceEpoch() / 1'000'000; }

std::optional<Session> AuthClient::currentSession() const {
  std::lock_guard lock(mutex_);
  return session_;
}

std::optional<AuthUser> AuthClient::currentUser() const {
  std::lock_guard lock(mutex_);
  if (!session_) return std::nullopt;
  return session_->user;
}

Json AuthClient::postJson(const std::string& path, const Json& body, const std::string& bearer) {
  BackendHttp::Call call;
  call.service = BackendError::Service::auth;
  call.method = "POST";
  call.path = path;
  call.bearer = bearer;
  call.headers.emplace_back("Content-Type", "application/json;charset=UTF-8");
  call.body = body.dump();
  return parseReply(http_.sendExpectingSuccess(call));
}

std::string AuthClient::startPkceFlow(FlowType type) {
  std::string verifier = pkce::generateCodeVerifier();
  static constexpr const char* kNames[] = {"signup", "recovery", "magiclink", "oauth"};
  Json saved = {{"verifier", verifier}, {"flow", kNames[static_cast<int>(type)]}};
  storage_->write(kVerifierKey, saved.dump());
  return pkce::codeChallenge(verifier);
}

void AuthClient::storeSession(const std::optional<Session>& session) {
  std::lock_guard lock(mutex_);
  session_ = session;
  try {
    if (session) {
      storage_->write(kSessionKey, session->toJson().dump());
    } else {
      storage_->remove(kSessionKey);
    }
  } catch (const std::exception& error) {
    Logger::warning(std::string("The session could not be saved: ") + error.what());
  }
}

void AuthClient::notify(AuthChangeEvent event, const std::optional<Session>& session) {
  std::vector<std::shared_ptr<Listener>> targets;
  {
    std::lock_guard lock(listeners_->mutex);
    for (const auto& [id, listener] : listeners_->entries) targets.push_back(listener);
  }
  for (const auto& listener : targets) {
    try {
      (*listener)(event, session);
    } catch (const std::exception& error) {
      Logger::error(std::string("A sign-in state listener failed: ") + error.what());
    }
  }
}

AuthResponse AuthClient::adoptSessionReply(const Json& reply, AuthChangeEvent event) {
  Session session = Session::fromJson(reply, nowSeconds());
  storeSession(session);
  notify(event, session);
  return AuthResponse{session, session.user};
}

AuthResponse AuthClient::signInWithPassword(const std::string& email, const std::string& password) {
  Json reply = postJson("/auth/v1/token?grant_type=password", {{"email", email}, {"password", password}});
  return adoptSessionReply(reply, AuthChangeEvent::signedIn);
}

AuthResponse AuthClient::signUp(const std::string& email, const std::string& password,
                                const std::string& emailRedirectTo, const Json& data) {
  std::string challenge = startPkceFlow(FlowType::signup);
  Json body = {{"email", email},
               {"password", password},
               {"data", data.is_object() ? data : Json::object()},
               {"code_challenge", challenge},
               {"code_challenge_method", "s256"}};
  Json reply = postJson(withRedirect("/auth/v1/signup", emailRedirectTo), body);
  if (reply.contains("access_token")) {
    storage_->remove(kVerifierKey);
    return adoptSessionReply(reply, AuthChangeEvent::signedIn);
  }
  // Waiting for confirmation: the reply is the new account itself.
  const Json& user = reply.contains("user") && reply["user"].is_object() ? reply["user"] : reply;
  return AuthResponse{std::nullopt, AuthUser::fromJson(user)};
}

void AuthClient::resendSignUpConfirmation(const std::string& email, const std::string& emailRedirectTo) {
  // The resent link carries a code for this program's verifier, never the session itself.
  std::string challenge = startPkceFlow(FlowType::signup);
  postJson(withRedirect("/auth/v1/resend", emailRedirectTo), {{"type", "signup"},
                                                              {"email", email},
                                                              {"code_challenge", challenge},
                                                              {"code_challenge_method", "s256"}});
}

void AuthClient::resetPasswordForEmail(const std::string& email, const std::string& redirectTo) {
  std::string challenge = startPkceFlow(FlowType::recovery);
  postJson(withRedirect("/auth/v1/recover", redirectTo),
           {{"email", email}, {"code_challenge", challenge}, {"code_challenge_method", "s256"}});
}

void AuthClient::signInWithOtp(const std::string& email, const std::string& emailRedirectTo, bool shouldCreateUser,
                               const Json& data) {
  std::string challenge = startPkceFlow(FlowType::magiclink);
  postJson(withRedirect("/auth/v1/otp", emailRedirectTo), {{"email", email},
                                                           {"data", data.is_object() ? data : Json::object()},
                                                           {"create_user", shouldCreateUser},
                                                           {"code_challenge", challenge},
                                                           {"code_challenge_method", "s256"}});
}

std::string AuthClient::oauthSignInUrl(const std::string& provider, const std::string& redirectTo,
                                       const std::string& scopes) {
  std::string challenge = startPkceFlow(FlowType::oauth);
  std::vector<std::pair<std::string, std::string>> parameters = {{"provider", provider}};
  if (!redirectTo.empty()) parameters.emplace_back("redirect_to", redirectTo);
  if (!scopes.empty()) parameters.emplace_back("scopes", scopes);
  parameters.emplace_back("flow_type", "pkce");
  parameters.emplace_back("code_challenge", challenge);
  parameters.emplace_back("code_challenge_method", "s256");
  return http_.config().url + "/auth/v1/authorize?" + url::query(parameters);
}

AuthResponse AuthClient::exchangeCodeForSession(const std::string& authCode) {
  std::optional<std::string> saved = storage_->read(kVerifierKey);
  Json pending = saved ? parseJsonOrDiscarded(*saved) : Json();
  if (!pending.is_object() || !pending.contains("verifier") || !pending["verifier"].is_string()) {
    throw AuthError("This link was not requested from this program, or it was already used. Please request a new one.",
                    BackendError::Kind::client);
  }
  bool recovery = pending.value("flow", "") == "recovery";
  Json reply = postJson("/auth/v1/token?grant_type=pkce",
                        {{"auth_code", authCode}, {"code_verifier", pending["verifier"].get<std::string>()}});
  // Kept on failure: a stale link must not spoil the verifier of the newest one.
  storage_->remove(kVerifierKey);
  return adoptSessionReply(reply, recovery ? AuthChangeEvent::passwordRecovery : AuthChangeEvent::signedIn);
}

Session AuthClient::refreshWith(const std::string& refreshToken) {
  Json reply = postJson("/auth/v1/token?grant_type=refresh_token", {{"refresh_token", refreshToken}});
  return Session::fromJson(reply, nowSeconds());
}

Session AuthClient::refreshSession() {
  PendingEvent pending;
  try {
    Session session;
    {
      std::lock_guard refreshLock(refreshMutex_);
      std::optional<Session> current = currentSession();
      if (!current) throw notSignedIn();
      session = refreshHolding(*current, pending);
    }
    if (pending) notify(pending->first, pending->second);
    return session;
  } catch (...) {
    if (pending) notify(pending->first, pending->second);
    throw;
  }
}

Session AuthClient::refreshHolding(const Session& current, PendingEvent& pending) {
  Session refreshed;
  try {
    refreshed = refreshWith(current.refreshToken);
  } catch (const AuthError& error) {
    if (refusedForGood(error)) {
      bool stillCurrent = false;
      {
        std::lock_guard lock(mutex_);
        stillCurrent = session_ && session_->refreshToken == current.refreshToken;
      }
      if (stillCurrent) {
        storeSession(std::nullopt);
        pending.emplace(AuthChangeEvent::signedOut, std::nullopt);
      }
    }
    throw;
  }
  {
    // A sign-out or a new sign-in while the refresh ran wins over it.
    std::lock_guard lock(mutex_);
    if (!session_) throw notSignedIn();
    if (session_->refreshToken != current.refreshToken) return *session_;
  }
  storeSession(refreshed);
  pending.emplace(AuthChangeEvent::tokenRefreshed, refreshed);
  return refreshed;
}

std::optional<Session> AuthClient::freshSession() {
  auto needsRefresh = [this](const Session& session) {
    int64_t margin = http_.config().refreshMargin.count();
    if (session.expiresIn > 0) margin = std::min<int64_t>(margin, session.expiresIn / 2);
    return session.isExpired(nowSeconds(), margin);
  };
  std::optional<Session> current = currentSession();
  if (!current || !needsRefresh(*current)) return current;
  // Listeners hear the outcome after the lock is released, so they may call the client.
  PendingEvent pending;
  try {
    std::optional<Session> result;
    {
      std::lock_guard refreshLock(refreshMutex_);
      // Another caller may have refreshed it while this one waited.
      current = currentSession();
      result = !current || !needsRefresh(*current) ? current : refreshHolding(*current, pending);
    }
    if (pending) notify(pending->first, pending->second);
    return result;
  } catch (...) {
    if (pending) notify(pending->first, pending->second);
    throw;
  }
}

std::string AuthClient::accessTokenForCall() {
  std::optional<Session> session = freshSession();
  return session ? session->accessToken : std::string();
}

AuthUser AuthClient::getUser() {
  std::string token = accessTokenForCall();
  if (token.empty()) throw notSignedIn();
  BackendHttp::Call call;
  call.service = BackendError::Service::auth;
  call.path = "/auth/v1/user";
  call.bearer = token;
  return AuthUser::fromJson(parseReply(http_.sendExpectingSuccess(call)));
}

AuthUser AuthClient::updateUser(const UserAttributes& attributes) {
  std::string token = accessTokenForCall();
  if (token.empty()) throw notSignedIn();
  Json body = Json::object();
  if (attributes.password) body["password"] = *attributes.password;
  if (attributes.data) body["data"] = *attributes.data;
  BackendHttp::Call call;
  call.service = BackendError::Service::auth;
  call.method = "PUT";
  call.path = "/auth/v1/user";
  call.bearer = token;
  call.headers.emplace_back("Content-Type", "application/json;charset=UTF-8");
  call.body = body.dump();
  AuthUser user = AuthUser::fromJson(parseReply(http_.sendExpectingSuccess(call)));
  std::optional<Session> updated;
  {
    std::lock_guard lock(mutex_);
    if (session_ && session_->user.id == user.id) {
      session_->user = user;
      updated = session_;
    }
  }
  if (updated) {
    storeSession(updated);
    notify(AuthChangeEvent::userUpdated, updated);
  }
  return user;
}

void AuthClient::signOut(SignOutScope scope) {
  std::optional<Session> current = currentSession();
  if (current) {
    static constexpr const char* kScopes[] = {"global", "local", "others"};
    BackendHttp::Call call;
    call.service = BackendError::Service::auth;
    call.method = "POST";
    call.path = std::string("/auth/v1/logout?scope=") + kScopes[static_cast<int>(scope)];
    call.bearer = current->accessToken;
    try {
      http_.sendExpectingSuccess(call);
    } catch (const BackendError& error) {
      // An expired token or an unreachable server still signs out here.
      Logger::warning(std::string("Sign-out on the server failed: ") + error.what());
    }
  }
  if (scope == SignOutScope::others) return;
  storeSession(std::nullopt);
  try {
    storage_->remove(kVerifierKey);
  } catch (...) {
  }
  notify(AuthChangeEvent::signedOut, std::nullopt);
}

void AuthClient::setSession(const Session& session) {
  storeSession(session);
  notify(AuthChangeEvent::signedIn, session);
}

Subscription AuthClient::onAuthStateChange(Listener listener) {
  auto shared = std::make_shared<Listener>(std::move(listener));
  uint64_t id = 0;
  {
    std::lock_guard lock(listeners_->mutex);
    id = listeners_->next++;
    listeners_->entries.emplace(id, shared);
  }
  (*shared)(AuthChangeEvent::initialSession, currentSession());
  std::weak_ptr<Listeners> weak = listeners_;
  return Subscription([weak, id] {
    if (auto listeners = weak.lock()) {
      std::lock_guard lock(listeners->mutex);
      listeners->entries.erase(id);
    }
  });
}

}  // namespace quellix
