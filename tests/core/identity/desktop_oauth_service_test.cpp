#include "core/identity/desktop_oauth_service.h"

#include <gtest/gtest.h>

#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/identity/loopback_test_support.h"
#include "core/identity/pending_email_recovery_csrf.h"
#include "core/util/logger.h"

namespace quellix {
namespace {

using testing::browse;
using testing::BrowserReply;
using testing::FakeAuthTransport;
using testing::FakeNavigator;

std::string messageOf(std::exception_ptr error) {
  try {
    if (error) std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  }
  return {};
}

class DesktopOAuthServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    wasLogging_ = Logger::enabled();
    Logger::setEnabled(true);
    Logger::setSink([this](Logger::Level, std::string_view line) {
      std::lock_guard lock(logMutex_);
      log_.emplace_back(line);
    });
    port_ = testing::freeLoopbackPort();
    service_ = makeService(std::chrono::seconds(3));
  }
  void TearDown() override {
    service_->closeListener();
    Logger::setSink({});
    Logger::setEnabled(wasLogging_);
  }

  std::shared_ptr<DesktopOAuthService> makeService(std::chrono::milliseconds signInLimit) {
    DesktopOAuthService::Options options;
    options.port = port_;
    options.signInTimeLimit = signInLimit;
    return std::make_shared<DesktopOAuthService>(
        client_, csrf_, scheduler_, [this](const std::string& address) { opened_.push_back(address); }, navigator_,
        options);
  }

  // Starts a browser sign-in; skips the test when something else holds the port.
  void startSignIn(const std::string& provider = "google") {
    service_->signIn(provider, [this](std::exception_ptr error) {
      ++doneCalls_;
      doneError_ = error;
    });
    if (doneCalls_ == 1 && messageOf(doneError_).find("in use") != std::string::npos) {
      GTEST_SKIP() << "the loopback port is taken";
    }
  }

  // The browser sends `paths` one after the other while the UI thread runs the flow.
  std::vector<BrowserReply> browseWhileRunning(const std::vector<std::string>& paths) {
    std::vector<BrowserReply> replies;
    std::thread browser([&] {
      for (const auto& path : paths) replies.push_back(browse(port_, path));
    });
    scheduler_->runPending();
    browser.join();
    scheduler_->runPending();
    return replies;
  }

  // The newest sign-in's return with `query`, carrying the state that sign-in handed out.
  std::string signInReturn(const std::string& query) const {
    const std::string redirect = testing::queryValue(opened_.back(), "redirect_to");
    return "/?state=" + testing::queryValue(redirect, "state") + "&" + query;
  }

  // What the recovery e-mail request leaves behind: a pending state and the flow's verifier.
  std::string requestRecoveryLink() {
    std::string state = PendingEmailRecoveryCsrf::generateState();
    csrf_->arm(state);
    client_->auth().signInWithOtp("owner@example.com", service_->recoveryRedirectAddress(state), false);
    return state;
  }

  std::string logText() {
    std::lock_guard lock(logMutex_);
    std::string all;
    for (const auto& line : log_) all += line + "\n";
    return all;
  }

  std::shared_ptr<FakeClock> clock_ = std::make_shared<FakeClock>(DateTime::local(2024, 6, 15, 10, 30));
  std::shared_ptr<FakeAuthTransport> transport_ = std::make_shared<FakeAuthTransport>();
  std::shared_ptr<BackendClient> client_ = testing::fakeBackendClient(transport_, clock_);
  std::shared_ptr<PendingEmailRecoveryCsrf> csrf_ = std::make_shared<PendingEmailRecoveryCsrf>(clock_);
  std::shared_ptr<ManualScheduler> scheduler_ = std::make_shared<ManualScheduler>();
  std::shared_ptr<FakeNavigator> navigator_ = std::make_shared<FakeNavigator>();
  std::shared_ptr<DesktopOAuthService> service_;
  std::vector<std::string> opened_;
  int port_ = 0;
  int doneCalls_ = 0;
  std::exception_ptr doneError_;
  bool wasLogging_ = false;
  std::mutex logMutex_;
  std::vector<std::string> log_;
};

TEST_F(DesktopOAuthServiceTest, SignInOpensTheProvidersPkceAddressAndExchangesTheReturningCode) {
  startSignIn("azure");
  ASSERT_EQ(opened_.size(), 1u);
  const std::string& address = opened_[0];
  EXPECT_EQ(address.rfind(std::string(FakeAuthTransport::kBaseUrl) + "/auth/v1/authorize?", 0), 0u) << address;
  EXPECT_EQ(testing::queryValue(address, "provider"), "azure");
  const std::string redirect = testing::queryValue(address, "redirect_to");
  EXPECT_EQ(redirect.rfind("http://127.0.0.1:" + std::to_string(port_) + "/?state=", 0), 0u) << redirect;
  EXPECT_EQ(testing::queryValue(redirect, "state").size(), PendingEmailRecoveryCsrf::kStateLength);
  EXPECT_EQ(testing::queryValue(address, "flow_type"), "pkce");
  EXPECT_EQ(testing::queryValue(address, "code_challenge_method"), "s256");
  EXPECT_FALSE(testing::queryValue(address, "code_challenge").empty());
  EXPECT_TRUE(service_->isListening());

  // An icon request first, as browsers send, must not end the flow; nor may answers that lack the
  // state or carry another (any page or program on this computer can send them).
  auto replies = browseWhileRunning({"/favicon.ico", "/?code=good-code", "/?error=access_denied",
                                     "/?state=forged&code=good-code", signInReturn("code=good-code")});
  ASSERT_EQ(replies.size(), 5u);
  EXPECT_EQ(replies[0].status, 404);
  EXPECT_EQ(replies[0].body, "Not found");
  for (int forged : {1, 2, 3}) {
    EXPECT_EQ(replies[forged].status, 403) << forged;
    EXPECT_NE(replies[forged].body.find("state_mismatch"), std::string::npos) << forged;
  }
  EXPECT_EQ(replies[4].status, 200);
  EXPECT_NE(replies[4].body.find("Authenticated!"), std::string::npos);
  EXPECT_NE(replies[4].body.find("<title>Quellix Ledger — Authenticated</title>"), std::string::npos);
  EXPECT_NE(replies[4].contentType.find("text/html"), std::string::npos);
  EXPECT_EQ(transport_->requests("grant_type=pkce").size(), 1u);

  EXPECT_EQ(doneCalls_, 1);
  EXPECT_EQ(messageOf(doneError_), "");
  ASSERT_TRUE(client_->auth().currentUser().has_value());
  EXPECT_EQ(client_->auth().currentUser()->id, "user-1");
  EXPECT_FALSE(service_->isListening());
  EXPECT_EQ(logText().find("good-code"), std::string::npos);
}

TEST_F(DesktopOAuthServiceTest, ByDefaultTheListenerUsesPort8585) {
  service_ = std::make_shared<DesktopOAuthService>(client_, csrf_, scheduler_, nullptr, navigator_);
  EXPECT_EQ(service_->signInRedirectAddress("abc"), "http://127.0.0.1:8585/?state=abc");
  EXPECT_EQ(service_->recoveryRedirectAddress("abc"), "http://127.0.0.1:8585/pin-recovery?state=abc");
  port_ = DesktopOAuthService::kPort;
  service_ = std::make_shared<DesktopOAuthService>(
      client_, csrf_, scheduler_, [this](const std::string& address) { opened_.push_back(address); }, navigator_);
  startSignIn();
  if (IsSkipped()) return;
  auto replies = browseWhileRunning({signInReturn("code=good-code")});
  EXPECT_EQ(replies.at(0).status, 200);
  EXPECT_EQ(messageOf(doneError_), "");
}

TEST_F(DesktopOAuthServiceTest, AProviderErrorShowsTheFailurePageAndFailsWithItsDescription) {
  struct Case {
    std::string query;
    std::string message;    // what signIn fails with
    std::string pageText;   // shown in the tab
    std::string notOnPage;  // never shown as markup
  };
  const Case cases[] = {
      {"error=access_denied", "access_denied", "An error occurred during authentication.", ""},
      {"error=server_error&error_description=%3Cscript%3Ealert(1)%3C%2Fscript%3E", "<script>alert(1)</script>",
       "&lt;script&gt;alert(1)&lt;/script&gt;", "<script>"},
  };
  for (const Case& c : cases) {
    doneCalls_ = 0;
    doneError_ = nullptr;
    startSignIn();
    if (IsSkipped()) return;
    auto replies = browseWhileRunning({signInReturn(c.query)});
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].status, 400) << c.query;
    EXPECT_NE(replies[0].body.find("Authentication Failed"), std::string::npos);
    EXPECT_NE(replies[0].body.find("<title>Quellix Ledger — Error</title>"), std::string::npos);
    EXPECT_NE(replies[0].body.find(c.pageText), std::string::npos) << replies[0].body;
    if (!c.notOnPage.empty()) {
      EXPECT_EQ(replies[0].body.find(c.notOnPage), std::string::npos);
    }
    EXPECT_EQ(doneCalls_, 1);
    EXPECT_EQ(messageOf(doneError_), c.message);
    EXPECT_TRUE(transport_->requests("grant_type=pkce").empty());
  }
  EXPECT_NE(logText().find("DesktopOAuth: Error from provider — access_denied"), std::string::npos);
}

TEST_F(DesktopOAuthServiceTest, AnExchangeTheBackendRefusesFailsAfterTheSuccessPage) {
  startSignIn();
  if (IsSkipped()) return;
  auto replies = browseWhileRunning({signInReturn("code=stale-code")});
  EXPECT_EQ(replies.at(0).status, 200);
  EXPECT_EQ(messageOf(doneError_), "invalid flow state, no valid flow state found");
  EXPECT_FALSE(client_->auth().currentUser().has_value());
  EXPECT_FALSE(service_->isListening());
}

TEST_F(DesktopOAuthServiceTest, NoReturnWithinTheTimeLimitFailsAndFreesThePort) {
  service_ = makeService(std::chrono::milliseconds(150));
  startSignIn();
  if (IsSkipped()) return;
  scheduler_->runPending();
  EXPECT_EQ(doneCalls_, 1);
  EXPECT_NE(messageOf(doneError_).find("timed out"), std::string::npos);
  EXPECT_FALSE(service_->isListening());
  EXPECT_EQ(browse(port_, "/?code=good-code").status, 0);  // nobody listens any more
}

TEST_F(DesktopOAuthServiceTest, ABusyPortFailsSignInAtOnceAndStopsTheRecoveryListenerQuietly) {
  LoopbackListener squatter(port_, LoopbackListener::Mode::signIn);
  service_->signIn("google", [this](std::exception_ptr error) {
    ++doneCalls_;
    doneError_ = error;
  });
  EXPECT_EQ(doneCalls_, 1);
  EXPECT_NE(messageOf(doneError_).find("port " + std::to_string(port_)), std::string::npos);
  EXPECT_FALSE(service_->isListening());

  bool stopped = false;
  service_->listenForRecovery([&] { stopped = true; });
  EXPECT_TRUE(stopped);
  EXPECT_NE(logText().find("DesktopOAuth: Error during recovery listen: "), std::string::npos);
  EXPECT_EQ(scheduler_->pendingCount(), 0u);
}

TEST_F(DesktopOAuthServiceTest, ARecoveryLinkWithThePendingStateSignsInAndOpensTheResetPinScreenLater) {
  std::string state = requestRecoveryLink();
  bool stopped = false;
  service_->listenForRecovery([&] { stopped = true; });
  if (!service_->isListening()) GTEST_SKIP() << "the loopback port is taken";

  auto replies = browseWhileRunning({"/favicon.ico", "/pin-recovery?state=" + state + "&code=good-code"});
  EXPECT_EQ(replies.at(0).status, 404);
  EXPECT_EQ(replies.at(1).status, 200);
  EXPECT_TRUE(stopped);
  EXPECT_EQ(client_->auth().currentUser()->id, "user-1");
  EXPECT_FALSE(csrf_->isPending());
  EXPECT_TRUE(csrf_->takeVerifiedLink());
  EXPECT_FALSE(csrf_->takeVerifiedLink()) << "the reset-PIN screen may open on it once";

  scheduler_->advance(std::chrono::milliseconds(599));
  EXPECT_TRUE(navigator_->locations.empty());
  scheduler_->advance(std::chrono::milliseconds(1));
  EXPECT_EQ(navigator_->locations, (std::vector<std::string>{"/reset-pin?token=magiclink"}));
  // The code and the state are secrets of this flow.
  EXPECT_EQ(logText().find("good-code"), std::string::npos);
  EXPECT_EQ(logText().find(state), std::string::npos);
}

TEST_F(DesktopOAuthServiceTest, ARecoveryReturnWithoutThePendingStateIsRefusedAndTheRealLinkStillWorks) {
  std::string state = requestRecoveryLink();
  bool stopped = false;
  service_->listenForRecovery([&] { stopped = true; });
  if (!service_->isListening()) GTEST_SKIP() << "the loopback port is taken";
  auto replies = browseWhileRunning({"/pin-recovery?state=forged&code=good-code", "/pin-recovery?code=good-code",
                                     "/pin-recovery?error=access_denied&state=wrong",
                                     "/pin-recovery?state=" + state + "&code=good-code"});
  for (int forged : {0, 1, 2}) {
    EXPECT_EQ(replies.at(forged).status, 403) << forged;
    EXPECT_NE(replies[forged].body.find("Recovery link state mismatch. Request a new recovery email."),
              std::string::npos);
    EXPECT_NE(replies[forged].body.find("state_mismatch"), std::string::npos);
  }
  EXPECT_EQ(replies.at(3).status, 200);
  EXPECT_TRUE(stopped);
  EXPECT_EQ(transport_->requests("grant_type=pkce").size(), 1u);
  EXPECT_EQ(client_->auth().currentUser()->id, "user-1");
  EXPECT_TRUE(csrf_->takeVerifiedLink());
}

TEST_F(DesktopOAuthServiceTest, ARecoveryLinkClickedAfterItsStateExpiredIsRefusedWithoutAnExchange) {
  std::string state = requestRecoveryLink();
  clock_->advanceMilliseconds(16 * 60'000);
  service_->listenForRecovery();
  if (!service_->isListening()) GTEST_SKIP() << "the loopback port is taken";
  auto replies = browseWhileRunning({"/pin-recovery?state=" + state + "&code=good-code"});
  EXPECT_EQ(replies.at(0).status, 403);
  EXPECT_FALSE(csrf_->isPending());
  scheduler_->advance(std::chrono::seconds(2));
  EXPECT_TRUE(transport_->requests("grant_type=pkce").empty());
  EXPECT_FALSE(client_->auth().currentUser().has_value());
  EXPECT_TRUE(navigator_->locations.empty());
  EXPECT_FALSE(csrf_->takeVerifiedLink());
}

TEST_F(DesktopOAuthServiceTest, ARecoveryProviderErrorOrAFailedExchangeOpensNothing) {
  struct Case {
    std::string query;
    std::string logged;
  };
  const Case cases[] = {
      {"/pin-recovery?state=STATE&error=access_denied&error_description=Email+link+is+invalid+or+has+expired",
       "DesktopOAuth: Error from provider (Recovery) — access_denied"},
      {"/pin-recovery?state=STATE&code=stale-code", "DesktopOAuth: Error during recovery listen: "},
  };
  for (const Case& c : cases) {
    std::string state = requestRecoveryLink();
    service_->listenForRecovery();
    if (!service_->isListening()) GTEST_SKIP() << "the loopback port is taken";
    std::string query = c.query;
    if (auto at = query.find("STATE"); at != std::string::npos) query.replace(at, 5, state);
    browseWhileRunning({query});
    EXPECT_NE(logText().find(c.logged), std::string::npos) << c.query;
    EXPECT_FALSE(service_->isListening());
  }
  scheduler_->advance(std::chrono::seconds(2));
  EXPECT_TRUE(navigator_->locations.empty());
  EXPECT_FALSE(csrf_->takeVerifiedLink()) << "a state that matched is no proof while the exchange failed";
}

TEST_F(DesktopOAuthServiceTest, ARecoverySignInDoesNotNavigateWhileNoNavigatorIsShown) {
  navigator_->mounted = false;
  std::string state = requestRecoveryLink();
  service_->listenForRecovery();
  if (!service_->isListening()) GTEST_SKIP() << "the loopback port is taken";
  browseWhileRunning({"/pin-recovery?state=" + state + "&code=good-code"});
  scheduler_->advance(std::chrono::seconds(2));
  EXPECT_TRUE(client_->auth().currentUser().has_value());
  EXPECT_TRUE(navigator_->locations.empty());
}

TEST_F(DesktopOAuthServiceTest, ABrowserSignInReplacesAWaitingRecoveryListener) {
  std::string state = requestRecoveryLink();
  bool recoveryStopped = false;
  service_->listenForRecovery([&] { recoveryStopped = true; });
  startSignIn();
  if (IsSkipped()) return;

  // The recovery link now reaches the sign-in listener, which refuses its state; the recovery flow
  // itself ended quietly when it was replaced, and the sign-in's own return goes through.
  auto replies =
      browseWhileRunning({"/pin-recovery?state=" + state + "&code=good-code", signInReturn("code=good-code")});
  EXPECT_EQ(replies.at(0).status, 403);
  EXPECT_EQ(replies.at(1).status, 200);
  EXPECT_TRUE(recoveryStopped);
  EXPECT_EQ(doneCalls_, 1);
  EXPECT_EQ(messageOf(doneError_), "");
  EXPECT_TRUE(csrf_->isPending());  // never checked: the recovery listener was gone
  scheduler_->advance(std::chrono::seconds(2));
  EXPECT_TRUE(navigator_->locations.empty());
}

TEST_F(DesktopOAuthServiceTest, ASignInReplacedByANewerOneEndsWithoutASessionOrAnError) {
  std::vector<std::exception_ptr> firstDone;
  service_->signIn("google", [&](std::exception_ptr error) { firstDone.push_back(error); });
  if (!service_->isListening()) GTEST_SKIP() << "the loopback port is taken";
  startSignIn("azure");
  if (IsSkipped()) return;
  browseWhileRunning({signInReturn("code=good-code")});
  ASSERT_EQ(firstDone.size(), 1u);
  EXPECT_EQ(firstDone[0], nullptr);
  EXPECT_EQ(doneCalls_, 1);
  EXPECT_EQ(messageOf(doneError_), "");
  EXPECT_EQ(transport_->requests("grant_type=pkce").size(), 1u);
}

}  // namespace
}  // namespace quellix
