#pragma once

#include <httplib.h>

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

namespace quellix::standin {

// The library's HTTP server, with its connections kept another way: a connection holds no worker
// while the head of its next request arrives. One thread waits for the heads of every connection
// at once; a head that is complete goes to a worker together with the bytes read so far, and a
// connection whose head has not arrived by its deadline is closed. Between requests a kept-alive
// connection goes back to waiting, so idle clients hold no worker either. Clients that trickle
// their head a byte at a time therefore cannot take the workers from genuine requests.
class GatedHttpServer final : public httplib::Server {
 public:
  struct Limits {
    // The time a request's head may take: from the connection's opening for its first request,
    // from the first byte for a later one on a kept-alive connection.
    std::chrono::milliseconds headTime{10'000};
    // How long a kept-alive connection may wait for its next request.
    std::chrono::milliseconds keepAlive{5'000};
    size_t keepAliveRequests = 1000;
    size_t workers = 256;
    // A head beyond this size is answered 431 and its connection closed.
    size_t maxHeadBytes = 64 * 1024;
  };

  explicit GatedHttpServer(Limits limits);
  ~GatedHttpServer() override;
  GatedHttpServer(const GatedHttpServer&) = delete;
  GatedHttpServer& operator=(const GatedHttpServer&) = delete;

  // Closes every connection and waits for the workers. Call once the accept loop has ended
  // (after stop() and the end of listen); idempotent.
  void closeConnections();

 private:
  struct Gate;

  // Called by the accept loop for each new connection: hands it to the gate and returns at once.
  bool process_and_close_socket(socket_t sock) override;

  std::unique_ptr<Gate> gate_;
};

}  // namespace quellix::standin
