#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/model/organization.h"

namespace quellix {

// The fiscal-year start being edited on the financial settings page: a month from the drop-down
// and a day typed as text.
class FiscalYearForm {
 public:
  // Month 1 and day 1, the day field empty: the page before the organisation is known.
  FiscalYearForm() = default;
  // The stored start, out-of-range values replaced by 1.
  explicit FiscalYearForm(const Organization& organization);

  int64_t selectedMonth() const { return selectedMonth_; }
  int64_t selectedDay() const { return selectedDay_; }
  const std::string& dayText() const { return dayText_; }

  void selectMonth(int64_t month) { selectedMonth_ = month; }
  // Every edit that reads as a whole number becomes the selected day; other text leaves it.
  void editDay(const std::string& text);

  // The day field's message: "Required", "Invalid (1–31)", or the refusal of a day the month
  // never has (31 April, 30 February); none when the start can be saved.
  std::optional<std::string> dayError() const;

  // The organisation fields this form saves.
  void applyTo(Organization& organization) const;

 private:
  int64_t selectedMonth_ = 1;
  int64_t selectedDay_ = 1;
  std::string dayText_;
};

// "January" ... "December" for 1 to 12.
std::string gregorianMonthName(int64_t month);

}  // namespace quellix
