#include "backend/stand_in_fixture.h"

#include "core/backend/url_text.h"

namespace quellix::testing {

void StandInTest::SetUp() {
  standin::BackendServer::Options options;
  options.dev = true;
  options.passwordIterations = 1000;  // the work factor is no subject here; speed is
  options.now = [this] { return now_.load(); };
  options.maxRows = maxRows_;
  options.dataDir = dataDir_;
  options.requestHeadTime = requestHeadTime_;
  options.log = [this](const std::string& line) {
    std::lock_guard lock(logMutex_);
    log_ += line + "\n";
  };
  server_ = std::make_unique<standin::BackendServer>(options);
  server_->start(0);
  clock_ = std::make_shared<SharedClock>(now_);
}

void StandInTest::TearDown() { server_->stop(); }

std::unique_ptr<BackendClient> StandInTest::newClient() {
  BackendConfig config;
  config.url = server_->url();
  config.anonKey = server_->anonKey();
  config.requestTimeout = std::chrono::seconds(10);
  return std::make_unique<BackendClient>(config, nullptr, nullptr, clock_);
}

std::string StandInTest::mailedLink(const std::string& email, const std::string& type) {
  HttpRequest request;
  std::string page = server_->devMailUrl();
  request.url = page.insert(page.find('?'), ".json");
  HttpResponse response = http_.send(request);
  EXPECT_EQ(response.status, 200);
  for (const auto& mail : Json::parse(response.body)) {  // newest first
    if (mail["to"] == email && mail["type"] == type) return mail["link"].get<std::string>();
  }
  ADD_FAILURE() << "no " << type << " mail to " << email;
  return {};
}

std::string StandInTest::open(const std::string& link) {
  HttpRequest request;
  request.url = link;
  HttpResponse response = http_.send(request);
  EXPECT_EQ(response.status, 303) << response.body;
  return response.header("Location");
}

std::string StandInTest::codeFromMail(const std::string& email, const std::string& type) {
  std::string target = open(mailedLink(email, type));
  for (const auto& [name, value] : url::queryParameters(target)) {
    if (name == "code") return value;
  }
  ADD_FAILURE() << "no code in " << target;
  return {};
}

std::unique_ptr<BackendClient> StandInTest::signedUpUser(const std::string& email, const std::string& password) {
  auto client = newClient();
  client->auth().signUp(email, password, kRedirect);
  client->auth().exchangeCodeForSession(codeFromMail(email, "signup"));
  EXPECT_TRUE(client->auth().currentSession().has_value());
  return client;
}

HttpResponse StandInTest::raw(const std::string& method, const std::string& path, const std::string& bearer,
                              const std::string& body) {
  HttpRequest request;
  request.method = method;
  request.url = server_->url() + path;
  request.headers = {{"apikey", server_->anonKey()}, {"Content-Type", "application/json"}};
  if (!bearer.empty()) request.headers.emplace_back("Authorization", "Bearer " + bearer);
  request.body = body;
  return http_.send(request);
}

}  // namespace quellix::testing
