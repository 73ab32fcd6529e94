#include "core/identity/backend_auth_service.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/backend/auth_error.h"
#include "core/backend/backend_client.h"
#include "core/backend/http_transport.h"
#include "core/backend/memory_auth_storage.h"
#include "core/util/json.h"
#include "core/util/scheduler.h"

namespace quellix {
namespace {

// Accepts the password "right" for owner@example.com; answers every other call with success.
class AccountTransport final : public HttpTransport {
 public:
  HttpResponse send(const HttpRequest& request) override {
    std::lock_guard lock(mutex_);
    urls.push_back(request.url);
    HttpResponse response;
    response.status = 200;
    if (request.url.find("grant_type=password") != std::string::npos) {
      const Json body = Json::parse(request.body);
      if (body.value("password", "") != "right") {
        response.status = 400;
        response.body = Json{{"error_code", "invalid_credentials"}, {"msg", "Invalid login credentials"}}.dump();
        return response;
      }
      response.body = Json{{"access_token", "a"},
                           {"refresh_token", "r"},
                           {"token_type", "bearer"},
                           {"expires_in", 3600},
                           {"user", {{"id", "acct-1"}, {"email", "owner@example.com"}}}}
                          .dump();
      return response;
    }
    if (request.url.find("/auth/v1/user") != std::string::npos) {
      response.body = Json{{"id", "acct-1"}, {"email", "owner@example.com"}}.dump();
      return response;
    }
    response.body = "{}";
    if (request.url.find("/auth/v1/signup") != std::string::npos) {
      response.body = Json{{"id", "acct-2"}, {"email", "new@example.com"}}.dump();
    }
    return response;
  }
  bool called(const std::string& fragment) const {
    std::lock_guard lock(mutex_);
    for (const auto& url : urls) {
      if (url.find(fragment) != std::string::npos) return true;
    }
    return false;
  }

  std::vector<std::string> urls;

 private:
  mutable std::mutex mutex_;
};

class BackendAuthServiceTest : public ::testing::Test {
 protected:
  BackendAuthServiceTest()
      : client_(std::make_shared<BackendClient>(BackendConfig{"http://backend.test", "anon"}, transport_,
                                                std::make_shared<MemoryAuthStorage>())),
        service_(client_, "quellix", &scheduler_) {}

  std::shared_ptr<AccountTransport> transport_ = std::make_shared<AccountTransport>();
  ManualScheduler scheduler_;
  std::shared_ptr<BackendClient> client_;
  BackendAuthService service_;
};

TEST_F(BackendAuthServiceTest, SignInAndOutAreAnnouncedOnTheSchedulerAndChangeTheAccount) {
  int changes = 0;
  Subscription subscription = service_.addListener([&] { ++changes; });
  scheduler_.runPending();
  EXPECT_EQ(changes, 0);  // registering is no change
  EXPECT_FALSE(service_.currentUser().has_value());

  EXPECT_THROW(service_.signIn("owner@example.com", "wrong"), AuthError);
  const AuthResponse response = service_.signIn("owner@example.com", "right");
  ASSERT_TRUE(response.session.has_value());
  EXPECT_EQ(service_.currentUser()->id, "acct-1");
  EXPECT_EQ(changes, 0);
  scheduler_.runPending();
  EXPECT_EQ(changes, 1);

  service_.signOut();
  scheduler_.runPending();
  EXPECT_EQ(changes, 2);
  EXPECT_FALSE(service_.currentUser().has_value());
}

TEST_F(BackendAuthServiceTest, EmailedLinksLeadBackThroughTheUrlScheme) {
  service_.signUp("new@example.com", "secret-1");
  service_.resendSignUpConfirmation("new@example.com");
  service_.resetPasswordForEmail("owner@example.com");
  EXPECT_TRUE(transport_->called("/auth/v1/signup?redirect_to=quellix%3A%2F%2Flogin-callback"));
  EXPECT_TRUE(transport_->called("/auth/v1/resend?redirect_to=quellix%3A%2F%2Flogin-callback"));
  EXPECT_TRUE(transport_->called("/auth/v1/recover?redirect_to=quellix%3A%2F%2Frecovery"));
}

}  // namespace
}  // namespace quellix
