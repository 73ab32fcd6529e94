#include "core/backend/backend_client.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>

#include "core/backend/auth_error.h"
#include "core/backend/memory_auth_storage.h"
#include "core/backend/pkce.h"
#include "core/backend/transport_error.h"
#include "core/backend/url_text.h"
#include "core/util/shutdown.h"

namespace quellix {
namespace {

using namespace std::chrono_literals;

// Accepts connections into its backlog and never answers them.
class SilentListener {
 public:
  SilentListener() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t size = sizeof address;
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&address), size) != 0 || ::listen(fd_, 16) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
      throw std::runtime_error("could not open a listening socket");
    }
    port_ = ntohs(address.sin_port);
  }
  ~SilentListener() { ::close(fd_); }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

 private:
  int fd_ = -1;
  int port_ = 0;
};

// Answers each request through a function the test gives, and keeps every request.
class ScriptedTransport final : public HttpTransport {
 public:
  std::function<HttpResponse(const HttpRequest&)> answer;

  HttpResponse send(const HttpRequest& request) override {
    {
      std::lock_guard lock(mutex_);
      requests_.push_back(request);
    }
    return answer(request);
  }
  std::vector<HttpRequest> requests() {
    std::lock_guard lock(mutex_);
    return requests_;
  }

 private:
  std::mutex mutex_;
  std::vector<HttpRequest> requests_;
};

HttpResponse reply(int status, const Json& body, std::string reason = {}) {
  return HttpResponse{status, std::move(reason), {}, body.is_null() ? std::string() : body.dump()};
}

Json sessionJson(const std::string& access, const std::string& refresh, int64_t expiresAt) {
  return Json{{"access_token", access},
              {"token_type", "bearer"},
              {"expires_in", 3600},
              {"expires_at", expiresAt},
              {"refresh_token", refresh},
              {"user", {{"id", "user-1"}, {"email", "owner@example.com"}, {"user_metadata", {{"full_name", "Asha"}}}}}};
}

BackendConfig configFor(const std::string& url) {
  BackendConfig config;
  config.url = url;
  config.anonKey = "public-key";
  return config;
}

TEST(BackendClientTest, EveryKindOfCallFailsWithinItsTimeLimitWhenTheServerNeverAnswers) {
  SilentListener listener;
  BackendConfig config = configFor(listener.url());
  config.requestTimeout = 300ms;
  config.transferTimeout = 300ms;
  BackendClient client(config);

  const std::vector<std::pair<const char*, std::function<void()>>> calls = {
      {"sign-in", [&] { client.auth().signInWithPassword("a@example.com", "secret1"); }},
      {"select", [&] { client.rest().select("notes"); }},
      {"upsert",
       [&] {
         client.rest().upsert("notes", Json{{"sync_id", "x"}}, "sync_id");
       }},
      {"upload", [&] { client.storage().upload("user_backups", "u/backup_1.json", "{}"); }},
      {"list", [&] { client.storage().list("user_backups", "u"); }},
      {"download", [&] { client.storage().download("user_backups", "u/backup_1.json"); }},
      {"function",
       [&] {
         client.functions().invoke("reset-organization-v4", Json{{"org_id", "o"}});
       }},
  };
  for (const auto& [name, call] : calls) {
    auto started = std::chrono::steady_clock::now();
    try {
      call();
      ADD_FAILURE() << name << " returned without an answer";
    } catch (const BackendError& error) {
      EXPECT_TRUE(error.timedOut()) << name << ": " << error.what();
      EXPECT_EQ(error.status(), 0) << name;
    }
    EXPECT_LT(std::chrono::steady_clock::now() - started, 3s) << name;
  }
}

TEST(BackendClientTest, ACallWaitingOnTheServerEndsWhenTheProgramLeaves) {
  SilentListener listener;
  BackendConfig config = configFor(listener.url());
  config.requestTimeout = 60s;
  config.transferTimeout = 60s;
  BackendClient client(config);
  std::string failure;
  std::thread call([&] {
    try {
      client.storage().upload("user_backups", "u/backup_1.json", std::string(1 << 20, 'x'));
    } catch (const BackendError& error) {
      failure = error.what();
    }
  });
  std::this_thread::sleep_for(200ms);
  const auto leaving = std::chrono::steady_clock::now();
  requestShutdown();
  call.join();
  clearShutdownForTests();
  EXPECT_LT(std::chrono::steady_clock::now() - leaving, 5s) << "not held until its 60 s limit";
  EXPECT_NE(failure.find("the program is closing"), std::string::npos) << failure;
}

TEST(BackendClientTest, UnreachableServerIsANetworkFailureNotAnAuthenticationRefusal) {
  int port;
  {
    SilentListener closed;  // take a free port, then let it go
    port = std::stoi(closed.url().substr(closed.url().rfind(':') + 1));
  }
  BackendClient client(configFor("http://127.0.0.1:" + std::to_string(port)));
  try {
    client.auth().signInWithPassword("a@example.com", "secret1");
    FAIL() << "expected a failure";
  } catch (const AuthError&) {
    FAIL() << "a network failure must not look like a refused sign-in";
  } catch (const BackendError& error) {
    EXPECT_EQ(error.kind(), BackendError::Kind::network);
    EXPECT_NE(std::string(error.what()).find("Could not reach the server"), std::string::npos);
  }
}

TEST(BackendClientTest, ErrorRepliesCarryTheServersOwnMessageCodeAndStatus) {
  struct Case {
    const char* name;
    std::function<void(BackendClient&)> call;
    HttpResponse response;
    std::string message;
    std::string code;
    bool authError;
  };
  const std::vector<Case> cases = {
      {"auth, current form", [](BackendClient& c) { c.auth().signInWithPassword("a@b.co", "x"); },
       reply(400, {{"code", 400}, {"error_code", "email_not_confirmed"}, {"msg", "Email not confirmed"}}),
       "Email not confirmed", "email_not_confirmed", true},
      {"auth, older form", [](BackendClient& c) { c.auth().signInWithPassword("a@b.co", "x"); },
       reply(400, {{"error", "invalid_grant"}, {"error_description", "Invalid login credentials"}}),
       "Invalid login credentials", "invalid_grant", true},
      {"gateway", [](BackendClient& c) { c.rest().select("notes"); }, reply(401, {{"message", "Invalid API key"}}),
       "Invalid API key", "", false},
      {"table",
       [](BackendClient& c) {
         c.rest().insert("notes", Json{{"sync_id", "s"}});
       },
       reply(403, {{"code", "42501"},
                   {"details", nullptr},
                   {"hint", nullptr},
                   {"message", "new row violates row-level security policy for table \"notes\""}}),
       "new row violates row-level security policy for table \"notes\"", "42501", false},
      {"storage", [](BackendClient& c) { c.storage().download("user_backups", "u/missing.json"); },
       reply(404, {{"statusCode", "404"}, {"error", "not_found"}, {"message", "Object not found"}}), "Object not found",
       "not_found", false},
      {"no body", [](BackendClient& c) { c.rest().select("notes"); }, reply(502, nullptr, "Bad Gateway"),
       "The table service answered with status 502 (Bad Gateway).", "", false},
  };
  for (const auto& c : cases) {
    auto transport = std::make_shared<ScriptedTransport>();
    transport->answer = [&c](const HttpRequest&) { return c.response; };
    BackendClient client(configFor("http://backend.test"), transport);
    try {
      c.call(client);
      ADD_FAILURE() << c.name << ": no error";
    } catch (const BackendError& error) {
      EXPECT_EQ(error.what(), c.message) << c.name;
      EXPECT_EQ(error.code(), c.code) << c.name;
      EXPECT_EQ(error.status(), c.response.status) << c.name;
      EXPECT_EQ(dynamic_cast<const AuthError*>(&error) != nullptr, c.authError) << c.name;
    }
  }
}

TEST(BackendClientTest, FunctionFailureNamesStatusReasonAndBodyButSendsTheTokenNowhere) {
  auto transport = std::make_shared<ScriptedTransport>();
  transport->answer = [](const HttpRequest&) {
    return reply(403, {{"error", "Organization not found or not owned by you"}}, "Forbidden");
  };
  BackendClient client(configFor("http://backend.test"), transport);
  try {
    client.functions().invoke("reset-organization-v4", Json{{"org_id", "org-1"}}, "secret-access-token");
    FAIL() << "expected a failure";
  } catch (const BackendError& error) {
    std::string message = error.what();
    EXPECT_NE(message.find("403"), std::string::npos);
    EXPECT_NE(message.find("Forbidden"), std::string::npos);
    EXPECT_NE(message.find("Organization not found or not owned by you"), std::string::npos);
    EXPECT_EQ(message.find("secret-access-token"), std::string::npos);
  }
  auto sent = transport->requests().at(0);
  EXPECT_EQ(sent.method, "POST");
  EXPECT_EQ(sent.url, "http://backend.test/functions/v1/reset-organization-v4");
  EXPECT_EQ(sent.body, R"({"org_id":"org-1"})");
  HttpResponse asResponse{0, {}, sent.headers, {}};
  EXPECT_EQ(asResponse.header("authorization"), "Bearer secret-access-token");
  EXPECT_EQ(asResponse.header("apikey"), "public-key");
}

TEST(BackendClientTest, ExpiredSessionIsRefreshedOnceEvenWhenManyThreadsNeedItAtOnce) {
  auto clock = std::make_shared<FakeClock>(DateTime::utc(2025, 1, 1));
  const int64_t now = clock->now().microsecondsSinceEpoch() / 1'000'000;
  auto storage = std::make_shared<MemoryAuthStorage>();
  storage->write("session", sessionJson("old-access", "old-refresh", now - 10).dump());
  std::atomic<int> refreshes{0};
  auto transport = std::make_shared<ScriptedTransport>();
  transport->answer = [&](const HttpRequest& request) {
    if (request.url.find("grant_type=refresh_token") != std::string::npos) {
      ++refreshes;
      std::this_thread::sleep_for(20ms);
      return reply(200, sessionJson("new-access", "new-refresh", now + 3600));
    }
    return reply(200, Json::array());
  };
  BackendClient client(configFor("http://backend.test"), transport, storage, clock);
  std::vector<AuthChangeEvent> events;
  std::mutex eventsMutex;
  Subscription subscription = client.auth().onAuthStateChange([&](AuthChangeEvent event, const auto&) {
    std::lock_guard lock(eventsMutex);
    events.push_back(event);
  });

  std::vector<std::thread> threads;
  for (int i = 0; i < 6; ++i) threads.emplace_back([&] { client.rest().select("notes"); });
  for (auto& t : threads) t.join();

  EXPECT_EQ(refreshes.load(), 1);
  for (const auto& request : transport->requests()) {
    if (request.url.find("/rest/v1/") == std::string::npos) continue;
    HttpResponse asResponse{0, {}, request.headers, {}};
    EXPECT_EQ(asResponse.header("Authorization"), "Bearer new-access");
  }
  EXPECT_EQ(events, (std::vector<AuthChangeEvent>{AuthChangeEvent::initialSession, AuthChangeEvent::tokenRefreshed}));
  // The refreshed session is what a restart finds.
  EXPECT_NE(storage->read("session").value_or("").find("new-refresh"), std::string::npos);
}

TEST(BackendClientTest, ListenersMayCallTheClientWhileBeingToldOfARefresh) {
  auto clock = std::make_shared<FakeClock>(DateTime::utc(2025, 1, 1));
  const int64_t now = clock->now().microsecondsSinceEpoch() / 1'000'000;
  auto storage = std::make_shared<MemoryAuthStorage>();
  storage->write("session", sessionJson("a0", "r0", now - 1).dump());
  int refreshes = 0;
  auto transport = std::make_shared<ScriptedTransport>();
  transport->answer = [&](const HttpRequest&) {
    ++refreshes;
    return reply(200, sessionJson("a" + std::to_string(refreshes), "r" + std::to_string(refreshes), now + 3600));
  };
  BackendClient client(configFor("http://backend.test"), transport, storage, clock);
  bool nested = false;
  Subscription subscription = client.auth().onAuthStateChange([&](AuthChangeEvent event, const auto&) {
    if (event == AuthChangeEvent::tokenRefreshed && !nested) {
      nested = true;
      client.auth().refreshSession();
    }
  });
  EXPECT_EQ(client.auth().accessTokenForCall(), "a1");
  EXPECT_EQ(refreshes, 2);
  EXPECT_EQ(client.auth().currentSession()->accessToken, "a2");
}

TEST(BackendClientTest, RefreshRefusedByTheServerSignsOut) {
  auto clock = std::make_shared<FakeClock>(DateTime::utc(2025, 1, 1));
  const int64_t now = clock->now().microsecondsSinceEpoch() / 1'000'000;
  auto storage = std::make_shared<MemoryAuthStorage>();
  storage->write("session", sessionJson("a", "spent", now + 5).dump());
  auto transport = std::make_shared<ScriptedTransport>();
  transport->answer = [](const HttpRequest&) {
    return reply(
        400,
        {{"code", 400}, {"error_code", "refresh_token_already_used"}, {"msg", "Invalid Refresh Token: Already Used"}});
  };
  BackendClient client(configFor("http://backend.test"), transport, storage, clock);
  std::vector<AuthChangeEvent> events;
  Subscription subscription =
      client.auth().onAuthStateChange([&](AuthChangeEvent event, const auto&) { events.push_back(event); });

  EXPECT_THROW(client.rest().select("notes"), AuthError);
  EXPECT_FALSE(client.auth().currentSession().has_value());
  EXPECT_FALSE(storage->read("session").has_value());
  EXPECT_EQ(events.back(), AuthChangeEvent::signedOut);
}

TEST(BackendClientTest, SignOutWhileOfflineStillForgetsTheSession) {
  auto storage = std::make_shared<MemoryAuthStorage>();
  storage->write("session", sessionJson("a", "r", 4'000'000'000).dump());
  auto transport = std::make_shared<ScriptedTransport>();
  transport->answer = [](const HttpRequest&) -> HttpResponse {
    throw TransportError("Could not reach the server: offline", false);
  };
  BackendClient client(configFor("http://backend.test"), transport, storage);
  ASSERT_TRUE(client.auth().currentUser().has_value());
  EXPECT_EQ(client.auth().currentUser()->metadataText("full_name"), "Asha");
  std::optional<AuthChangeEvent> last;
  Subscription subscription =
      client.auth().onAuthStateChange([&](AuthChangeEvent event, const auto&) { last = event; });

  EXPECT_NO_THROW(client.auth().signOut());
  EXPECT_FALSE(client.auth().currentSession().has_value());
  EXPECT_FALSE(storage->read("session").has_value());
  EXPECT_EQ(last, AuthChangeEvent::signedOut);
}

TEST(BackendClientTest, CancelledListenerHearsNothingMore) {
  auto transport = std::make_shared<ScriptedTransport>();
  transport->answer = [](const HttpRequest&) { return reply(200, sessionJson("a", "r", 4'000'000'000)); };
  BackendClient client(configFor("http://backend.test"), transport);
  int heard = 0;
  Subscription subscription = client.auth().onAuthStateChange([&](AuthChangeEvent, const auto&) { ++heard; });
  EXPECT_EQ(heard, 1);  // the initial session
  client.auth().signInWithPassword("a@b.co", "secret1");
  EXPECT_EQ(heard, 2);
  subscription.cancel();
  client.auth().signOut();
  EXPECT_EQ(heard, 2);
}

TEST(BackendClientTest, PkceChallengeMatchesTheStandardsExample) {
  EXPECT_EQ(pkce::codeChallenge("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"),
            "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
  std::string verifier = pkce::generateCodeVerifier();
  EXPECT_EQ(verifier.size(), 64u);
  EXPECT_EQ(verifier.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~"),
            std::string::npos);
  EXPECT_NE(verifier, pkce::generateCodeVerifier());
}

TEST(BackendClientTest, RequestsUseTheRealServicesPathsAndEncodeValues) {
  auto transport = std::make_shared<ScriptedTransport>();
  transport->answer = [](const HttpRequest&) { return reply(200, Json::array()); };
  BackendClient client(configFor("http://backend.test/"), transport);

  client.rest().select("products", RestQuery()
                                       .select("sync_id,updated_at")
                                       .gt("updated_at", "2025-01-31T17:05:09.123+00:00")
                                       .eq("org_id", "a&b")
                                       .order("updated_at", false)
                                       .limit(5));
  client.rest().upsert("notes", Json{{"sync_id", "s1"}}, "sync_id");
  client.rest().update("organizations", Json{{"name", "Shop"}}, RestQuery().eq("org_id", "o1"));
  StorageListOptions newest;
  newest.limit = 50;
  newest.sortColumn = "created_at";
  newest.sortAscending = false;
  client.storage().list("user_backups", "/u1/", newest);
  client.storage().remove("user_backups", {"u1/backup_a.json", "u1/backup b.json"});
  StorageUploadOptions replace;
  replace.upsert = true;
  client.storage().upload("user_backups", "u1/backup_a.json", "{}", replace);

  auto requests = transport->requests();
  ASSERT_EQ(requests.size(), 6u);
  EXPECT_EQ(requests[0].url,
            "http://backend.test/rest/v1/products?select=sync_id%2Cupdated_at"
            "&updated_at=gt.2025-01-31T17%3A05%3A09.123%2B00%3A00&org_id=eq.a%26b&order=updated_at.desc&limit=5");
  EXPECT_EQ(requests[1].url, "http://backend.test/rest/v1/notes?on_conflict=sync_id");
  HttpResponse upsertHeaders{0, {}, requests[1].headers, {}};
  EXPECT_EQ(upsertHeaders.header("Prefer"), "resolution=merge-duplicates,return=minimal");
  EXPECT_EQ(requests[2].method, "PATCH");
  EXPECT_EQ(requests[2].url, "http://backend.test/rest/v1/organizations?org_id=eq.o1");
  EXPECT_EQ(requests[3].url, "http://backend.test/storage/v1/object/list/user_backups");
  EXPECT_EQ(
      Json::parse(requests[3].body),
      Json::parse(
          R"({"prefix":"u1","limit":50,"offset":0,"sortBy":{"column":"created_at","order":"desc"},"search":""})"));
  EXPECT_EQ(requests[4].method, "DELETE");
  EXPECT_EQ(Json::parse(requests[4].body), Json::parse(R"({"prefixes":["u1/backup_a.json","u1/backup b.json"]})"));
  EXPECT_EQ(requests[5].url, "http://backend.test/storage/v1/object/user_backups/u1/backup_a.json");
  HttpResponse uploadHeaders{0, {}, requests[5].headers, {}};
  EXPECT_EQ(uploadHeaders.header("x-upsert"), "true");

  // Paths that would climb out of a folder and updates without a filter never leave the client.
  EXPECT_THROW(client.storage().download("user_backups", "u1/../u2/backup.json"), BackendError);
  EXPECT_THROW(client.rest().update("notes", Json{{"content", "x"}}, RestQuery()), Error);
  EXPECT_EQ(transport->requests().size(), 6u);
}

TEST(BackendClientTest, MissingAddressOrKeyIsAClearError) {
  EXPECT_THROW(BackendClient(BackendConfig{"", "k"}), Error);
  EXPECT_THROW(BackendClient(BackendConfig{"backend.test", "k"}), Error);
  EXPECT_THROW(BackendClient(BackendConfig{"http://backend.test", ""}), Error);
}

TEST(BackendClientTest, QueryParametersOfAReturningLinkAreDecoded) {
  auto parameters = url::queryParameters("http://127.0.0.1:8585/pin-recovery?state=a%2Bb&code=c-1#frag");
  ASSERT_EQ(parameters.size(), 2u);
  EXPECT_EQ(parameters[0], (std::pair<std::string, std::string>{"state", "a+b"}));
  EXPECT_EQ(parameters[1], (std::pair<std::string, std::string>{"code", "c-1"}));
}

}  // namespace
}  // namespace quellix
