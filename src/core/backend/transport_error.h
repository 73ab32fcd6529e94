#pragma once

#include <stdexcept>
#include <string>

namespace quellix {

// No reply arrived. The backend client turns it into a BackendError of the calling service.
class TransportError : public std::runtime_error {
 public:
  TransportError(const std::string& message, bool timedOut) : std::runtime_error(message), timedOut_(timedOut) {}
  bool timedOut() const { return timedOut_; }

 private:
  bool timedOut_;
};

}  // namespace quellix
