#pragma once

#include <string>

namespace quellix {

// The short figures of the profitability chart's value axis: "2.5M", "15.0K", "999". Negative
// values are never shortened ("-5000"), since the axis only shows them for refunds.
class CompactNumberFormat {
 public:
  explicit CompactNumberFormat(double value) : value_(value) {}
  std::string format() const;

 private:
  double value_;
};

}  // namespace quellix
