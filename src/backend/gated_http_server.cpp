#include "backend/gated_http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

namespace quellix::standin {

// Named, not anonymous: the gate's members are of these types.
namespace gate {

using SteadyClock = std::chrono::steady_clock;

constexpr size_t kReadChunk = 16 * 1024;

// Workers made as requests need them, up to a limit, and kept for the next ones: a test's
// server starts none it does not use.
class GrowingThreadPool {
 public:
  explicit GrowingThreadPool(size_t limit) : limit_(limit) {}

  void enqueue(std::function<void()> job) {
    std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
    // Woken workers take a queued job each; a job no idle worker is left for gets a new one.
    if (jobs_.size() > idle_ && workers_.size() < limit_) {
      workers_.emplace_back([this] { work(); });
    } else {
      ready_.notify_one();
    }
  }

  // Runs what is queued, then ends the workers; idempotent.
  void shutdown() {
    std::vector<std::thread> workers;
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
      ready_.notify_all();
      workers.swap(workers_);
    }
    for (std::thread& worker : workers) worker.join();
  }

 private:
  void work() {
    std::unique_lock lock(mutex_);
    while (true) {
      ++idle_;
      ready_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
      --idle_;
      if (jobs_.empty()) return;  // stopping, with nothing left to do
      std::function<void()> job = std::move(jobs_.front());
      jobs_.pop_front();
      lock.unlock();
      job();
      lock.lock();
    }
  }

  size_t limit_;
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::function<void()>> jobs_;
  std::vector<std::thread> workers_;
  size_t idle_ = 0;
  bool stopping_ = false;
};

// The accept loop's queue: handing a connection to the gate takes no time, so it is done at once.
class InlineTaskQueue final : public httplib::TaskQueue {
 public:
  void enqueue(std::function<void()> job) override { job(); }
  void shutdown() override {}
};

// A client connection between requests, with the bytes read from it and not yet used.
struct Connection {
  int fd = -1;
  std::string bytes;
  size_t scanned = 0;  // how far `bytes` was searched for the end of a head
  SteadyClock::time_point deadline;
  bool awaitingFirstByte = false;  // a kept-alive connection between requests
  size_t served = 0;
};

void closeConnection(int fd) {
  ::shutdown(fd, SHUT_RDWR);
  ::close(fd);
}

// Whether the bytes hold a whole head: the blank line that ends it (CRLF or bare LF).
bool holdsHead(Connection& connection) {
  const std::string& bytes = connection.bytes;
  for (size_t at = connection.scanned >= 2 ? connection.scanned - 2 : 0; at < bytes.size(); ++at) {
    if (bytes[at] != '\n') continue;
    if (at >= 1 && bytes[at - 1] == '\n') return true;
    if (at >= 2 && bytes[at - 1] == '\r' && bytes[at - 2] == '\n') return true;
  }
  connection.scanned = bytes.size();
  return false;
}

void addressOf(int fd, bool peer, std::string& ip, int& port) {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  const int got = peer ? ::getpeername(fd, reinterpret_cast<sockaddr*>(&address), &length)
                       : ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  ip.clear();
  port = 0;
  if (got != 0) return;
  char text[INET6_ADDRSTRLEN] = {};
  if (address.ss_family == AF_INET) {
    const auto* v4 = reinterpret_cast<const sockaddr_in*>(&address);
    ::inet_ntop(AF_INET, &v4->sin_addr, text, sizeof text);
    port = ntohs(v4->sin_port);
  } else if (address.ss_family == AF_INET6) {
    const auto* v6 = reinterpret_cast<const sockaddr_in6*>(&address);
    ::inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof text);
    port = ntohs(v6->sin6_port);
  }
  ip = text;
}

// The connection as the library reads and writes it: first the bytes the gate read, then the
// socket, each wait bounded by the library's read and write time-outs.
class ConnectionStream final : public httplib::Stream {
 public:
  ConnectionStream(Connection& connection, std::chrono::microseconds readTimeout,
                   std::chrono::microseconds writeTimeout)
      : connection_(connection), readTimeout_(readTimeout), writeTimeout_(writeTimeout) {}

  bool is_readable() const override { return used_ < connection_.bytes.size() || waitFor(POLLIN, readTimeout_); }
  bool is_writable() const override { return waitFor(POLLOUT, writeTimeout_); }

  ssize_t read(char* ptr, size_t size) override {
    std::string& bytes = connection_.bytes;
    if (used_ == bytes.size() && size < kReadChunk) {
      // Small reads (the library reads a head a byte at a time) go through the buffer.
      bytes.clear();
      used_ = 0;
      bytes.resize(kReadChunk);
      const ssize_t n = receive(bytes.data(), kReadChunk);
      bytes.resize(n > 0 ? static_cast<size_t>(n) : 0);
      if (n <= 0) return n;
    }
    if (used_ < bytes.size()) {
      const size_t n = std::min(size, bytes.size() - used_);
      std::copy_n(bytes.data() + used_, n, ptr);
      used_ += n;
      return static_cast<ssize_t>(n);
    }
    return receive(ptr, size);
  }

  ssize_t write(const char* ptr, size_t size) override {
    if (!waitFor(POLLOUT, writeTimeout_)) return -1;
    ssize_t n;
    do {
      n = ::send(connection_.fd, ptr, size, MSG_NOSIGNAL);
    } while (n < 0 && errno == EINTR);
    return n;
  }

  void get_remote_ip_and_port(std::string& ip, int& port) const override { addressOf(connection_.fd, true, ip, port); }
  void get_local_ip_and_port(std::string& ip, int& port) const override { addressOf(connection_.fd, false, ip, port); }
  socket_t socket() const override { return connection_.fd; }

  // Drops the bytes the request used; what is left belongs to the next request.
  void keepUnusedBytes() {
    connection_.bytes.erase(0, used_);
    used_ = 0;
    connection_.scanned = 0;
  }

 private:
  ssize_t receive(char* ptr, size_t size) {
    if (!waitFor(POLLIN, readTimeout_)) return -1;
    ssize_t n;
    do {
      n = ::recv(connection_.fd, ptr, size, 0);
    } while (n < 0 && errno == EINTR);
    return n;
  }

  bool waitFor(short events, std::chrono::microseconds timeout) const {
    const SteadyClock::time_point deadline = SteadyClock::now() + timeout;
    while (true) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - SteadyClock::now()).count();
      pollfd poller{connection_.fd, events, 0};
      const int ready = ::poll(&poller, 1, static_cast<int>(std::max<int64_t>(left, 0)));
      if (ready > 0) return true;
      if (ready == 0 || errno != EINTR) return false;
    }
  }

  Connection& connection_;
  size_t used_ = 0;
  std::chrono::microseconds readTimeout_;
  std::chrono::microseconds writeTimeout_;
};

}  // namespace gate

// One thread polls every connection that waits for a head; complete heads go to the workers.
struct GatedHttpServer::Gate {
  Gate(GatedHttpServer& server, Limits limits) : server(server), limits(limits), pool(limits.workers) {
    wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wake < 0) throw std::runtime_error("could not make the server's wake-up descriptor");
    thread = std::thread([this] { run(); });
  }

  ~Gate() {
    stop();
    ::close(wake);
  }

  // A connection that waits for its next head, from any thread.
  void add(gate::Connection connection) {
    {
      std::lock_guard lock(mutex);
      if (!stopping) {
        incoming.push_back(std::move(connection));
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(wake, &one, sizeof one);
        return;
      }
    }
    gate::closeConnection(connection.fd);
  }

  void stop() {
    {
      std::lock_guard lock(mutex);
      if (stopping) return;
      stopping = true;
      const uint64_t one = 1;
      [[maybe_unused]] const ssize_t written = ::write(wake, &one, sizeof one);
    }
    thread.join();
    // Workers finish their requests; connections they hand back now are closed.
    pool.shutdown();
    for (gate::Connection& connection : incoming) gate::closeConnection(connection.fd);
    incoming.clear();
  }

  void run() {
    std::vector<gate::Connection> waiting;
    std::vector<gate::Connection> still;
    std::vector<pollfd> polled;
    std::vector<char> chunk(gate::kReadChunk);
    while (true) {
      {
        std::lock_guard lock(mutex);
        if (stopping) break;
        for (gate::Connection& connection : incoming) waiting.push_back(std::move(connection));
        incoming.clear();
      }
      // A connection past its deadline goes, whatever it sent: its worker was never taken.
      gate::SteadyClock::time_point now = gate::SteadyClock::now();
      std::erase_if(waiting, [&](const gate::Connection& connection) {
        if (connection.deadline > now) return false;
        gate::closeConnection(connection.fd);
        return true;
      });
      int timeout = -1;
      polled.assign(1, pollfd{wake, POLLIN, 0});
      for (const gate::Connection& connection : waiting) {
        polled.push_back(pollfd{connection.fd, POLLIN, 0});
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(connection.deadline - now).count();
        timeout = timeout < 0 ? static_cast<int>(left) : std::min(timeout, static_cast<int>(left));
      }
      if (::poll(polled.data(), polled.size(), timeout) < 0) continue;
      if (polled[0].revents != 0) {
        uint64_t count = 0;
        [[maybe_unused]] const ssize_t got = ::read(wake, &count, sizeof count);
      }
      now = gate::SteadyClock::now();
      still.clear();
      for (size_t i = 0; i < waiting.size(); ++i) {
        gate::Connection& connection = waiting[i];
        if (polled[i + 1].revents == 0) {
          still.push_back(std::move(connection));
          continue;
        }
        const ssize_t n = ::recv(connection.fd, chunk.data(), chunk.size(), MSG_DONTWAIT);
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
          still.push_back(std::move(connection));
          continue;
        }
        if (n <= 0) {
          gate::closeConnection(connection.fd);
          continue;
        }
        connection.bytes.append(chunk.data(), static_cast<size_t>(n));
        if (connection.awaitingFirstByte) {
          connection.awaitingFirstByte = false;
          connection.deadline = now + limits.headTime;
        }
        if (gate::holdsHead(connection)) {
          serveLater(std::move(connection));
        } else if (connection.bytes.size() > limits.maxHeadBytes) {
          static constexpr char kTooLarge[] =
              "HTTP/1.1 431 Request Header Fields Too Large\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
          [[maybe_unused]] const ssize_t sent =
              ::send(connection.fd, kTooLarge, sizeof kTooLarge - 1, MSG_DONTWAIT | MSG_NOSIGNAL);
          gate::closeConnection(connection.fd);
        } else {
          still.push_back(std::move(connection));
        }
      }
      waiting.swap(still);
    }
    for (gate::Connection& connection : waiting) gate::closeConnection(connection.fd);
  }

  void serveLater(gate::Connection connection) {
    auto held = std::make_shared<gate::Connection>(std::move(connection));
    pool.enqueue([this, held] { serve(std::move(*held)); });
  }

  // Serves the requests whose heads are here, then hands the connection back to wait for more.
  void serve(gate::Connection connection) {
    while (true) {
      const bool last = ++connection.served >= limits.keepAliveRequests;
      bool closedByRequest = false;
      bool answered = false;
      {
        gate::ConnectionStream stream(
            connection,
            std::chrono::seconds(server.read_timeout_sec_) + std::chrono::microseconds(server.read_timeout_usec_),
            std::chrono::seconds(server.write_timeout_sec_) + std::chrono::microseconds(server.write_timeout_usec_));
        try {
          answered = server.process_request(stream, last, closedByRequest, nullptr);
        } catch (...) {
          // A failing request must not end the server; its connection just closes.
        }
        stream.keepUnusedBytes();
      }
      if (!answered || closedByRequest || last) break;
      // A request sent right behind the last one is served at once.
      if (gate::holdsHead(connection)) continue;
      connection.awaitingFirstByte = connection.bytes.empty();
      // An idle connection keeps no read buffer while it waits.
      if (connection.awaitingFirstByte) std::string().swap(connection.bytes);
      connection.deadline =
          gate::SteadyClock::now() + (connection.awaitingFirstByte ? limits.keepAlive : limits.headTime);
      add(std::move(connection));
      return;
    }
    gate::closeConnection(connection.fd);
  }

  GatedHttpServer& server;
  const Limits limits;
  gate::GrowingThreadPool pool;
  int wake = -1;
  std::thread thread;
  std::mutex mutex;
  std::vector<gate::Connection> incoming;
  bool stopping = false;
};

GatedHttpServer::GatedHttpServer(Limits limits) : gate_(std::make_unique<Gate>(*this, limits)) {
  new_task_queue = [] { return new gate::InlineTaskQueue; };
}

GatedHttpServer::~GatedHttpServer() { closeConnections(); }

void GatedHttpServer::closeConnections() { gate_->stop(); }

bool GatedHttpServer::process_and_close_socket(socket_t sock) {
  gate::Connection connection;
  connection.fd = static_cast<int>(sock);
  connection.deadline = gate::SteadyClock::now() + gate_->limits.headTime;
  gate_->add(std::move(connection));
  return true;
}

}  // namespace quellix::standin
