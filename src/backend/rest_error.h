#pragma once

#include <stdexcept>
#include <string>

namespace quellix::standin {

// A refusal of the REST interface, sent as {"code", "details", "hint", "message"}.
class RestError : public std::runtime_error {
 public:
  RestError(int status, std::string code, const std::string& message)
      : std::runtime_error(message), status_(status), code_(std::move(code)) {}
  int status() const { return status_; }
  const std::string& code() const { return code_; }

 private:
  int status_;
  std::string code_;
};

}  // namespace quellix::standin
