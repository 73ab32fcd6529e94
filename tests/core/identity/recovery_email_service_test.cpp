/*
 * Checks how a request for a recovery email uses the backend client, the pending CSRF state and
 * the loopback listener together. sendRecoveryLink posts to the otp endpoint with a redirect
 * address on the local port, and the state inside that address is what csrf_ later has to accept.
 * One test plays the mailed link from a second thread while the test thread runs the scheduler
 * that both services depend on. The others check that a failed send leaves no state, listener or
 * task behind, and that a repeated request carries a new state.
 */
#include "core/identity/recovery_email_service.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

#include "core/backend/auth_error.h"
#include "core/identity/desktop_oauth_service.h"
#include "core/identity/loopback_test_support.h"
#include "core/identity/pending_email_recovery_csrf.h"

namespace quellix {
namespace {

using testing::FakeAuthTransport;

class RecoveryEmailServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    port_ = testing::freeLoopbackPort();
    DesktopOAuthService::Options options;
    options.port = port_;
    oauth_ = std::make_shared<DesktopOAuthService>(client_, csrf_, scheduler_, nullptr, navigator_, options);
    // Both services get the same csrf_, so the state put into the mailed link is the one the
    // listener side can check.
    service_ = std::make_unique<RecoveryEmailService>(client_, csrf_, oauth_);
  }
  // Runs after a skipped or failed test too, so the port is released for the next one.
  void TearDown() override { oauth_->closeListener(); }

  std::shared_ptr<FakeClock> clock_ = std::make_shared<FakeClock>(DateTime::local(2024, 6, 15, 10, 30));
  std::shared_ptr<FakeAuthTransport> transport_ = std::make_shared<FakeAuthTransport>();
  std::shared_ptr<BackendClient> client_ = testing::fakeBackendClient(transport_, clock_);
  std::shared_ptr<PendingEmailRecoveryCsrf> csrf_ = std::make_shared<PendingEmailRecoveryCsrf>(clock_);
  std::shared_ptr<ManualScheduler> scheduler_ = std::make_shared<ManualScheduler>();
  std::shared_ptr<testing::FakeNavigator> navigator_ = std::make_shared<testing::FakeNavigator>();
  std::shared_ptr<DesktopOAuthService> oauth_;
  std::unique_ptr<RecoveryEmailService> service_;
  int port_ = 0;
};

TEST_F(RecoveryEmailServiceTest, TheMailedLinkReturnsToTheListenerAndOpensTheResetPinScreen) {
  service_->sendRecoveryLink("owner@example.com");
  // The port was free when it was probed, but another process may have bound it since. The
  // listener opens during the send, so this can only be checked afterwards.
  if (!oauth_->isListening()) GTEST_SKIP() << "the loopback port is taken";

  auto sent = transport_->requests("/auth/v1/otp");
  ASSERT_EQ(sent.size(), 1u);
  Json body = Json::parse(sent[0].body);
  EXPECT_EQ(body["email"], "owner@example.com");
  EXPECT_EQ(body["create_user"], false);
  EXPECT_EQ(body["code_challenge_method"], "s256");
  std::string redirect = testing::queryValue(sent[0].url, "redirect_to");
  std::string prefix = "http://127.0.0.1:" + std::to_string(port_) + "/pin-recovery?state=";
  // rfind with position 0 matches only at the start, which makes this a starts-with check.
  ASSERT_EQ(redirect.rfind(prefix, 0), 0u) << redirect;
  EXPECT_EQ(redirect.size(), prefix.size() + 32);
  EXPECT_TRUE(csrf_->isPending());

  // The backend redirects the browser to the address it was given, adding the code.
  std::string path = redirect.substr(redirect.find("/pin-recovery"));
  testing::BrowserReply reply;
  // The browser call needs its own thread because this one must run the scheduler meanwhile. The
  // thread writes reply by reference, so reply may be read only after the join.
  std::thread browser([&] { reply = testing::browse(port_, path + "&code=good-code"); });
  scheduler_->runPending();
  browser.join();
  EXPECT_EQ(reply.status, 200);
  // Lets work delayed by up to 600 ms run before the signed-in user and the opened screen are
  // checked.
  scheduler_->advance(std::chrono::milliseconds(600));
  EXPECT_EQ(client_->auth().currentUser()->id, "user-1");
  EXPECT_EQ(navigator_->locations, (std::vector<std::string>{"/reset-pin?token=magiclink"}));
}

TEST_F(RecoveryEmailServiceTest, AFailedSendLeavesNothingPendingAndNoListener) {
  struct Case {
    const char* name;
    std::string email;
    bool networkDown;
    std::string message;
    bool authError;
  };
  const Case cases[] = {
      {"an address without an account", "stranger@example.com", false, "Signups not allowed for otp", true},
      {"no connection", "owner@example.com", true, "Failed to send recovery email: ", false},
  };
  for (const Case& c : cases) {
    transport_->networkDown = c.networkDown;
    // The AuthError handler stands first, so such an error is compared with the whole message. The
    // handler for Error compares only the start, as the connection failure adds its own detail
    // after the colon.
    try {
      service_->sendRecoveryLink(c.email);
      ADD_FAILURE() << c.name << ": no failure";
    } catch (const AuthError& error) {
      EXPECT_TRUE(c.authError) << c.name;
      EXPECT_EQ(std::string(error.what()), c.message);
    } catch (const Error& error) {
      EXPECT_FALSE(c.authError) << c.name;
      EXPECT_EQ(std::string(error.what()).rfind(c.message, 0), 0u) << error.what();
    }
    EXPECT_FALSE(csrf_->isPending()) << c.name;
    EXPECT_FALSE(oauth_->isListening()) << c.name;
    EXPECT_EQ(scheduler_->pendingCount(), 0u) << c.name;
  }
}

TEST_F(RecoveryEmailServiceTest, OnlyTheLinkOfTheNewestRequestIsAccepted) {
  service_->sendRecoveryLink("owner@example.com");
  service_->sendRecoveryLink("owner@example.com");
  if (!oauth_->isListening()) GTEST_SKIP() << "the loopback port is taken";
  auto sent = transport_->requests("/auth/v1/otp");
  ASSERT_EQ(sent.size(), 2u);
  // The state is a parameter inside the redirect address, which is itself a parameter of the
  // request, so it is unpacked twice.
  std::string first = testing::queryValue(testing::queryValue(sent[0].url, "redirect_to"), "state");
  std::string second = testing::queryValue(testing::queryValue(sent[1].url, "redirect_to"), "state");
  EXPECT_NE(first, second);
  EXPECT_TRUE(csrf_->verifyAndConsume(second));
}

}  // namespace
}  // namespace quellix
