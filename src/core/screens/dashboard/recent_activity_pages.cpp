/*
 * Splits the recent activities into pages and the entries of a page into local days with headings.
 * `groupEntriesByDay` stores each day as its local midnight, and `dayHeading` relies on that form
 * when it looks for today and yesterday.
 */
#include "core/screens/dashboard/recent_activity_pages.h"

#include <algorithm>
#include <map>

#include "core/formatting/org_date_formatters.h"

namespace quellix {

int recentActivityPageCount(std::optional<int64_t> count) {
  const int64_t rows = std::max<int64_t>(count.value_or(0), 0);
  // Rounds up in whole numbers: 100 rows give 2 pages and 101 give 3.
  const int64_t pages = (rows + kRecentActivitiesPageSize - 1) / kRecentActivitiesPageSize;
  // Clamping comes before the cast, so a huge count cannot overflow the `int`; no rows still give
  // page 1.
  return static_cast<int>(std::clamp<int64_t>(pages, 1, kRecentActivitiesMaxPages));
}

std::string pagerText(int page, int pageCount) {
  return "Page " + std::to_string(page) + " of " + std::to_string(pageCount);
}

std::vector<ActivityDayGroup> groupEntriesByDay(const std::vector<JournalEntry>& entries) {
  // Keyed by the midnight's instant, newest first.
  std::map<int64_t, ActivityDayGroup, std::greater<>> byDay;
  for (const JournalEntry& entry : entries) {
    // Converted to local time first, so that the day is cut at local midnight.
    const DateTime day = entry.date.toLocal().startOfDay();
    // The first entry of a day creates its group; later ones append, keeping the page's order.
    ActivityDayGroup& group = byDay[day.microsecondsSinceEpoch()];
    group.day = day;
    group.entries.push_back(entry);
  }
  std::vector<ActivityDayGroup> groups;
  groups.reserve(byDay.size());
  for (auto& [key, group] : byDay) groups.push_back(std::move(group));
  return groups;
}

std::string dayHeading(const DateTime& day, const DateTime& now, const OrgDateFormatters& dates) {
  const DateTime today = now.toLocal().startOfDay();
  // The calendar day before, not 24 hours before: across a daylight-saving change the two differ.
  const DateTime yesterday = today.addSeconds(-1).startOfDay();
  // Compares exact instants, so `day` must be a midnight; today at 10:00 would get the dated
  // heading.
  if (day.isAtSameMomentAs(today)) return "Today";
  if (day.isAtSameMomentAs(yesterday)) return "Yesterday";
  return dates.formatDate(day, "EEEE, MMM d");
}

}  // namespace quellix
