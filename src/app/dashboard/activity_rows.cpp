#include "app/dashboard/activity_rows.h"

#include "core/screens/dashboard/journal_entry_rows.h"
#include "core/formatting/org_date_formatters.h"
#include "core/formatting/org_money_formatters.h"

namespace quellix::app {

ActivityListRow activityRow(const JournalEntry& entry, const OrgDateFormatters& dates, const OrgMoneyFormatters& money,
                            ActivityRowFormat format) {
  ActivityListRow row;
  row.title = QString::fromStdString(format.daybookTitles ? daybookEntryTitle(entry) : entry.narration);
  row.subtitle = QString::fromStdString(withCreatorName(dates.formatDate(entry.date, format.datePattern), entry));
  row.amount = QString::fromStdString(money.compactFormat().format(entryDebitTotal(entry)));
  return row;
}

std::vector<ActivityListRow> activityRows(const std::vector<JournalEntry>& entries, const OrgDateFormatters& dates,
                                          const OrgMoneyFormatters& money, ActivityRowFormat format) {
  std::vector<ActivityListRow> rows;
  rows.reserve(entries.size());
  for (const JournalEntry& entry : entries) rows.push_back(activityRow(entry, dates, money, format));
  return rows;
}

}  // namespace quellix::app
