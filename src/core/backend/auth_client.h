#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "core/backend/auth_change_event.h"
#include "core/backend/auth_storage.h"
#include "core/backend/auth_user.h"
#include "core/backend/backend_http.h"
#include "core/backend/session.h"
#include "core/util/clock.h"
#include "core/util/subscription.h"

namespace quellix {

// What a sign-in or sign-up returns. A sign-up that waits for its confirmation e-mail has a
// user and no session.
struct AuthResponse {
  std::optional<Session> session;
  std::optional<AuthUser> user;
};

// Changes to the signed-in account; absent fields stay as they are.
struct UserAttributes {
  std::optional<std::string> password;
  std::optional<Json> data;  // replaces keys of the user metadata
};

enum class SignOutScope { global, local, others };

// The authentication part of the backend client (PKCE flow). Safe to call from any thread:
// the session is guarded by a lock, and refreshes are serialised so that two callers never
// spend the same refresh token. Listeners run on the thread that caused the change.
class AuthClient {
 public:
  using Listener = std::function<void(AuthChangeEvent, const std::optional<Session>&)>;

  // Restores the session kept in `storage`, if any.
  AuthClient(const BackendHttp& http, std::shared_ptr<AuthStorage> storage, const Clock& clock);
  ~AuthClient();
  AuthClient(const AuthClient&) = delete;
  AuthClient& operator=(const AuthClient&) = delete;

  std::optional<Session> currentSession() const;
  std::optional<AuthUser> currentUser() const;

  AuthResponse signInWithPassword(const std::string& email, const std::string& password);
  // The confirmation link leads to `emailRedirectTo` with a code for exchangeCodeForSession.
  AuthResponse signUp(const std::string& email, const std::string& password, const std::string& emailRedirectTo = {},
                      const Json& data = Json::object());
  void resendSignUpConfirmation(const std::string& email, const std::string& emailRedirectTo = {});
  // The reset link's code, once exchanged, reports passwordRecovery instead of signedIn.
  void resetPasswordForEmail(const std::string& email, const std::string& redirectTo = {});
  // E-mails a one-time sign-in link (magic link).
  void signInWithOtp(const std::string& email, const std::string& emailRedirectTo = {}, bool shouldCreateUser = true,
                     const Json& data = Json::object());
  // The address of the browser sign-in with an identity provider ("google", "azure").
  std::string oauthSignInUrl(const std::string& provider, const std::string& redirectTo,
                             const std::string& scopes = {});
  // Exchanges the code of a returning link with the verifier kept when the flow started.
  AuthResponse exchangeCodeForSession(const std::string& authCode);

  // Refreshes the session now; throws AuthError without a session.
  Session refreshSession();
  // The current session, refreshed first when it expires within the configured margin;
  // none when signed out. A refresh refused by the server signs out and throws.
  std::optional<Session> freshSession();
  // The bearer token for a table, storage or function call: a fresh session's access
  // token, or empty when nobody is signed in.
  std::string accessTokenForCall();

  AuthUser getUser();
  AuthUser updateUser(const UserAttributes& attributes);
  // Ends the session on the server and always forgets it here, also when the server
  // cannot be reached: the program must not stay signed in because it is offline.
  void signOut(SignOutScope scope = SignOutScope::global);
  // Adopts a session kept elsewhere (a restored state), reporting signedIn.
  void setSession(const Session& session);

  // The listener receives initialSession with the current session at once, then every change.
  Subscription onAuthStateChange(Listener listener);

 private:
  struct Listeners;
  enum class FlowType { signup, recovery, magiclink, oauth };

  int64_t nowSeconds() const;
  std::string startPkceFlow(FlowType type);
  Json postJson(const std::string& path, const Json& body, const std::string& bearer = {});
  AuthResponse adoptSessionReply(const Json& reply, AuthChangeEvent event);
  void storeSession(const std::optional<Session>& session);
  void notify(AuthChangeEvent event, const std::optional<Session>& session);
  Session refreshWith(const std::string& refreshToken);
  using PendingEvent = std::optional<std::pair<AuthChangeEvent, std::optional<Session>>>;
  // Requires refreshMutex_; leaves the event to report, once the lock is released, in `pending`.
  Session refreshHolding(const Session& current, PendingEvent& pending);

  const BackendHttp& http_;
  std::shared_ptr<AuthStorage> storage_;
  const Clock& clock_;
  mutable std::mutex mutex_;  // guards session_
  std::mutex refreshMutex_;   // one refresh at a time
  std::optional<Session> session_;
  std::shared_ptr<Listeners> listeners_;
};

}  // namespace quellix
