#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace quellix {

// One HTTP listener on 127.0.0.1 waiting for a browser to come back with an authorisation
// code. It keeps the first request that carries a code or an error, together with the state this
// program handed out, as the outcome; requests with neither get "Not found", and requests with a
// missing or foreign state get an error page and are ignored, so the wait goes on.
//
// Any local program or web page can reach the port, so each connection is served on its own
// thread and must deliver its whole request within a short time; requests with a body are
// refused unread.
class LoopbackListener {
 public:
  enum class Mode { signIn, recovery };

  struct Outcome {
    enum class Kind {
      code,            // a code arrived with the accepted state
      providerError,   // the identity provider sent "error" with the accepted state
      nothingPending,  // a return came when no state was pending any more (expired or used)
      closed,          // closed from outside (a newer flow) before anything arrived
      timedOut,        // no request within the time limit
    };
    Kind kind = Kind::closed;
    std::string code;
    std::string error;
    std::string description;
  };

  struct Limits {
    // From the connection's acceptance to the end of its request; a slower sender is cut off.
    std::chrono::milliseconds requestTimeLimit{std::chrono::seconds(10)};
    // Connections served at the same time; more wait their turn.
    size_t connections = 16;
  };

  enum class StateVerdict {
    accepted,        // the state handed out; it must not be accepted twice
    foreign,         // missing or different: refused, and the wait goes on for the real return
    nothingPending,  // no state is pending any more, so no return can be accepted: refused, and the wait ends
  };
  // Told the "state" of a returning request (none when absent). Called only for requests that
  // carry a code or an error.
  using StateCheck = std::function<StateVerdict(const std::optional<std::string>&)>;

  // Binds the port and starts answering at once. Throws Error when the port cannot be bound.
  LoopbackListener(int port, Mode mode, StateCheck checkState, Limits limits);
  LoopbackListener(int port, Mode mode, StateCheck checkState = {});
  ~LoopbackListener();
  LoopbackListener(const LoopbackListener&) = delete;
  LoopbackListener& operator=(const LoopbackListener&) = delete;

  // Blocks until the outcome is known. With `idleLimit`, gives up (timedOut) when that long
  // passes without any request arriving; each request starts the limit again.
  Outcome wait(std::optional<std::chrono::milliseconds> idleLimit);
  // Stops answering and releases the port; a waiter not yet told an outcome gets `closed`.
  // Idempotent; callable from any thread.
  void close();
  int port() const { return port_; }

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  int port_;
};

}  // namespace quellix
