#include "core/identity/pin_check_preparation.h"

#include <openssl/crypto.h>

namespace quellix {

PinCheckPreparation::~PinCheckPreparation() { OPENSSL_cleanse(pin_.data(), pin_.size()); }

void PinCheckPreparation::run() {
  {
    std::lock_guard lock(mutex_);
    if (state_ != State::waiting) return;
    state_ = State::running;
  }
  // pin_ and stored_ are never written before the preparation goes, so reading them here without
  // the lock, while a check compares them under it, is safe.
  std::shared_ptr<const PreparedPinKey> key = preparePinKey(pin_, stored_);
  {
    std::lock_guard lock(mutex_);
    key_ = std::move(key);
    state_ = State::done;
  }
  finished_.notify_all();
}

std::shared_ptr<const PreparedPinKey> PinCheckPreparation::take(std::string_view pin, std::string_view stored) {
  std::unique_lock lock(mutex_);
  if (state_ == State::waiting || state_ == State::cancelled || pin != pin_ || stored != stored_) {
    if (state_ == State::waiting) state_ = State::cancelled;
    return nullptr;
  }
  finished_.wait(lock, [this] { return state_ == State::done; });
  return std::move(key_);
}

void PinCheckPreparation::cancel() {
  std::lock_guard lock(mutex_);
  if (state_ == State::waiting) state_ = State::cancelled;
}

bool PinCheckPreparation::started() const {
  std::lock_guard lock(mutex_);
  return state_ == State::running || state_ == State::done;
}

}  // namespace quellix
