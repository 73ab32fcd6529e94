#pragma once

#include <string>

#include "core/util/error.h"

namespace quellix {

// A failure of the operating system, with the errno it gave, so that a caller can tell a full
// disk or a folder it may not write from the rest.
class SystemError : public Error {
 public:
  SystemError(const std::string& message, int code) : Error(message), code_(code) {}
  int code() const { return code_; }

 private:
  int code_;
};

}  // namespace quellix
