#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace quellix {

// One HTTP listener on 127.0.0.1 waiting for a browser to come back with an authorisation
// code. It answers each request on its own thread, one at a time, and keeps the first request
// that carries a code or an error (or a refused recovery state) as the outcome; requests with
// neither get "Not found" and the wait goes on.
class LoopbackListener {
 public:
  enum class Mode { signIn, recovery };

  struct Outcome {
    enum class Kind {
      code,           // a code arrived (in recovery mode: with the accepted state)
      providerError,  // the identity provider sent "error"
      stateRefused,   // recovery mode: a code arrived with a missing, old or foreign state
      closed,         // closed from outside (a newer flow) before anything arrived
      timedOut,       // no request within the time limit
    };
    Kind kind = Kind::closed;
    std::string code;
    std::string error;
    std::string description;
  };

  // Told the "state" of a returning recovery link (none when absent); true accepts it.
  using StateCheck = std::function<bool(const std::optional<std::string>&)>;

  // Binds the port and starts answering at once. Throws Error when the port cannot be bound.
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
