#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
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

}  // namespace
}  // namespace quellix::testing
