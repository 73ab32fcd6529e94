#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/model/journal_entry.h"
#include "core/util/date_time.h"

namespace quellix {

class OrgDateFormatters;

// The recent activities list: 50 entries a page, grouped by day.
inline constexpr int kRecentActivitiesPageSize = 50;
inline constexpr int kRecentActivitiesMaxPages = 9999;

// The count over 50, rounded up, kept within 1..9999; no count yet reads as 0.
int recentActivityPageCount(std::optional<int64_t> count);

// "Page 2 of 3"; the previous button from page 2 on, the next one below the last page.
std::string pagerText(int page, int pageCount);
inline bool canGoToPreviousPage(int page) { return page >= 2; }
inline bool canGoToNextPage(int page, int pageCount) { return page < pageCount; }

// The empty-state card stands for the whole list only on the first page; a later page that
// emptied shows an empty list under its pager.
inline bool showsNoActivities(int page, bool pageIsEmpty) { return pageIsEmpty && page == 1; }

// One day of a page: its local midnight and its entries in the page's order.
struct ActivityDayGroup {
  DateTime day;
  std::vector<JournalEntry> entries;
};
// The page's entries by local calendar day, newest day first.
std::vector<ActivityDayGroup> groupEntriesByDay(const std::vector<JournalEntry>& entries);

// The day heading of grouped lists: "Today", "Yesterday" (the calendar day before today), else
// the organisation's "EEEE, MMM d".
std::string dayHeading(const DateTime& day, const DateTime& now, const OrgDateFormatters& dates);

}  // namespace quellix
