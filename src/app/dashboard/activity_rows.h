#pragma once

#include <string_view>
#include <vector>

#include "app/dashboard/activity_list_model.h"
#include "core/model/journal_entry.h"

namespace quellix {
class OrgDateFormatters;
class OrgMoneyFormatters;
}  // namespace quellix

namespace quellix::app {

// Journal entries as list rows: the narration (or the day book's "Transaction" for an empty
// one), the date in `datePattern` with the creator's name, and the debit total in the
// organisation's compact currency format.
struct ActivityRowFormat {
  std::string_view datePattern;
  bool daybookTitles = false;
};
std::vector<ActivityListRow> activityRows(const std::vector<JournalEntry>& entries, const OrgDateFormatters& dates,
                                          const OrgMoneyFormatters& money, ActivityRowFormat format);
ActivityListRow activityRow(const JournalEntry& entry, const OrgDateFormatters& dates, const OrgMoneyFormatters& money,
                            ActivityRowFormat format);

}  // namespace quellix::app
