/*
 * Checks the plain rules behind the dashboard's lists: creating and editing notes, the wording of
 * stock alerts, and the paging and day grouping of recent activity. The functions under test take
 * the current time and the date formatter as arguments where they need them, so fixed dates give
 * fixed texts. One test changes the process's time zone to cover a day of 23 hours and puts the
 * old zone back at its end.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <set>
#include <string>
#include <vector>

#include "core/screens/dashboard/note_rules.h"
#include "core/screens/dashboard/recent_activity_pages.h"
#include "core/screens/dashboard/stock_alert_texts.h"
#include "core/formatting/org_date_formatters.h"

namespace quellix {
namespace {

// Spaces, tabs and line breaks alone count as blank and give no note. Trimming serves that test
// alone: the stored content keeps its outer blanks, so "  buy milk \n" comes back unchanged.
TEST(NoteRulesTest, BlankTextStoresNothingAndTypedTextIsKept) {
  const DateTime now = DateTime::local(2024, 6, 15, 10, 30);
  EXPECT_FALSE(newNote(" \n\t \r\n", kNotePalette[0], false, "org-1", now));
  EXPECT_FALSE(newNote("", kNotePalette[0], false, "org-1", now));
  const std::optional<Note> note = newNote("  buy milk \n", kNotePalette[2], true, "org-1", now);
  ASSERT_TRUE(note);
  EXPECT_EQ(note->content, "  buy milk \n");
  EXPECT_EQ(note->orgId, "org-1");
  EXPECT_EQ(note->colorValue, 0xFFD4F3A5);
  EXPECT_TRUE(note->isPinned);
  EXPECT_EQ(note->date, now);
  EXPECT_EQ(note->createdAt, now);
  EXPECT_EQ(note->syncStatus, 1);
  EXPECT_FALSE(note->isDeleted);
}

TEST(NoteRulesTest, EditKeepsDateAndCreationAndRefusesBlank) {
  const DateTime created = DateTime::local(2024, 6, 1, 9);
  const DateTime later = DateTime::local(2024, 6, 15, 10);
  Note note = *newNote("old", kNotePalette[0], false, "org-1", created);
  // A refused edit must change nothing, not even the pin, which was passed as true here.
  EXPECT_FALSE(applyNoteEdit(note, "   ", kNotePalette[1], true, later));
  EXPECT_EQ(note.content, "old");
  EXPECT_FALSE(note.isPinned);
  EXPECT_TRUE(applyNoteEdit(note, "new", 0xFF123456, true, later));
  EXPECT_EQ(note.content, "new");
  EXPECT_EQ(note.colorValue, 0xFF123456);
  // An accepted edit moves `updatedAt` to the time of the edit, while `date` and `createdAt` stay
  // at the creation time.
  EXPECT_EQ(note.updatedAt, later);
  EXPECT_EQ(note.date, created);
  EXPECT_EQ(note.createdAt, created);
}

TEST(NoteRulesTest, PaletteColoursOnly) {
  std::set<int64_t> drawn;
  // Unsigned multiplication wraps at 2^32, which scatters twelve small numbers over the whole
  // range: 0 stays 0, 1 gives 2654435761 and 2 gives 1013904226. More than one colour must come
  // out, and each must belong to the palette.
  for (uint32_t r = 0; r < 12; ++r) drawn.insert(paletteColourFor(r * 2654435761u));
  EXPECT_GT(drawn.size(), 1u);
  for (int64_t colour : drawn) EXPECT_TRUE(paletteIndexOf(colour));
  EXPECT_EQ(paletteIndexOf(0xFF99E6FF), std::optional<size_t>(4));
  EXPECT_FALSE(paletteIndexOf(0xFF000000));  // an outside colour selects no circle
}

// Whole quantities keep one decimal, so 2 reads "2.0", while 2.5 and 0.1 appear as they are. Day 0
// still counts as expiring, negative days are shown without their sign, and the plural "days" is
// used for 1 too.
TEST(StockAlertTextsTest, QuantitiesAndExpiryLines) {
  Product product;
  product.currentStock = 2;
  product.lowStockAlert = 5;
  EXPECT_EQ(lowStockLine(product), "Only 2.0 left (Min: 5.0)");
  product.currentStock = 2.5;
  product.lowStockAlert = 0.1;
  EXPECT_EQ(lowStockLine(product), "Only 2.5 left (Min: 0.1)");

  struct Case {
    int64_t days;
    std::string menu;
  };
  const std::vector<Case> cases = {
      {-3, "Expired 3 days ago"},
      {0, "Expires in 0 days"},
      {1, "Expires in 1 days"},
      {12, "Expires in 12 days"},
  };
  for (const Case& c : cases) EXPECT_EQ(expiryMenuLine(c.days), c.menu);
  EXPECT_EQ(newAlertsPillText(3), "3 new");
}

TEST(StockAlertTextsTest, BatchSubtitle) {
  ExpiringStockItem item;
  item.stockEntry.batchNumber = "B-7";
  item.stockEntry.expiryDate = DateTime::local(2024, 6, 18, 0);
  item.stockEntry.remainingQuantity = 4;
  const OrgDateFormatters ad;
  EXPECT_EQ(expiringBatchSubtitle(item, ad), "Batch: B-7 \u2022 Expires: Jun 18, 2024\nQty: 4.0");
  item.stockEntry.batchNumber.reset();
  // A missing batch number reads "N/A"; ten characters cover exactly "Batch: N/A".
  EXPECT_EQ(expiringBatchSubtitle(item, ad).substr(0, 10), "Batch: N/A");
}

TEST(RecentActivityPagesTest, PageCountAndPager) {
  struct Case {
    std::optional<int64_t> count;
    int pages;
  };
  // Fifty entries make a page, rounded up, with at least 1 and at most 9999 pages. So 51 entries
  // give 2 pages, an unknown count gives 1, and 1,000,000 entries would need 20000 pages but are
  // cut to 9999.
  const std::vector<Case> cases = {{std::nullopt, 1}, {0, 1}, {50, 1}, {51, 2}, {100, 2}, {101, 3},
                                   {int64_t{50} * 20000, 9999}};
  for (const Case& c : cases) EXPECT_EQ(recentActivityPageCount(c.count), c.pages) << c.count.value_or(-1);
  EXPECT_EQ(pagerText(2, 3), "Page 2 of 3");
  EXPECT_FALSE(canGoToPreviousPage(1));
  EXPECT_TRUE(canGoToPreviousPage(2));
  EXPECT_FALSE(canGoToNextPage(2, 2));
  EXPECT_TRUE(canGoToNextPage(1, 2));
  // The empty text belongs to page one; an empty later page doesn't mean that there are no
  // activities.
  EXPECT_TRUE(showsNoActivities(1, true));
  EXPECT_FALSE(showsNoActivities(2, true));
}

JournalEntry activityAt(int64_t id, DateTime date) {
  JournalEntry entry;
  entry.id = id;
  entry.date = date;
  return entry;
}

TEST(RecentActivityPagesTest, GroupsByLocalDayNewestFirstWithHeadings) {
  const DateTime now = DateTime::local(2024, 6, 15, 10, 30);
  // The page's order, newest first; one entry at the very start of a day.
  const std::vector<JournalEntry> page = {
      activityAt(1, DateTime::local(2024, 6, 15, 9)),  activityAt(2, DateTime::local(2024, 6, 15, 0)),
      activityAt(3, DateTime::local(2024, 6, 14, 23, 59, 59)), activityAt(4, DateTime::local(2024, 6, 10, 12)),
  };
  // Entry 2, at exactly 00:00, belongs to the day it begins, and entry 3, one second earlier, to
  // the day before. Each group's day is the local midnight, and entries keep the page's order
  // within it.
  const std::vector<ActivityDayGroup> groups = groupEntriesByDay(page);
  ASSERT_EQ(groups.size(), 3u);
  EXPECT_EQ(groups[0].day, DateTime::local(2024, 6, 15));
  ASSERT_EQ(groups[0].entries.size(), 2u);
  EXPECT_EQ(groups[0].entries[0].id, 1);
  EXPECT_EQ(groups[0].entries[1].id, 2);
  EXPECT_EQ(groups[1].entries[0].id, 3);
  EXPECT_EQ(groups[2].entries[0].id, 4);

  const OrgDateFormatters ad;
  EXPECT_EQ(dayHeading(groups[0].day, now, ad), "Today");
  EXPECT_EQ(dayHeading(groups[1].day, now, ad), "Yesterday");
  EXPECT_EQ(dayHeading(groups[2].day, now, ad), "Monday, Jun 10");
  EXPECT_NE(dayHeading(groups[2].day, now, OrgDateFormatters(DateType::BS)), "Monday, Jun 10");
}

// Where the clocks change, the day before today began 23 or 25 hours before today's midnight.
TEST(RecentActivityPagesTest, YesterdayAcrossADaylightSavingChange) {
  const char* saved = std::getenv("TZ");
  // Copied before setenv, because changing the environment may invalidate the pointer from getenv.
  // Later `saved` is just compared with null, to tell an unset variable from an empty one.
  const std::string previous = saved != nullptr ? saved : "";
  setenv("TZ", "America/New_York", 1);
  // Makes the C library read TZ again; the same call is needed after the old value is restored.
  tzset();
  const OrgDateFormatters ad;
  // 2024-03-10 had 23 hours there.
  const DateTime now = DateTime::local(2024, 3, 11, 9);
  // Going back 24 hours from midnight on March 11 lands at 23:00 on March 9, so "Yesterday" has to
  // come from calendar days and not from a fixed number of hours.
  EXPECT_EQ(dayHeading(DateTime::local(2024, 3, 10), now, ad), "Yesterday");
  EXPECT_EQ(dayHeading(DateTime::local(2024, 3, 11), now, ad), "Today");
  // The zone belongs to the whole process, so later tests would inherit it. The checks above use
  // EXPECT, which lets a failed one still reach this restore.
  if (saved != nullptr) {
    setenv("TZ", previous.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
}

}  // namespace
}  // namespace quellix
