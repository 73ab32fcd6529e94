#pragma once

#include <string>

#include "core/util/error.h"

namespace quellix {

// A void of an invoice dated in an earlier calendar month, refused until the caller confirms it:
// its reversal would land in the current month and change the figures of a period already
// reported. `what()` is the text form, "PriorPeriodException: " followed by the message.
class PriorPeriodException : public Error {
 public:
  explicit PriorPeriodException(const std::string& message)
      : Error("PriorPeriodException: " + message), message_(message) {}

  const std::string& message() const { return message_; }

 private:
  std::string message_;
};

}  // namespace quellix
