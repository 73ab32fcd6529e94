#pragma once

#include <stdexcept>
#include <string>

namespace quellix::standin {

// A refusal of the REST interface, sent as {"code", "details", "hint", "message"}.
class RestError : public std::runtime_error {
 public:
  RestError(int status, std::string code, const std::string& message, std::string details = {})
      : std::runtime_error(message), status_(status), code_(std::move(code)), details_(std::move(details)) {}
  int status() const { return status_; }
  const std::string& code() const { return code_; }
  const std::string& details() const { return details_; }  // empty: none

 private:
  int status_;
  std::string code_;
  std::string details_;
};

}  // namespace quellix::standin
