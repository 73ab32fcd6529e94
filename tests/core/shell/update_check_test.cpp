/*
 * Follows an update from the version manifest on a server to the browser that downloads it.
 * UpdateService fetches the manifest through an HttpTransport, checks its form, hands it to a
 * verifier and answers with an AppUpdateInfo, or with nothing and a log line. UpdatePrompt turns
 * such an answer into what a dialog allows and opens the address. A fake transport, a captured log
 * and a ManualScheduler put the replies and the timing in the tests' hands.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/backend/transport_error.h"
#include "core/shell/update_prompt.h"
#include "core/shell/update_providers.h"
#include "core/shell/update_service.h"
#include "core/shell/version_compare.h"
#include "core/util/logger.h"
#include "core/util/scheduler.h"

namespace quellix::testing {
namespace {

// Gives the stored response to each request. The request is recorded before the failure is thrown,
// so failed sends are in the list too.
class FakeTransport final : public HttpTransport {
 public:
  HttpResponse send(const HttpRequest& request) override {
    requests.push_back(request);
    if (fail) throw TransportError("Could not connect to server", false);
    return response;
  }
  HttpResponse response{200, "OK", {}, "{}"};
  bool fail = false;
  std::vector<HttpRequest> requests;
};

// The sink is set through static calls and captures this object, so the destructor has to take it
// out before lines is destroyed. Logging is left switched off for the tests that follow.
class UpdateLogCapture {
 public:
  UpdateLogCapture() {
    Logger::setEnabled(true);
    // The view is copied into a string, so the kept line does not depend on the logger's text
    // after the call.
    Logger::setSink([this](Logger::Level, std::string_view line) { lines.emplace_back(line); });
  }
  ~UpdateLogCapture() {
    Logger::setSink({});
    Logger::setEnabled(false);
  }
  std::vector<std::string> lines;
};

TEST(VersionCompare, ComparesWholeNumberPartsFromTheLeft) {
  struct Case {
    const char* candidate;
    const char* current;
    bool greater;
  };
  // A part that is not plain digits, on either side, makes the answer false. Missing parts are not
  // filled with zeros: 1.2.0 is greater than 1.2, but 1.2 is not greater than 1.2.0. Parts compare
  // by value, so 010 beats 9, and 23-digit parts that fit no 64-bit integer still differ in their
  // last digit.
  const Case cases[] = {
      {"1.2.10", "1.2.9", true},    {"1.10", "1.9.9", true},
      {"1.2", "1.2.0", false},      {"1.2.0", "1.2", true},
      {"2.0", "2.0", false},        {"1.2a", "1.0", false},
      {"1.3.0-beta", "1.2", false}, {"1.0", "0.9+build", false},
      {"1..2", "1.0", false},       {"", "1.0", false},
      {"1.0.0", "0.1.0", true},     {"0.1.0", "1.0.0", false},
      {"010", "9", true},           {"99999999999999999999999", "99999999999999999999998", true},
      {"+2", "1", false},           {"-1", "-2", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(isVersionGreater(c.candidate, c.current), c.greater) << c.candidate << " vs " << c.current;
  }
}

TEST(UpdateSettings, ManifestAddressDefaultsToTheServersPath) {
  UpdateSettings settings;
  EXPECT_EQ(settings.manifestAddress(), "https://updates.quellixledger.com/setup/version.json");
  settings.updateServer = "https://example.test/";
  // The server's trailing slash is not doubled when the path is added.
  EXPECT_EQ(settings.manifestAddress(), "https://example.test/setup/version.json");
  // updateServer is still set here, so this shows that a full manifest address wins over it.
  settings.manifestUrl = "https://cdn.example.test/v.json";
  EXPECT_EQ(settings.manifestAddress(), "https://cdn.example.test/v.json");
}

class UpdateServiceTest : public ::testing::Test {
 protected:
  std::optional<AppUpdateInfo> check(bool authentic = true) {
    // Notes what it was asked about, so a test can tell a manifest that reached verification from
    // one dropped earlier.
    UpdateService service(transport_, "1.2.0", settings_, [&, authentic](const Json& manifest) {
      verified_.push_back(manifest);
      return authentic;
    });
    return service.checkForUpdates();
  }
  void reply(int status, std::string body) { transport_->response = HttpResponse{status, "", {}, std::move(body)}; }

  std::shared_ptr<FakeTransport> transport_ = std::make_shared<FakeTransport>();
  UpdateSettings settings_{"https://updates.example.test/setup/version.json"};
  std::vector<Json> verified_;
  UpdateLogCapture log_;
};

TEST_F(UpdateServiceTest, AnAuthenticManifestIsOfferedWithItsValues) {
  // The two literals join into one object. Its unknown key "extra" does no harm.
  reply(200, R"({"version":"1.3.0","release_notes":"Faster","download_url":"https://x.test/q.deb",)"
             R"("is_mandatory":true,"extra":[1]})");
  EXPECT_EQ(check(), (AppUpdateInfo{true, "1.3.0", "Faster", "https://x.test/q.deb", true}));
  ASSERT_EQ(transport_->requests.size(), 1u);
  EXPECT_EQ(transport_->requests[0].method, "GET");
  EXPECT_EQ(transport_->requests[0].url, "https://updates.example.test/setup/version.json");
  EXPECT_EQ(verified_.size(), 1u);
  EXPECT_TRUE(log_.lines.empty());

  // Missing keys take their defaults; "1.0.0" is not newer than 1.2.0, and is still answered.
  reply(200, "{}");
  EXPECT_EQ(check(), (AppUpdateInfo{false, "1.0.0", "", "", false}));
}

TEST_F(UpdateServiceTest, WithoutASigningSchemeNothingIsOffered) {
  reply(200, R"({"version":"9.0.0"})");
  // Built without a verifier, unlike in check(). A well-formed manifest with a higher version is
  // then still answered with nothing.
  UpdateService service(transport_, "1.2.0", settings_);
  EXPECT_EQ(service.checkForUpdates(), std::nullopt);
  EXPECT_EQ(log_.lines.size(), 1u);
}

TEST_F(UpdateServiceTest, EveryFailureIsNoUpdateAndOneLogLine) {
  const std::string at = "https://updates.example.test/setup/version.json";
  // verifiedAtAll tells how far a reply got. With false it was dropped before the verifier; with
  // true it was verified and then failed on a field of the wrong type, so fields are read after
  // verification.
  struct Case {
    int status;
    std::string body;
    std::string logged;
    bool verifiedAtAll;
  };
  // The outermost value is an array, yet the message about depth is expected and not the one about
  // a missing object, so the nesting limit acts first.
  const std::string deep = std::string(10000, '[') + std::string(10000, ']');
  const std::vector<Case> cases = {
      {404, "{}", "Failed to fetch version check: 404", false},
      {200, "<!DOCTYPE html><html></html>",
       "No valid version.json found at " + at + " (returned HTML). Skipping update check.", false},
      {200, "", "No valid version.json found at " + at + " (returned HTML). Skipping update check.", false},
      {200, R"(["1.3.0"])", "version.json at " + at + " is not a JSON object. Skipping update check.", false},
      {200, "{\"version\":\"1.\xC3\"}", "Error checking for updates: The version manifest is not UTF-8 text.", false},
      {200, R"({"version":130})", "Error checking for updates: The manifest's \"version\" is not text.", true},
      {200, R"({"is_mandatory":"yes"})",
       "Error checking for updates: The manifest's \"is_mandatory\" is not true or false.", true},
      {200, deep, "Error checking for updates: The manifest is nested too deeply.", false},
  };
  for (const Case& c : cases) {
    // Both lists live as long as the fixture, so without clearing them the lines and manifests of
    // earlier cases would count here.
    log_.lines.clear();
    verified_.clear();
    reply(c.status, c.body);
    EXPECT_EQ(check(), std::nullopt) << c.logged;
    EXPECT_EQ(log_.lines, std::vector<std::string>{c.logged});
    EXPECT_EQ(!verified_.empty(), c.verifiedAtAll) << c.logged;
  }

  log_.lines.clear();
  // The transport's exception stays inside the service: its text ends up in the log line, and the
  // caller gets an empty answer.
  transport_->fail = true;
  EXPECT_EQ(check(), std::nullopt);
  EXPECT_EQ(log_.lines, std::vector<std::string>{"Error checking for updates: Could not connect to server"});

  transport_->fail = false;
  reply(200, R"({"version":"2.0.0"})");
  log_.lines.clear();
  // The manifest is well formed and newer than 1.2.0, so the verifier's refusal alone holds it
  // back.
  EXPECT_EQ(check(/*authentic=*/false), std::nullopt);
  EXPECT_EQ(log_.lines.size(), 1u);
}

TEST_F(UpdateServiceTest, TheBackgroundCheckAnswersOnTheSchedulerThread) {
  reply(200, R"({"version":"1.2.1"})");
  ManualScheduler scheduler;
  // The outer optional tells whether the callback has run, the inner one is its answer. A single
  // optional could not tell "not yet" from "no update".
  std::optional<std::optional<AppUpdateInfo>> answer;
  {
    // The service is destroyed at the end of this scope, before the answer is delivered, so the
    // check has to work without the object that started it.
    UpdateService service(transport_, "1.2.0", settings_, [](const Json&) { return true; });
    service.checkForUpdatesInBackground(scheduler, [&](std::optional<AppUpdateInfo> info) { answer = info; });
  }
  EXPECT_FALSE(answer.has_value());
  // The callback runs inside this call, on the thread that drives the scheduler.
  scheduler.runPending();
  ASSERT_TRUE(answer.has_value());
  ASSERT_TRUE(answer->has_value());
  EXPECT_TRUE((*answer)->isNewer);
}

TEST(UpdatePrompt, MandatoryUpdatesCannotBePostponed) {
  UpdatePrompt optional(AppUpdateInfo{true, "1.3.0", "", "https://x.test/q.deb", false});
  EXPECT_EQ(optional.title(), "Update Available (v1.3.0)");
  EXPECT_TRUE(optional.canPostpone());
  EXPECT_TRUE(optional.closesAfterDownload());
  EXPECT_FALSE(optional.showsReleaseNotes());

  // The last field makes this one mandatory: it cannot be put off and stays open after the
  // download. Having notes is what makes them shown.
  UpdatePrompt mandatory(AppUpdateInfo{true, "2.0", "Fixes", "https://x.test/q.deb", true});
  EXPECT_FALSE(mandatory.canPostpone());
  EXPECT_FALSE(mandatory.closesAfterDownload());
  EXPECT_TRUE(mandatory.showsReleaseNotes());
}

TEST(UpdatePrompt, OnlyHttpsAddressesReachTheBrowser) {
  struct Case {
    const char* url;
    bool offered;
  };
  const Case cases[] = {
      {"https://x.test/q.deb", true}, {"HTTPS://x.test/q.deb", true},
      {"http://x.test/q.deb", false}, {"file:///usr/bin/xterm", false},
      {"javascript:alert(1)", false}, {"https://", false},
      {"https:///etc/passwd", false}, {"https://x.test/a b", false},
      {"https://x.test/\n", false},   {"", false},
  };
  for (const Case& c : cases) {
    std::vector<std::string> opened;
    UpdatePrompt prompt(AppUpdateInfo{true, "1.3.0", "", c.url, false});
    const bool ok = prompt.openDownload([&](const std::string& url) {
      opened.push_back(url);
      return true;
    });
    EXPECT_EQ(ok, c.offered) << c.url;
    // Counting the calls as well shows that a refused address did not get as far as the opener.
    EXPECT_EQ(opened.size(), c.offered ? 1u : 0u) << c.url;
  }

  UpdatePrompt prompt(AppUpdateInfo{true, "1.3.0", "", "https://x.test/q.deb", false});
  // A good address can still fail in the opener; a false answer and an exception both come back as
  // false.
  EXPECT_FALSE(prompt.openDownload([](const std::string&) { return false; }));
  EXPECT_FALSE(prompt.openDownload([](const std::string&) -> bool { throw std::runtime_error("no browser"); }));
}

TEST(UpdateProviders, TheServiceComesWithTheSuppliedVersion) {
  ProviderContainer container({appVersionProvider.overrideWithValue(std::string("0.1.0"))});
  // Compared with the build's own settings and not with a fixed address, so the test holds
  // whichever address the build carries.
  EXPECT_EQ(container.read(updateServiceProvider)->manifestAddress(), UpdateSettings::ofThisBuild().manifestAddress());
}

}  // namespace
}  // namespace quellix::testing
