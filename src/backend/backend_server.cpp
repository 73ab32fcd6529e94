#include "backend/backend_server.h"

#include <fcntl.h>
#include <httplib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "backend/gated_http_server.h"
#include "backend/iso_time.h"
#include "backend/routes.h"
#include "backend/server_context.h"
#include "backend/server_crypto.h"

namespace quellix::standin {

namespace {

constexpr size_t kMaxBodyBytes = 200u * 1024 * 1024;
constexpr size_t kMinSecretLength = 32;
constexpr size_t kWorkers = 256;
constexpr size_t kKeepAliveRequests = 1000;
constexpr std::chrono::seconds kKeepAlive{5};
constexpr int kListenBacklog = 1024;

thread_local std::chrono::steady_clock::time_point tRequestStart;

// "2025-01-31T17:05:09.120Z": log lines line up with a fixed-width time.
std::string logTime(int64_t micros) {
  std::string text = formatTimestampZ(micros / 1'000'000 * 1'000'000);
  char fraction[8];
  std::snprintf(fraction, sizeof fraction, ".%03d", static_cast<int>(micros / 1000 % 1000));
  return text.substr(0, text.size() - 1) + fraction + "Z";
}

std::string readTrimmed(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("could not read " + file.string());
  std::stringstream buffer;
  buffer << in.rdbuf();
  std::string text = buffer.str();
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
  return text;
}

// Writes a new file with the given mode; never replaces an existing one.
void writeNewFile(const std::filesystem::path& file, const std::string& text, mode_t mode) {
  int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  if (fd < 0) throw std::runtime_error("could not create " + file.string());
  std::string line = text + "\n";
  bool ok = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
  ok = ::fsync(fd) == 0 && ok;
  const int writeError = errno;
  ::close(fd);
  if (!ok) {
    ::unlink(file.c_str());
    if (writeError == ENOSPC) throw DiskFullError("could not write " + file.string());
    throw std::runtime_error("could not write " + file.string());
  }
}

void makePrivate(const std::filesystem::path& file, const BackendServer::Options& options) {
  struct stat info {};
  if (::stat(file.c_str(), &info) == 0 && (info.st_mode & 077) != 0) {
    ::chmod(file.c_str(), 0600);
    if (options.log) options.log("warning: " + file.string() + " was readable by others; it is now private");
  }
}

// A random secret kept in the data folder: generated at first start, readable by its owner only.
std::string loadSecret(const std::filesystem::path& file, const BackendServer::Options& options) {
  if (!std::filesystem::exists(file)) writeNewFile(file, toHex(randomBytes(32)), 0600);
  makePrivate(file, options);
  std::string secret = readTrimmed(file);
  if (secret.size() < kMinSecretLength) throw std::runtime_error(file.string() + " holds no usable secret");
  return secret;
}

// The data folder holds the accounts, the signing secret and the key of the e-mails page: a
// folder made here is private, and an existing one of ours that others can enter is made so.
void prepareDataDir(const std::filesystem::path& dir, const BackendServer::Options& options) {
  if (std::filesystem::create_directories(dir)) {
    std::filesystem::permissions(dir, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace);
    return;
  }
  struct stat info {};
  if (::stat(dir.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
    throw std::runtime_error(dir.string() + " is not a folder");
  }
  if (info.st_uid == ::geteuid() && (info.st_mode & 077) != 0) {
    if (::chmod(dir.c_str(), info.st_mode & 0700) != 0)
      throw std::runtime_error("could not make " + dir.string() + " private");
    if (options.log) options.log("warning: " + dir.string() + " was open to others; it is now private");
  }
}

std::string generatedAnonKey(const std::string& secret) {
  TokenSigner signer(secret);
  auto now = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch());
  return signer.sign(Json{{"iss", "quellix-backend"}, {"role", "anon"}, {"iat", now.count()}});
}

std::unique_ptr<ServerContext> makeContext(BackendServer::Options options) {
  std::string statePath;
  std::string secret;
  std::string anonKey = options.anonKey;
  std::string devMailKey;
  if (options.dataDir.empty()) {
    secret = toHex(randomBytes(32));
    if (anonKey.empty()) anonKey = generatedAnonKey(secret);
    devMailKey = toHex(randomBytes(16));
  } else {
    prepareDataDir(options.dataDir, options);
    statePath = (options.dataDir / "backend.sqlite3").string();
    // Password hashes and backups live in the state file: it is made readable by its owner
    // only, and SQLite gives its journal files the same mode.
    int fd = ::open(statePath.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) throw std::runtime_error("could not open " + statePath);
    ::close(fd);
    secret = loadSecret(options.dataDir / "jwt_secret", options);
    // The e-mails page shows working sign-in links: only whoever can read this folder may open it.
    if (options.dev) devMailKey = loadSecret(options.dataDir / "dev_mail_key", options);
    if (anonKey.empty()) {
      // The public key is no secret, but like everything in the folder it is its owner's alone;
      // scripts and the program read it as that user.
      std::filesystem::path file = options.dataDir / "anon_key";
      if (!std::filesystem::exists(file)) writeNewFile(file, generatedAnonKey(secret), 0600);
      makePrivate(file, options);
      anonKey = readTrimmed(file);
      if (anonKey.empty()) throw std::runtime_error(file.string() + " is empty");
    }
  }
  auto context = std::make_unique<ServerContext>(std::move(options), statePath, std::move(secret), std::move(anonKey));
  context->devMailKey = std::move(devMailKey);
  return context;
}

bool nearlyFull(std::filesystem::path dir) {
  std::error_code error;
  while (!dir.empty() && !std::filesystem::exists(dir, error)) dir = dir.parent_path();
  const std::filesystem::space_info space = std::filesystem::space(dir.empty() ? "." : dir, error);
  return !error && space.available < 1024 * 1024;
}

std::unique_ptr<ServerContext> openContext(BackendServer::Options options) {
  const std::filesystem::path dir = options.dataDir;
  try {
    return makeContext(std::move(options));
  } catch (const std::runtime_error& error) {
    // SQLite reports some writes that failed for want of space (its shared-memory file) as a
    // plain I/O error; the free space tells what it was.
    if (!dynamic_cast<const DiskFullError*>(&error) && (dir.empty() || !nearlyFull(dir))) throw;
    throw std::runtime_error("the disk holding " + (dir.empty() ? std::string("the server's memory") : dir.string()) +
                             " is full: free some space there, then start the server again");
  }
}

}  // namespace

BackendServer::BackendServer(Options options) : context_(openContext(std::move(options))) {}

BackendServer::~BackendServer() { stop(); }

int BackendServer::start(int port) {
  if (http_) throw std::runtime_error("the server is already running");
  ServerContext* ctx = context_.get();
  // Requests work on up to kWorkers workers at once; a connection waiting for its next request's
  // head holds none, and one whose head has not arrived in time is closed.
  GatedHttpServer::Limits limits;
  limits.headTime = ctx->options.requestHeadTime;
  limits.keepAlive = kKeepAlive;
  limits.keepAliveRequests = kKeepAliveRequests;
  limits.workers = kWorkers;
  auto http = std::make_unique<GatedHttpServer>(limits);
  http->set_payload_max_length(kMaxBodyBytes);
  // The library's default also sets SO_REUSEPORT, which would let a second stand-in bind the
  // same port and silently share its requests with a different state.
  int listening = -1;
  http->set_socket_options([&listening](int socket) {
    int yes = 1;
    ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    listening = socket;
  });
  // Replies go out as soon as they are written: without this, the second request on a kept-alive
  // connection waits for the client's delayed acknowledgement (about 40 ms).
  http->set_tcp_nodelay(true);
  http->set_pre_routing_handler([](const httplib::Request& request, httplib::Response& response) {
    tRequestStart = std::chrono::steady_clock::now();
    // Text that is not UTF-8 can be neither stored, nor compared, nor echoed in an error.
    if (refuseTextThatIsNotUtf8(request, response)) return httplib::Server::HandlerResponse::Handled;
    return httplib::Server::HandlerResponse::Unhandled;
  });
  // The path only: queries may carry one-time link tokens and codes.
  http->set_logger([ctx](const httplib::Request& request, const httplib::Response& response) {
    auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - tRequestStart);
    ctx->log(logTime(ctx->nowMicros()) + " " + request.method + " " + request.path + " " +
             std::to_string(response.status) + " " + std::to_string(elapsed.count()) + " ms");
  });
  http->set_exception_handler(
      [ctx](const httplib::Request& request, httplib::Response& response, std::exception_ptr error) {
        std::string what = "unknown error";
        try {
          if (error) std::rethrow_exception(error);
        } catch (const DiskFullError& e) {
          ctx->log("error: " + request.method + " " + request.path + " failed: the disk is full");
          sendJson(response, 507,
                   {{"statusCode", "507"},
                    {"error", "insufficient_storage"},
                    {"message", "The server's disk is full, so nothing was saved. Free some space and try again."}});
          return;
        } catch (const std::exception& e) {
          what = e.what();
        } catch (...) {
        }
        ctx->log("error: " + request.method + " " + request.path + " failed: " + what);
        sendJson(response, 500, {{"message", "Internal server error"}});
      });
  installAuthRoutes(*http, *ctx);
  installRestRoutes(*http, *ctx);
  installStorageRoutes(*http, *ctx);
  installResumableUploadRoutes(*http, *ctx);
  installFunctionRoutes(*http, *ctx);
  installPageRoutes(*http, *ctx);

  int bound = port;
  if (port == 0) {
    bound = http->bind_to_any_port("127.0.0.1");
    if (bound <= 0) throw std::runtime_error("could not bind 127.0.0.1 to a free port");
  } else if (!http->bind_to_port("127.0.0.1", port)) {
    throw std::runtime_error("could not bind 127.0.0.1:" + std::to_string(port) + " (is it in use?)");
  }
  // The library listens with a backlog of 5: a burst of new connections beyond it is dropped by
  // the kernel before the server sees it. Listening again only raises the queue's length.
  if (listening >= 0) ::listen(listening, kListenBacklog);
  port_ = bound;
  context_->baseUrl = "http://127.0.0.1:" + std::to_string(bound);
  httplib::Server* raw = http.get();
  thread_ = std::thread([raw] { raw->listen_after_bind(); });
  // stop() is only heard once the accept loop runs.
  while (!raw->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  http_ = std::move(http);
  return bound;
}

void BackendServer::stop() {
  if (!http_) return;
  http_->stop();
  if (thread_.joinable()) thread_.join();
  http_->closeConnections();
  http_.reset();
}

std::string BackendServer::url() const { return context_->baseUrl; }

const std::string& BackendServer::anonKey() const { return context_->anonKey; }

std::vector<SentMail> BackendServer::sentMails() const { return context_->mails(); }

std::string BackendServer::devMailUrl() const {
  if (!context_->options.dev) return {};
  return context_->baseUrl + "/dev/mail?key=" + context_->devMailKey;
}

}  // namespace quellix::standin
