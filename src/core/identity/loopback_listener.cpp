#include "core/identity/loopback_listener.h"

#include <httplib.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>
#include <utility>

#include "core/identity/loopback_pages.h"
#include "core/util/error.h"

namespace quellix {

namespace {

constexpr char kHtml[] = "text/html; charset=utf-8";
constexpr char kStateMismatch[] = "state_mismatch";
constexpr char kRecoveryStateMismatch[] = "Recovery link state mismatch. Request a new recovery email.";
constexpr char kSignInStateMismatch[] =
    "This answer does not belong to the sign-in Quellix Ledger started. Please sign in again from the program.";
// A browser's callback is a GET with a short query; anything with a body is not one of ours.
constexpr size_t kMaxBodyBytes = 0;

std::optional<std::string> param(const httplib::Request& request, const char* name) {
  if (!request.has_param(name)) return std::nullopt;
  return request.get_param_value(name);
}

}  // namespace

namespace loopback_http {

// A socket read and written under one deadline for the whole request: the library's own read
// time-out restarts with every byte, so a sender trickling a byte now and then would hold its
// connection for ever.
class DeadlineStream final : public httplib::Stream {
 public:
  DeadlineStream(int fd, std::chrono::steady_clock::time_point deadline) : fd_(fd), deadline_(deadline) {}

  bool is_readable() const override { return waitFor(POLLIN); }
  bool is_writable() const override { return waitFor(POLLOUT); }
  ssize_t read(char* ptr, size_t size) override {
    if (!waitFor(POLLIN)) return -1;
    ssize_t n;
    do {
      n = ::recv(fd_, ptr, size, 0);
    } while (n < 0 && errno == EINTR);
    return n;
  }
  ssize_t write(const char* ptr, size_t size) override {
    if (!waitFor(POLLOUT)) return -1;
    ssize_t n;
    do {
      n = ::send(fd_, ptr, size, MSG_NOSIGNAL);
    } while (n < 0 && errno == EINTR);
    return n;
  }
  void get_remote_ip_and_port(std::string& ip, int& port) const override {
    ip = "127.0.0.1";
    port = 0;
  }
  void get_local_ip_and_port(std::string& ip, int& port) const override {
    ip = "127.0.0.1";
    port = 0;
  }
  socket_t socket() const override { return fd_; }

 private:
  bool waitFor(short events) const {
    while (true) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - std::chrono::steady_clock::now()).count();
      if (left <= 0) return false;
      pollfd poller{fd_, events, 0};
      const int ready = ::poll(&poller, 1, static_cast<int>(left));
      if (ready > 0) return true;
      if (ready == 0 || errno != EINTR) return false;
    }
  }

  int fd_;
  std::chrono::steady_clock::time_point deadline_;
};

// The library's routing and request parsing over an accept loop of our own: each connection is
// served on its own thread (up to a limit) and must deliver its request before its deadline, so
// slow or stuck connections cannot keep the browser's return waiting.
class DeadlineServer final : public httplib::Server {
 public:
  DeadlineServer(std::chrono::milliseconds limit, size_t connections)
      : limit_(limit), maxConnections_(std::max<size_t>(1, connections)) {}
  ~DeadlineServer() override { stopServing(); }

  // Serves the bound socket until stopServing; runs on the caller's thread.
  void serve() {
    const int listening = static_cast<int>(svr_sock_);
    while (true) {
      {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return stopping_ || active_.size() < maxConnections_; });
        if (stopping_) break;
      }
      pollfd poller{listening, POLLIN, 0};
      if (::poll(&poller, 1, 100) <= 0) continue;
      const int fd = ::accept4(listening, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      std::lock_guard lock(mutex_);
      if (stopping_) {
        ::close(fd);
        break;
      }
      active_.insert(fd);
      std::thread([this, fd] { serveConnection(fd); }).detach();
    }
    // Connections still being served end at once; wait until their threads are done with us.
    std::unique_lock lock(mutex_);
    for (int fd : active_) ::shutdown(fd, SHUT_RDWR);
    changed_.wait(lock, [&] { return active_.empty(); });
  }

  // Ends serve(); idempotent, callable from any thread.
  void stopServing() {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    changed_.notify_all();
  }

  void closeSocket() {
    const int listening = static_cast<int>(svr_sock_.exchange(INVALID_SOCKET));
    if (listening != INVALID_SOCKET) ::close(listening);
  }

 private:
  void serveConnection(int fd) {
    DeadlineStream stream(fd, std::chrono::steady_clock::now() + limit_);
    bool connectionClosed = false;
    try {
      process_request(stream, true, connectionClosed, nullptr);
    } catch (...) {
      // A failing request must not end the program; the connection just closes.
    }
    ::shutdown(fd, SHUT_RDWR);
    std::lock_guard lock(mutex_);
    ::close(fd);
    active_.erase(fd);
    changed_.notify_all();
  }

  std::chrono::milliseconds limit_;
  size_t maxConnections_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::set<int> active_;
  bool stopping_ = false;
};

}  // namespace loopback_http

struct LoopbackListener::Impl {
  explicit Impl(const Limits& limits) : server(limits.requestTimeLimit, limits.connections) {}

  Mode mode;
  StateCheck checkState;
  loopback_http::DeadlineServer server;
  std::thread thread;
  std::mutex closing;

  std::mutex handling;  // one request at a time, in arrival order
  std::mutex mutex;     // guards what follows
  std::condition_variable changed;
  std::optional<Outcome> outcome;
  bool closed = false;
  std::chrono::steady_clock::time_point lastRequest = std::chrono::steady_clock::now();

  void finish(Outcome result) {
    std::lock_guard lock(mutex);
    if (!outcome) outcome = std::move(result);
    changed.notify_all();
  }

  void handle(const httplib::Request& request, httplib::Response& response) {
    std::lock_guard serial(handling);
    {
      std::lock_guard lock(mutex);
      lastRequest = std::chrono::steady_clock::now();
      changed.notify_all();
      if (outcome || closed) {
        // The flow has ended; whatever comes now is a stray request.
        response.status = 404;
        response.set_content("Not found", "text/plain");
        return;
      }
    }
    std::optional<std::string> code = param(request, "code");
    std::optional<std::string> error = param(request, "error");
    const bool hasCode = code && !code->empty();
    const bool hasError = error && !error->empty();
    const StateVerdict verdict =
        (hasCode || hasError) && checkState ? checkState(param(request, "state")) : StateVerdict::accepted;
    if (verdict != StateVerdict::accepted) {
      // Not the answer to the request this program made (a stray page, another program, an old
      // link): it must neither end the flow nor spend the state the real answer will bring.
      response.status = 403;
      response.set_content(loopback_pages::errorHtml(
                               kStateMismatch, mode == Mode::recovery ? kRecoveryStateMismatch : kSignInStateMismatch),
                           kHtml);
      if (verdict == StateVerdict::nothingPending) finish(Outcome{Outcome::Kind::nothingPending, {}, {}, {}});
      return;
    }
    if (hasCode) {
      response.status = 200;
      response.set_content(loopback_pages::successHtml(), kHtml);
      finish(Outcome{Outcome::Kind::code, *code, {}, {}});
      return;
    }
    if (hasError) {
      std::string description = param(request, "error_description").value_or("");
      response.status = 400;
      response.set_content(loopback_pages::errorHtml(*error, description), kHtml);
      finish(Outcome{Outcome::Kind::providerError, {}, *error, description});
      return;
    }
    response.status = 404;
    response.set_content("Not found", "text/plain");
  }
};

LoopbackListener::LoopbackListener(int port, Mode mode, StateCheck checkState)
    : LoopbackListener(port, mode, std::move(checkState), Limits{}) {}

LoopbackListener::LoopbackListener(int port, Mode mode, StateCheck checkState, Limits limits)
    : impl_(std::make_unique<Impl>(limits)), port_(port) {
  impl_->mode = mode;
  impl_->checkState = std::move(checkState);
  // One request per connection (the server closes each after its answer): a browser's idle
  // keep-alive connection must not hold the listener, and closing must not wait for one.
  impl_->server.set_payload_max_length(kMaxBodyBytes);
  // Refused before the library would read the body into memory; the connection then closes with
  // the rest unread.
  impl_->server.set_pre_routing_handler([](const httplib::Request& request, httplib::Response& response) {
    const bool hasBody = request.has_header("Transfer-Encoding") ||
                         (request.has_header("Content-Length") && request.get_header_value("Content-Length") != "0");
    if (!hasBody) return httplib::Server::HandlerResponse::Unhandled;
    response.status = 413;
    response.set_header("Connection", "close");
    response.set_content("Request too large", "text/plain");
    return httplib::Server::HandlerResponse::Handled;
  });
  // The library's default also sets SO_REUSEPORT, which would let a second listener (another
  // program of the same user, or a stale one of ours) share the port and receive the codes.
  impl_->server.set_socket_options([](auto sock) {
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
  });
  Impl* impl = impl_.get();
  impl_->server.Get(".*", [impl](const httplib::Request& q, httplib::Response& r) { impl->handle(q, r); });
  if (port == 0) {
    port_ = impl_->server.bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw Error("The sign-in listener could not start on this computer's loopback address.");
  } else if (!impl_->server.bind_to_port("127.0.0.1", port)) {
    throw Error("The sign-in listener could not start: port " + std::to_string(port) +
                " on this computer is in use by another program.");
  }
  impl_->thread = std::thread([impl] { impl->server.serve(); });
}

LoopbackListener::~LoopbackListener() { close(); }

LoopbackListener::Outcome LoopbackListener::wait(std::optional<std::chrono::milliseconds> idleLimit) {
  std::unique_lock lock(impl_->mutex);
  while (true) {
    if (impl_->outcome) return *impl_->outcome;
    if (impl_->closed) return Outcome{};
    if (!idleLimit) {
      impl_->changed.wait(lock);
      continue;
    }
    auto deadline = impl_->lastRequest + *idleLimit;
    if (std::chrono::steady_clock::now() >= deadline) {
      impl_->outcome = Outcome{Outcome::Kind::timedOut, {}, {}, {}};
      return *impl_->outcome;
    }
    impl_->changed.wait_until(lock, deadline);
  }
}

void LoopbackListener::close() {
  {
    std::lock_guard lock(impl_->mutex);
    impl_->closed = true;
    impl_->changed.notify_all();
  }
  std::lock_guard lock(impl_->closing);
  impl_->server.stopServing();
  if (impl_->thread.joinable()) impl_->thread.join();
  impl_->server.closeSocket();
}

}  // namespace quellix
