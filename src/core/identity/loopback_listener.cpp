#include "core/identity/loopback_listener.h"

#include <httplib.h>
#include <sys/socket.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

#include "core/identity/loopback_pages.h"
#include "core/util/error.h"

namespace quellix {

namespace {

constexpr char kHtml[] = "text/html; charset=utf-8";
constexpr char kStateMismatch[] = "Recovery link state mismatch. Request a new recovery email.";

std::optional<std::string> param(const httplib::Request& request, const char* name) {
  if (!request.has_param(name)) return std::nullopt;
  return request.get_param_value(name);
}

}  // namespace

struct LoopbackListener::Impl {
  Mode mode;
  StateCheck checkState;
  httplib::Server server;
  std::thread thread;
  std::atomic<bool> listenEnded{false};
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
    if (code && !code->empty()) {
      if (mode == Mode::recovery && !(checkState && checkState(param(request, "state")))) {
        response.status = 403;
        response.set_content(loopback_pages::errorHtml("state_mismatch", kStateMismatch), kHtml);
        finish(Outcome{Outcome::Kind::stateRefused, {}, "state_mismatch", kStateMismatch});
        return;
      }
      response.status = 200;
      response.set_content(loopback_pages::successHtml(), kHtml);
      finish(Outcome{Outcome::Kind::code, *code, {}, {}});
      return;
    }
    if (error && !error->empty()) {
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
    : impl_(std::make_unique<Impl>()), port_(port) {
  impl_->mode = mode;
  impl_->checkState = std::move(checkState);
  // One request per connection: a browser's idle keep-alive connection must not hold the
  // listener, and closing must not wait for one.
  impl_->server.set_keep_alive_max_count(1);
  impl_->server.set_read_timeout(std::chrono::seconds(5));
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
  impl_->thread = std::thread([impl] {
    impl->server.listen_after_bind();
    impl->listenEnded = true;
  });
  // stop() only takes effect once the server runs; wait for that so close() can never miss it.
  while (!impl_->server.is_running() && !impl_->listenEnded) std::this_thread::sleep_for(std::chrono::milliseconds(1));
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
  impl_->server.stop();
  if (impl_->thread.joinable()) impl_->thread.join();
}

}  // namespace quellix
