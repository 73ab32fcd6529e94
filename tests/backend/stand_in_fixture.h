#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "backend/backend_server.h"
#include "core/backend/backend_client.h"
#include "core/backend/curl_transport.h"

namespace quellix::testing {

// A clock both the stand-in and the clients read, so a test can move time for both.
class SharedClock final : public Clock {
 public:
  explicit SharedClock(std::atomic<int64_t>& micros) : micros_(micros) {}
  DateTime now() const override { return DateTime::fromMicrosecondsSinceEpoch(micros_.load()); }

 private:
  std::atomic<int64_t>& micros_;
};

// The stand-in running in-process on a free port (state in memory, development page on),
// with helpers that play the user's mailbox and browser.
class StandInTest : public ::testing::Test {
 protected:
  static constexpr char kRedirect[] = "http://127.0.0.1:8585/";

  void SetUp() override;
  void TearDown() override;

  std::unique_ptr<BackendClient> newClient();
  // The newest link of that type mailed to the address, from the development page.
  std::string mailedLink(const std::string& email, const std::string& type);
  // Opens a link like a browser that does not follow the redirect; returns its target.
  std::string open(const std::string& link);
  // The "code" parameter of the redirect target of a mailed link.
  std::string codeFromMail(const std::string& email, const std::string& type);
  // A confirmed account, signed in on a new client.
  std::unique_ptr<BackendClient> signedUpUser(const std::string& email, const std::string& password = "secret1");
  // A raw call with any bearer token, for what the client would never send.
  HttpResponse raw(const std::string& method, const std::string& path, const std::string& bearer,
                   const std::string& body = {});
  void advanceSeconds(int64_t seconds) { now_ += seconds * 1'000'000; }

  int64_t maxRows_ = 1000;                             // a fixture may set it in its constructor
  std::filesystem::path dataDir_;                      // likewise; empty keeps the state in memory
  std::chrono::milliseconds requestHeadTime_{10'000};  // likewise
  std::string logged() const {
    std::lock_guard lock(logMutex_);
    return log_;
  }
  // The log once it holds `lines` lines (or what it holds after five seconds): the server writes
  // a request's line after its answer is sent, so a client may read the answer first.
  std::string loggedLines(size_t lines) const {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (;;) {
      std::string log = logged();
      if (static_cast<size_t>(std::count(log.begin(), log.end(), '\n')) >= lines ||
          std::chrono::steady_clock::now() > giveUp) {
        return log;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  std::atomic<int64_t> now_{1'735'689'600'000'000};  // 2025-01-01T00:00:00Z
  std::shared_ptr<SharedClock> clock_;
  std::unique_ptr<standin::BackendServer> server_;
  CurlTransport http_;

 private:
  mutable std::mutex logMutex_;
  std::string log_;
};

}  // namespace quellix::testing
