#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "core/identity/pin_credential_hash.h"

namespace quellix {

// One PIN check's key derivation, run ahead on a worker while the person reaches for Unlock.
// The check then takes the key when the worker has it, waits for a worker already deriving it,
// and otherwise derives on its own (the worker, not yet started, then does nothing).
class PinCheckPreparation {
 public:
  PinCheckPreparation(std::string pin, std::string stored) : pin_(std::move(pin)), stored_(std::move(stored)) {}
  ~PinCheckPreparation();
  PinCheckPreparation(const PinCheckPreparation&) = delete;
  PinCheckPreparation& operator=(const PinCheckPreparation&) = delete;

  // The worker's part.
  void run();
  // The check's part, once: the key for `pin` under `stored` when this preparation was made for
  // them and has started; none otherwise.
  std::shared_ptr<const PreparedPinKey> take(std::string_view pin, std::string_view stored);
  // The field changed or closed: a worker not yet started does nothing.
  void cancel();
  bool started() const;

 private:
  enum class State { waiting, running, done, cancelled };

  mutable std::mutex mutex_;
  std::condition_variable finished_;
  State state_ = State::waiting;
  std::string pin_;
  std::string stored_;
  std::shared_ptr<const PreparedPinKey> key_;
};

}  // namespace quellix
