#pragma once

#include <string>

#include "core/util/error.h"

namespace quellix {

// A purchase void refused because goods it brought in have already been drawn: voiding it would
// take out stock that is no longer there. `what()` is the text form naming both figures.
class StockAlreadyConsumedException : public Error {
 public:
  StockAlreadyConsumedException(std::string invoiceNumber, double total, double consumed);

  const std::string& invoiceNumber() const { return invoiceNumber_; }
  // The base quantity the purchase brought in.
  double total() const { return total_; }
  // The part of it already drawn.
  double consumed() const { return consumed_; }

 private:
  std::string invoiceNumber_;
  double total_;
  double consumed_;
};

}  // namespace quellix
