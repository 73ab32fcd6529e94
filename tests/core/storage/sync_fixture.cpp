#include "sync_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/backend/url_text.h"
#include "core/storage/app_directory_service.h"

namespace quellix::testing {

HttpResponse RecordingTransport::send(const HttpRequest& request) {
  {
    std::lock_guard lock(mutex_);
    sent_.push_back({request.method, request.url, request.body});
  }
  return curl_.send(request);
}

std::vector<RecordingTransport::Sent> RecordingTransport::sent() const {
  std::lock_guard lock(mutex_);
  return sent_;
}

std::vector<RecordingTransport::Sent> RecordingTransport::sentTo(const std::string& part) const {
  std::vector<Sent> out;
  for (const auto& s : sent()) {
    if (s.url.find(part) != std::string::npos) out.push_back(s);
  }
  return out;
}

void RecordingTransport::clear() {
  std::lock_guard lock(mutex_);
  sent_.clear();
}

void SlowWorkScheduler::runInBackground(Task work, Completion then) {
  inner_.post([this, work = std::move(work), then = std::move(then)] {
    std::exception_ptr error;
    try {
      work();
    } catch (...) {
      error = std::current_exception();
    }
    if (!then) return;
    if (delay_.count() == 0) return then(error);
    inner_.postDelayed(delay_, [then, error] { then(error); });
  });
}

StandIn::StandIn(int64_t maxRows) {
  standin::BackendServer::Options options;
  options.maxRows = maxRows;
  options.passwordIterations = 1000;
  options.log = [this](const std::string& line) {
    std::lock_guard lock(logMutex_);
    requestLines_.push_back(line);
  };
  server_ = std::make_unique<standin::BackendServer>(options);
  server_->start(0);
}

size_t StandIn::served(const std::string& method, const std::string& path) const {
  std::lock_guard lock(logMutex_);
  const std::string wanted = " " + method + " " + path + " ";
  return static_cast<size_t>(std::count_if(requestLines_.begin(), requestLines_.end(), [&](const std::string& line) {
    return line.find(wanted) != std::string::npos;
  }));
}

StandIn::~StandIn() { stop(); }

void StandIn::stop() {
  if (stopped_) return;
  stopped_ = true;
  server_->stop();
}

std::shared_ptr<BackendClient> StandIn::newClient(std::shared_ptr<HttpTransport> transport) {
  BackendConfig config;
  config.url = server_->url();
  config.anonKey = server_->anonKey();
  // Limits for a stand-in that never answers, not for a slow one. Pinned to one busy core, the
  // sanitized stand-in takes more than ten seconds to store an upsert of a thousand rows, and a
  // push failed with "The server did not answer in time." under a limit of ten.
  config.connectTimeout = std::chrono::seconds(60);
  config.requestTimeout = std::chrono::seconds(300);
  config.transferTimeout = std::chrono::seconds(300);
  return std::make_shared<BackendClient>(config, std::move(transport));
}

std::shared_ptr<BackendClient> StandIn::signedUpUser(const std::string& email,
                                                     std::shared_ptr<HttpTransport> transport) {
  auto client = newClient(std::move(transport));
  client->auth().signUp(email, "secret1", "http://127.0.0.1:8585/");
  std::string link;
  for (const auto& mail : server_->sentMails()) {
    if (mail.to == email && mail.type == "signup") link = mail.link;
  }
  HttpRequest request;
  request.url = link;
  const std::string target = http_.send(request).header("Location");
  for (const auto& [name, value] : url::queryParameters(target)) {
    if (name == "code") client->auth().exchangeCodeForSession(value);
  }
  EXPECT_TRUE(client->auth().currentSession().has_value()) << email;
  return client;
}

std::shared_ptr<BackendClient> StandIn::signIn(const std::string& email, std::shared_ptr<HttpTransport> transport) {
  auto client = newClient(std::move(transport));
  client->auth().signInWithPassword(email, "secret1");
  return client;
}

Installation::Installation(std::shared_ptr<BackendClient> client, bool withOrganization)
    : folders_(UserFolders::underRoot(dir_.path())),
      client_(std::move(client)),
      store_(std::make_shared<LocalStorageService>(AppDirectoryService(folders_, fs_), &scheduler_, clock_)) {
  store_->setFileSystem(fs_);
  store_->setSecureStore(secureStore_);
  const std::string id = userId();
  if (withOrganization) {
    store_->ensureInitializedWithDefaults(std::string("owner@example.com"), id);
  } else {
    store_->init(id);
  }
}

std::string Installation::userId() const {
  auto session = client_ ? client_->auth().currentSession() : std::nullopt;
  return session ? session->user.id : std::string();
}

std::exception_ptr Installation::await(const std::function<void(sync_tasks::Done)>& start) {
  bool ended = false;
  std::exception_ptr outcome;
  start([&](std::exception_ptr error) {
    ended = true;
    outcome = error;
  });
  scheduler_.runPending();
  EXPECT_TRUE(ended) << "the operation never ended";
  return outcome;
}

std::string messageOf(std::exception_ptr error) { return sync_tasks::messageOf(error); }

}  // namespace quellix::testing
