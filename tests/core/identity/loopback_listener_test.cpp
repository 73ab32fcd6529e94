/*
 * Drives a real LoopbackListener over TCP to check two limits: a request that announces a body is
 * refused with 413, and slow senders cannot keep an ordinary browser request from being served.
 * RawConnection writes hand-made bytes and collects what comes back, while testing::browse plays
 * the well-behaved browser. Both tests pass port 0, connect to whatever listener.port() reports,
 * and ask wait() which outcome was recorded.
 */
#include "core/identity/loopback_listener.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/identity/loopback_test_support.h"

namespace quellix {
namespace {

using Steady = std::chrono::steady_clock;

// A raw connection, for requests no browser would send.
class RawConnection {
 public:
  // A failed connect is only remembered in connected_, so a test asserts connected() before it
  // relies on the socket.
  explicit RawConnection(int port) : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
  }
  ~RawConnection() { ::close(fd_); }

  bool connected() const { return connected_; }
  // The listener may already have closed its end. MSG_NOSIGNAL then turns the write into a plain
  // error instead of a SIGPIPE that would end the test process, and that error is ignored on
  // purpose.
  void send(const std::string& bytes) { (void)::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL); }
  // What the listener sent until it closed the connection or `limit` passed.
  std::string readUntilClosed(std::chrono::milliseconds limit) {
    std::string received;
    const auto deadline = Steady::now() + limit;
    while (Steady::now() < deadline) {
      pollfd poller{fd_, POLLIN, 0};
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Steady::now());
      // Running out of time leaves closed_ false, so closedByPeer() tells a silent listener from
      // one that hung up.
      if (::poll(&poller, 1, static_cast<int>(left.count())) <= 0) break;
      char buffer[4096];
      const ssize_t n = ::recv(fd_, buffer, sizeof(buffer), 0);
      // Zero is an orderly close and a negative value an error such as a reset; both count as
      // closed by the peer.
      if (n <= 0) {
        closed_ = true;
        break;
      }
      received.append(buffer, static_cast<size_t>(n));
    }
    return received;
  }
  bool closedByPeer() const { return closed_; }

 private:
  int fd_;
  bool connected_ = false;
  bool closed_ = false;
};

TEST(LoopbackListenerLimits, ARequestWithABodyIsRefusedWith413BeforeTheBodyIsRead) {
  LoopbackListener listener(0, LoopbackListener::Mode::signIn, {});
  const struct {
    const char* name;
    std::string head;
  } cases[] = {
      {"a gigabyte announced", "POST / HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 1073741824\r\n\r\n"},
      {"chunked", "POST /?code=x HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding: chunked\r\n\r\n"},
      {"a body on a GET", "GET /?code=x HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 100000\r\n\r\n"},
  };
  for (const auto& c : cases) {
    RawConnection connection(listener.port());
    ASSERT_TRUE(connection.connected());
    const auto start = Steady::now();
    // Only 64 KiB follow the head, so a listener waiting for the announced gigabyte would run into
    // the five second read limit and miss the two second bound.
    connection.send(c.head + std::string(64 * 1024, 'x'));
    const std::string reply = connection.readUntilClosed(std::chrono::seconds(5));
    EXPECT_EQ(reply.rfind("HTTP/1.1 413", 0), 0u) << c.name << ": " << reply;
    // Answered at once, not after waiting for the announced body.
    EXPECT_LT(Steady::now() - start, std::chrono::seconds(2)) << c.name;
  }
  // None of them counted as the browser's return.
  listener.close();
  EXPECT_EQ(listener.wait(std::nullopt).kind, LoopbackListener::Outcome::Kind::closed);
}

TEST(LoopbackListenerLimits, SlowSendersAreCutOffAndDoNotHoldUpTheRealReturn) {
  LoopbackListener::Limits limits;
  // Ten slow connections served four at a time make three rounds, at most 1.2 s at 400 ms each,
  // which leaves room under the three second bound below.
  limits.requestTimeLimit = std::chrono::milliseconds(400);
  limits.connections = 4;
  LoopbackListener listener(0, LoopbackListener::Mode::signIn, {}, limits);

  // Ten connections trickle a header byte now and then, more than the listener serves at once.
  std::vector<std::unique_ptr<RawConnection>> slow;
  for (int i = 0; i < 10; ++i) {
    slow.push_back(std::make_unique<RawConnection>(listener.port()));
    ASSERT_TRUE(slow.back()->connected());
    slow.back()->send("GET /?code=");
  }
  std::atomic<bool> trickling{true};
  // A byte every 50 ms means a limit that restarted with each byte would not run out; only one on
  // the whole request ends these connections.
  std::thread trickler([&] {
    while (trickling) {
      for (auto& connection : slow) connection->send("x");
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  });

  const auto start = Steady::now();
  const testing::BrowserReply reply = testing::browse(listener.port(), "/?code=the-real-one");
  EXPECT_EQ(reply.status, 200);
  EXPECT_LT(Steady::now() - start, std::chrono::seconds(3));
  const LoopbackListener::Outcome outcome = listener.wait(std::chrono::seconds(1));
  EXPECT_EQ(outcome.kind, LoopbackListener::Outcome::Kind::code);
  EXPECT_EQ(outcome.code, "the-real-one");

  // However steadily they trickle, the slow ones were closed once their time was up.
  slow.front()->readUntilClosed(std::chrono::seconds(3));
  EXPECT_TRUE(slow.front()->closedByPeer());
  trickling = false;
  // The thread uses the connections in slow, so it has to end before they are destroyed.
  trickler.join();
}

}  // namespace
}  // namespace quellix
