#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "backend/sent_mail.h"

namespace quellix::standin {

class GatedHttpServer;
class ServerContext;

// The local stand-in for the hosted backend: its authentication, REST tables, file storage
// and the organisation-reset function, on 127.0.0.1 only. Tokens are signed with a secret
// kept beside the state file; every row and object belongs to the account that wrote it.
class BackendServer {
 public:
  struct Options {
    // Folder of the state file, the signing secret and the generated public key; created
    // when missing. Empty: everything lives in memory and ends with the object.
    std::filesystem::path dataDir;
    // The public key callers must send as "apikey"; empty: the one kept in the data
    // folder, generated on first start.
    std::string anonKey;
    // Serves the page of sent e-mails and their links, to callers that know its key.
    bool dev = false;
    int64_t accessTokenSeconds = 3600;
    // The most rows one table request returns, whatever limit it asks for (the hosted default).
    int64_t maxRows = 1000;
    int passwordIterations = 600'000;
    // Where links go when their redirect address is not allowed; empty: this server's root.
    std::string siteUrl;
    // Microseconds since the epoch; empty: the system clock.
    std::function<int64_t()> now;
    // One line per request and event; never a token or a password. Empty: silent.
    std::function<void(const std::string&)> log;
    // The time a request's head may take to arrive; a connection that has not sent it by then is
    // closed, and holds no worker meanwhile.
    std::chrono::milliseconds requestHeadTime{10'000};
  };

  explicit BackendServer(Options options);
  ~BackendServer();
  BackendServer(const BackendServer&) = delete;
  BackendServer& operator=(const BackendServer&) = delete;

  // Binds 127.0.0.1 (0: a free port) and serves on a thread of its own; returns the port.
  // Throws std::runtime_error when the port cannot be bound.
  int start(int port = 0);
  void stop();
  int port() const { return port_; }
  std::string url() const;
  const std::string& anonKey() const;
  // The e-mails sent so far, oldest first (also without dev mode, for tests).
  std::vector<SentMail> sentMails() const;
  // The page of sent e-mails with its key ("<url>/dev/mail?key=..."; add ".json" before the
  // query for the list as JSON); empty without dev mode. The key is kept in the data folder,
  // readable by its owner only, so the address stays the same across restarts.
  std::string devMailUrl() const;

 private:
  std::unique_ptr<ServerContext> context_;
  std::unique_ptr<GatedHttpServer> http_;
  std::thread thread_;
  int port_ = 0;
};

}  // namespace quellix::standin
