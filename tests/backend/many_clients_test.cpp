#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "backend/stand_in_fixture.h"

namespace quellix::testing {
namespace {

using ManyClientsTest = StandInTest;

// Two hundred clients at once, as the program's users and their scripts would be: every request
// is answered, whether each client keeps its connection or opens a new one per request.
TEST_F(ManyClientsTest, TwoHundredClientsAtOnceLoseNoRequest) {
  constexpr int kClients = 200;
  constexpr int kRequestsEach = 5;
  for (const bool keepAlive : {true, false}) {
    std::atomic<int> answered{0};
    std::atomic<bool> go{false};
    std::vector<std::thread> clients;
    for (int c = 0; c < kClients; ++c) {
      clients.emplace_back([&] {
        httplib::Client client("127.0.0.1", server_->port());
        client.set_keep_alive(keepAlive);
        client.set_connection_timeout(std::chrono::seconds(10));
        client.set_read_timeout(std::chrono::seconds(10));
        while (!go) std::this_thread::yield();
        for (int r = 0; r < kRequestsEach; ++r) {
          auto result = client.Get("/");
          if (result && result->status == 200) ++answered;
        }
      });
    }
    go = true;
    for (std::thread& client : clients) client.join();
    EXPECT_EQ(answered.load(), kClients * kRequestsEach) << (keepAlive ? "kept alive" : "new connections");
  }
}

class SlowClientsTest : public StandInTest {
 protected:
  SlowClientsTest() { requestHeadTime_ = std::chrono::seconds(3); }
};

// Three hundred clients that trickle their request's head a byte at a time, more than there are
// workers, take none of them: a genuine request is answered while they run, and each of them is
// closed once its head is overdue, however recently it sent a byte.
TEST_F(SlowClientsTest, ClientsTricklingTheirHeadsHoldNoWorker) {
  constexpr int kSlow = 300;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(server_->port()));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::vector<int> slow;
  struct Closing {
    std::vector<int>& fds;
    ~Closing() {
      for (const int fd : fds) ::close(fd);
    }
  } closing{slow};
  for (int c = 0; c < kSlow; ++c) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(fd, 0);
    slow.push_back(fd);
    ASSERT_EQ(::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::send(fd, "G", 1, MSG_NOSIGNAL), 1);
  }
  std::atomic<bool> done{false};
  std::thread trickle([&] {
    // Never a blank line, so no head ever ends.
    const std::string rest = "ET / HTTP/1.1\r\nX-Slow: yes\r\n";
    for (size_t sent = 0; !done; ++sent) {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      for (const int fd : slow) ::send(fd, &rest[sent % rest.size()], 1, MSG_NOSIGNAL | MSG_DONTWAIT);
    }
  });
  struct Stopping {
    std::atomic<bool>& done;
    std::thread& thread;
    ~Stopping() {
      done = true;
      thread.join();
    }
  } stopping{done, trickle};

  const auto started = std::chrono::steady_clock::now();
  httplib::Client client("127.0.0.1", server_->port());
  client.set_connection_timeout(std::chrono::seconds(10));
  client.set_read_timeout(std::chrono::seconds(10));
  auto result = client.Get("/");
  const auto took = std::chrono::steady_clock::now() - started;
  ASSERT_TRUE(result);
  EXPECT_EQ(result->status, 200);
  EXPECT_LT(took, std::chrono::seconds(2));

  // Every slow one is closed by the server, not long after its deadline.
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  size_t closed = 0;
  for (const int fd : slow) {
    while (std::chrono::steady_clock::now() < giveUp) {
      pollfd poller{fd, POLLIN, 0};
      if (::poll(&poller, 1, 100) <= 0) continue;
      char byte;
      if (::recv(fd, &byte, 1, MSG_DONTWAIT) <= 0) {
        ++closed;
        break;
      }
    }
  }
  EXPECT_EQ(closed, slow.size());
}

}  // namespace
}  // namespace quellix::testing
