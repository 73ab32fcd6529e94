/*
 * Holds the month and day of a fiscal-year start while they are edited, and checks them before
 * they are written to the organisation. The typed text and the last number read from it are kept
 * apart: the error check looks at the text, while saving uses the number. A caller must therefore
 * see no dayError() before calling applyTo().
 */
#include "core/screens/admin_settings/fiscal_year_form.h"

#include <charconv>

#include "core/accounting/fiscal_year_utils.h"

namespace quellix {

namespace {

// The whole number the text reads as, sign allowed, nothing else around it.
std::optional<int64_t> fiscalWholeNumber(const std::string& text) {
  if (text.empty()) return std::nullopt;
  int64_t value = 0;
  const char* first = text.data();
  const char* last = text.data() + text.size();
  // from_chars accepts a minus sign but no plus, so a leading plus is skipped by hand.
  if (*first == '+') ++first;
  auto [end, error] = std::from_chars(first, last, value);
  // Stopping short of the end rejects "12a", and a number too large for 64 bits comes back as an
  // error.
  if (error != std::errc() || end != last || first == last) return std::nullopt;
  return value;
}

}  // namespace

FiscalYearForm::FiscalYearForm(const Organization& organization) {
  const int64_t month = organization.fiscalYearStartMonth;
  const int64_t day = organization.fiscalYearStartDay;
  selectedMonth_ = month >= 1 && month <= 12 ? month : 1;
  selectedDay_ = day >= 1 && day <= 31 ? day : 1;
  dayText_ = std::to_string(selectedDay_);
}

void FiscalYearForm::editDay(const std::string& text) {
  dayText_ = text;
  // No range check here: "45" is selected as 45 and left for dayError() to refuse. Clearing the
  // field keeps the former day.
  if (auto day = fiscalWholeNumber(text)) selectedDay_ = *day;
}

std::optional<std::string> FiscalYearForm::dayError() const {
  if (dayText_.empty()) return "Required";
  const std::optional<int64_t> day = fiscalWholeNumber(dayText_);
  if (!day || *day < 1 || *day > 31) return "Invalid (1\u201331)";
  try {
    // Uses the selected month, so changing the month can make an unchanged day invalid.
    FiscalYearUtils::checkFiscalYearStart(selectedMonth_, *day);
  } catch (const std::exception& refusal) {
    return std::string(refusal.what());
  }
  return std::nullopt;
}

void FiscalYearForm::applyTo(Organization& organization) const {
  organization.fiscalYearStartMonth = selectedMonth_;
  organization.fiscalYearStartDay = selectedDay_;
}

std::string gregorianMonthName(int64_t month) {
  static const char* const kNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                       "July",    "August",   "September", "October", "November", "December"};
  if (month < 1 || month > 12) return "";
  return kNames[month - 1];
}

}  // namespace quellix
