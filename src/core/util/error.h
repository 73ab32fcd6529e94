#pragma once

#include <stdexcept>
#include <string>

namespace quellix {

// Every failure a service reports. The message is a sentence a user can read.
class Error : public std::runtime_error {
 public:
  explicit Error(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace quellix
