#include <gtest/gtest.h>

#include "backend/stand_in_fixture.h"
#include "core/backend/auth_error.h"
#include "core/backend/url_text.h"

namespace quellix::testing {
namespace {

// Turns the outcome of a call into text to compare: the message of an AuthError, or "no AuthError"
// when the call returns. An exception of another type passes through and fails the test.
std::string authMessage(const std::function<void()>& call) {
  try {
    call();
  } catch (const AuthError& error) {
    return error.what();
  }
  return "no AuthError";
}

using AuthFlowTest = StandInTest;

// Takes one account through its whole life with a single client, while a listener records the
// events whose exact order is compared at the end. An added or removed sign-in or sign-out changes
// that list too.
TEST_F(AuthFlowTest, SignUpConfirmSignInRefreshAndSignOut) {
  auto client = newClient();
  std::vector<AuthChangeEvent> events;
  Subscription subscription =
      client->auth().onAuthStateChange([&](AuthChangeEvent event, const auto&) { events.push_back(event); });

  // The leading space and the capital O are deliberate input: the address comes back trimmed and
  // in lower case, and the later steps use that form.
  AuthResponse signUp = client->auth().signUp(" Owner@Example.com", "secret1", kRedirect, Json{{"full_name", "Asha"}});
  EXPECT_FALSE(signUp.session.has_value());
  ASSERT_TRUE(signUp.user.has_value());
  EXPECT_EQ(signUp.user->email, "owner@example.com");

  // Unconfirmed: the password is right, the address is not proven yet.
  try {
    client->auth().signInWithPassword("owner@example.com", "secret1");
    FAIL() << "signed in before confirming";
  } catch (const AuthError& error) {
    EXPECT_EQ(std::string(error.what()), "Email not confirmed");
    EXPECT_EQ(error.code(), "email_not_confirmed");
    EXPECT_EQ(error.status(), 400);
  }

  // The confirmation link leads back to the redirect address with a code for this client.
  std::string target = open(mailedLink("owner@example.com", "signup"));
  // rfind with position 0 tests only the start of the text, so this reads as "target begins with
  // the redirect address and ?code=".
  EXPECT_EQ(target.rfind(std::string(kRedirect) + "?code=", 0), 0u) << target;
  std::string code = url::queryParameters(target).at(0).second;
  AuthResponse confirmed = client->auth().exchangeCodeForSession(code);
  ASSERT_TRUE(confirmed.session.has_value());
  // The name given at sign-up has to survive until the session that the confirmation opens.
  EXPECT_EQ(confirmed.session->user.metadataText("full_name"), "Asha");
  // A code works once.
  EXPECT_NE(authMessage([&] { client->auth().exchangeCodeForSession(code); }), "no AuthError");
  client->auth().signOut();

  // A wrong password and an unknown address get the same message, so the answer does not tell
  // which addresses have accounts.
  EXPECT_EQ(authMessage([&] { client->auth().signInWithPassword("owner@example.com", "wrong-one"); }),
            "Invalid login credentials");
  EXPECT_EQ(authMessage([&] { client->auth().signInWithPassword("nobody@example.com", "secret1"); }),
            "Invalid login credentials");

  Session first = *client->auth().signInWithPassword("owner@example.com", "secret1").session;
  EXPECT_EQ(client->auth().getUser().id, first.user.id);
  // Refreshing replaces the refresh token but keeps the user. first is held on to, because its
  // spent token is needed for the reuse below.
  Session refreshed = client->auth().refreshSession();
  EXPECT_NE(refreshed.refreshToken, first.refreshToken);
  EXPECT_EQ(client->auth().getUser().id, first.user.id);

  // A spent refresh token is refused, and its reuse ends that session for everyone.
  HttpResponse reuse =
      raw("POST", "/auth/v1/token?grant_type=refresh_token", "", Json{{"refresh_token", first.refreshToken}}.dump());
  EXPECT_EQ(reuse.status, 400);
  EXPECT_EQ(Json::parse(reuse.body)["msg"], "Invalid Refresh Token: Already Used");
  // The refreshed token was valid until the old one was used again, so this 403 shows that the
  // whole session ended.
  EXPECT_EQ(raw("GET", "/auth/v1/user", refreshed.accessToken).status, 403);

  // The reuse ended the client's session on the server, so a new sign-in is needed before signing
  // out can be tested.
  Session again = *client->auth().signInWithPassword("owner@example.com", "secret1").session;
  client->auth().signOut();
  EXPECT_FALSE(client->auth().currentSession().has_value());
  // Signing out ends the access token too, not only the refresh token.
  EXPECT_EQ(raw("GET", "/auth/v1/user", again.accessToken).status, 403);
  EXPECT_EQ(raw("GET", "/rest/v1/notes", again.accessToken).status, 401);

  // Refused sign-ins leave no event. Nor does the session ended by the reuse, which went through
  // raw() without the client noticing: tokenRefreshed is followed directly by signedIn, with no
  // signedOut between them.
  std::vector<AuthChangeEvent> expected = {
      AuthChangeEvent::initialSession, AuthChangeEvent::signedIn, AuthChangeEvent::signedOut, AuthChangeEvent::signedIn,
      AuthChangeEvent::tokenRefreshed, AuthChangeEvent::signedIn, AuthChangeEvent::signedOut};
  EXPECT_EQ(events, expected);
}

TEST_F(AuthFlowTest, AccessTokenExpiresAndTheClientRefreshesItBeforeTheNextCall) {
  auto client = signedUpUser("owner@example.com");
  Session before = *client->auth().currentSession();
  // One second more than an hour, which is enough for the access token to have expired while the
  // refresh token still works.
  advanceSeconds(3601);
  HttpResponse stale = raw("GET", "/rest/v1/notes", before.accessToken);
  EXPECT_EQ(stale.status, 401);
  EXPECT_EQ(Json::parse(stale.body)["message"], "JWT expired");

  // The same expired session succeeds through the client, which refreshes first; raw() above sent
  // the old token as it was. The result is empty because no note was ever stored.
  EXPECT_EQ(client->rest().select("notes"), Json::array());
  EXPECT_NE(client->auth().currentSession()->accessToken, before.accessToken);
}

// The listener is added after signing out, so it hears nothing of the earlier sign-up. A recovery
// link signs the user in like other links, but the last event must be passwordRecovery, by which a
// program can tell that a new password is due.
TEST_F(AuthFlowTest, PasswordResetLinkReportsRecoveryThenTheNewPasswordWorks) {
  auto client = signedUpUser("owner@example.com", "secret1");
  client->auth().signOut();
  std::vector<AuthChangeEvent> events;
  Subscription subscription =
      client->auth().onAuthStateChange([&](AuthChangeEvent event, const auto&) { events.push_back(event); });

  // An unknown address gets the same answer and no mail.
  EXPECT_NO_THROW(newClient()->auth().resetPasswordForEmail("stranger@example.com", kRedirect));
  client->auth().resetPasswordForEmail("owner@example.com", "quellix-ledger://recovery");
  std::string target = open(mailedLink("owner@example.com", "recovery"));
  EXPECT_EQ(target.rfind("quellix-ledger://recovery?code=", 0), 0u) << target;
  client->auth().exchangeCodeForSession(url::queryParameters(target).at(0).second);
  EXPECT_EQ(events.back(), AuthChangeEvent::passwordRecovery);

  // "short" has five characters, one below the minimum. The refusal leaves the recovery session
  // usable, so the next update succeeds.
  EXPECT_EQ(authMessage([&] {
              client->auth().updateUser(UserAttributes{std::string("short"), std::nullopt});
            }),
            "Password should be at least 6 characters.");
  client->auth().updateUser(UserAttributes{std::string("better-secret"), std::nullopt});
  client->auth().signOut();
  EXPECT_EQ(authMessage([&] { client->auth().signInWithPassword("owner@example.com", "secret1"); }),
            "Invalid login credentials");
  EXPECT_TRUE(client->auth().signInWithPassword("owner@example.com", "better-secret").session.has_value());
  // Checked against all mails sent, since the call for the unknown address gave no sign of whether
  // one went out.
  for (const auto& mail : server_->sentMails()) EXPECT_NE(mail.to, "stranger@example.com");
}

TEST_F(AuthFlowTest, MagicLinkSignsInOnlyWithTheVerifierOfTheClientThatAskedForIt) {
  // Only the account is wanted here: it must already exist, because the link is requested with
  // false, which forbids creating one.
  signedUpUser("owner@example.com")->auth().signOut();
  auto asking = newClient();
  asking->auth().signInWithOtp("owner@example.com", "http://127.0.0.1:8585/pin-recovery?state=abc", false);
  std::string target = open(mailedLink("owner@example.com", "magiclink"));
  auto parameters = url::queryParameters(target);
  // The redirect address brings a query of its own. It has to be kept, with the code added after
  // it: state first, then code.
  ASSERT_EQ(parameters.size(), 2u) << target;
  EXPECT_EQ(parameters[0], (std::pair<std::string, std::string>{"state", "abc"}));
  const std::string code = parameters[1].second;

  // Another program that intercepted the code holds no matching verifier.
  auto other = newClient();
  // Gives the second client a verifier of its own, so that the refusal is about a verifier that
  // does not match and not about a missing one.
  other->auth().signInWithOtp("someone@example.com", kRedirect);
  EXPECT_EQ(authMessage([&] { other->auth().exchangeCodeForSession(code); }),
            "code challenge does not match previously saved code verifier");
  // The failed attempt with the wrong verifier must not use up the code.
  EXPECT_TRUE(asking->auth().exchangeCodeForSession(code).session.has_value());

  EXPECT_EQ(authMessage([&] { newClient()->auth().signInWithOtp("new@example.com", kRedirect, false); }),
            "Signups not allowed for otp");
}

TEST_F(AuthFlowTest, ResentConfirmationReplacesTheFirstLink) {
  auto client = newClient();
  client->auth().signUp("owner@example.com", "secret1", kRedirect);
  std::string firstLink = mailedLink("owner@example.com", "signup");
  client->auth().resendSignUpConfirmation("owner@example.com", kRedirect);
  std::string secondLink = mailedLink("owner@example.com", "signup");
  ASSERT_NE(firstLink, secondLink);

  // The refusal is not an exception: the old link still leads somewhere, and the error stands in
  // that address.
  std::string refused = open(firstLink);
  EXPECT_NE(refused.find("error_code=otp_expired"), std::string::npos) << refused;
  // The resent link, too, carries a code for this program's verifier, never the session itself.
  std::string target = open(secondLink);
  ASSERT_EQ(target.rfind(std::string(kRedirect) + "?code=", 0), 0u) << target;
  EXPECT_TRUE(client->auth().exchangeCodeForSession(url::queryParameters(target).at(0).second).session.has_value());
  const std::string id = client->auth().currentUser()->id;

  // Signing up with the confirmed address answers like a sign-up waiting for its mail, so
  // nobody learns the account exists; no mail goes out and the password stays.
  const size_t mails = server_->sentMails().size();
  AuthResponse again = newClient()->auth().signUp("owner@example.com", "another1", kRedirect);
  EXPECT_FALSE(again.session.has_value());
  ASSERT_TRUE(again.user.has_value());
  // The answer carries an id, but not the real one, which would give the account away.
  EXPECT_NE(again.user->id, id);
  HttpResponse reply = raw("POST", "/auth/v1/signup", "", R"({"email":"owner@example.com","password":"another1"})");
  EXPECT_EQ(reply.status, 200);
  EXPECT_EQ(Json::parse(reply.body)["identities"], Json::array());
  EXPECT_EQ(server_->sentMails().size(), mails);
  // Two sign-ups have now offered another1 as the password; neither may have changed the stored
  // one.
  EXPECT_EQ(authMessage([&] { client->auth().signInWithPassword("owner@example.com", "another1"); }),
            "Invalid login credentials");
  EXPECT_TRUE(client->auth().signInWithPassword("owner@example.com", "secret1").session.has_value());
}

// Tries each redirect address in two places. A mailed link falls back to the server's own address
// when the requested one is not allowed, while the browser sign-in is refused with 400.
TEST_F(AuthFlowTest, LinksOnlyLeadToThisMachineOrTheProgramsScheme) {
  struct Case {
    const char* requested;
    bool kept;
  };
  const Case cases[] = {{"http://127.0.0.1:8585/", true},
                        {"http://localhost:9000/cb", true},
                        {"http://[::1]:7000/cb?x=1", true},
                        {"http://LOCALHOST/cb", true},
                        {"quellix-ledger://login-callback", true},
                        {"https://evil.example/steal", false},
                        {"http://127.0.0.1.evil.example/", false},
                        {"javascript:alert(1)", false},
                        // User-info in front of the real host: the browser would go to evil.example.
                        {"http://127.0.0.1:1@evil.example/", false},
                        {"http://localhost:80@evil.example/", false},
                        {"http://[::1]:1@evil.example/", false},
                        {"http://user@127.0.0.1/", false},
                        {"http://127.0.0.1:/", false},
                        {"http://127.0.0.1:99999/", false},
                        {"http:127.0.0.1/", false}};
  int n = 0;
  for (const auto& c : cases) {
    // A new address for every case, so that mailedLink() can only find the link of that case.
    std::string email = "user" + std::to_string(++n) + "@example.com";
    newClient()->auth().signUp(email, "secret1", c.requested);
    std::string target = open(mailedLink(email, "signup"));
    // An allowed address must come back exactly as requested, even with LOCALHOST in capitals.
    EXPECT_EQ(target.rfind(c.kept ? c.requested : server_->url() + "/", 0), 0u) << c.requested << " -> " << target;
    // The browser sign-in sends back to the same addresses only.
    HttpRequest authorize;
    authorize.url = newClient()->auth().oauthSignInUrl("google", c.requested);
    EXPECT_EQ(http_.send(authorize).status, c.kept ? 303 : 400) << c.requested;
  }
}

// An expired link leads back with an error and confirms nothing, so the right password is still
// turned away as unconfirmed.
TEST_F(AuthFlowTest, EmailLinksExpireAfterAnHour) {
  auto client = newClient();
  client->auth().signUp("owner@example.com", "secret1", kRedirect);
  advanceSeconds(3601);
  std::string target = open(mailedLink("owner@example.com", "signup"));
  EXPECT_NE(target.find("error=access_denied"), std::string::npos) << target;
  EXPECT_EQ(authMessage([&] { client->auth().signInWithPassword("owner@example.com", "secret1"); }),
            "Email not confirmed");
}

TEST_F(AuthFlowTest, BrowserSignInWithAProviderReturnsAnErrorToTheWaitingListener) {
  auto client = newClient();
  std::string target = open(client->auth().oauthSignInUrl("google", kRedirect));
  auto parameters = url::queryParameters(target);
  // Stops here when there are no parameters, as parameters[0] below would read past the end.
  ASSERT_FALSE(parameters.empty()) << target;
  EXPECT_EQ(parameters[0], (std::pair<std::string, std::string>{"error", "invalid_request"}));
}

}  // namespace
}  // namespace quellix::testing
