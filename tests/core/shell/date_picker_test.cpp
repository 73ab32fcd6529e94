/*
 * Tests choosing a day or a range of days in the Gregorian or the Bikram Sambat calendar, without
 * opening a dialog. One half drives the state behind the month grid: which cells it holds, where
 * it may step and what can be selected. The other half drives the flow that turns the
 * organisation's date type and the initial dates into pick requests, with a scripted picker giving
 * the answers. Both halves exchange days as plain day numbers, whichever calendar is displayed.
 */
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <vector>

#include "core/model/organization.h"
#include "core/shell/date_pick_flow.h"
#include "core/shell/date_picker_state.h"
#include "core/util/clock.h"

namespace quellix::testing {
namespace {

// Turns a calendar date into the day number that the state and the flow work with, using the
// flow's own conversion of local midnight, so expected and actual values share one scale.
int64_t day(int year, int month, int dayOfMonth) {
  return DatePickFlow::dayNumber(DateTime::local(year, month, dayOfMonth));
}

TEST(DatePickerStateTest, BaishakhTwentyEightyOneGrid) {
  // 1 Baishakh 2081 was Saturday 13 April 2024.
  const int64_t today = day(2024, 4, 20);
  // The request lists calendar, first day, initial day, last day and help text; the separate last
  // argument is today. Initial day and today are the same here, which is why a cell must be
  // selected exactly when it is today.
  DatePickerState state({PickerCalendar::bikramSambat, day(2024, 1, 1), today, day(2025, 12, 31), ""}, today);
  const auto month = state.shownMonth();
  EXPECT_EQ(month.title, "Baishakh 2081");
  EXPECT_EQ(month.days.size(), 31u);
  // Weeks start on Sunday, so a month that begins on a Saturday needs six empty cells before it.
  EXPECT_EQ(month.leadingBlanks, 6);
  EXPECT_EQ(month.days.front().dayNumber, day(2024, 4, 13));
  std::vector<int> marked;
  for (const auto& cell : month.days) {
    if (cell.isToday) marked.push_back(cell.day);
    EXPECT_EQ(cell.isSelected, cell.isToday);
  }
  // Baishakh 1 is 13 April, so 20 April, seven days later, is Baishakh 8.
  EXPECT_EQ(marked, std::vector<int>{8});
  EXPECT_EQ(state.selectedText(), "Sat, Baishakh 8");
}

TEST(DatePickerStateTest, GregorianGridAndSteppingWithinTheRange) {
  DatePickerState state({PickerCalendar::gregorian, day(2024, 2, 10), day(2024, 2, 20), day(2024, 3, 5), ""},
                        day(2024, 2, 20));
  auto month = state.shownMonth();
  EXPECT_EQ(month.title, "February 2024");
  EXPECT_EQ(month.days.size(), 29u);  // a leap year
  EXPECT_EQ(month.leadingBlanks, 4);  // 1 February 2024 was a Thursday
  // Cell indexes start at 0: index 8 is 9 February, a day before the range opens, and index 9 is
  // 10 February, its first day.
  EXPECT_FALSE(month.days[8].selectable);
  EXPECT_TRUE(month.days[9].selectable);
  EXPECT_FALSE(state.canShowPrevious());
  // With no earlier month in the range, the step is ignored and the grid stays on February.
  state.showPrevious();
  EXPECT_EQ(state.shownMonth().month, 2);
  ASSERT_TRUE(state.canShowNext());
  state.showNext();
  month = state.shownMonth();
  EXPECT_EQ(month.title, "March 2024");
  EXPECT_TRUE(month.days[4].selectable);
  EXPECT_FALSE(month.days[5].selectable);
  EXPECT_FALSE(state.canShowNext());

  EXPECT_FALSE(state.select(day(2024, 3, 6)));
  EXPECT_TRUE(state.select(day(2024, 2, 29)));
  // Selecting also moves the grid: it stood on March and returns to the month of the chosen day.
  EXPECT_EQ(state.shownMonth().month, 2);
  EXPECT_EQ(state.selectedText(), "Thu, Feb 29");
}

TEST(DatePickerStateTest, InitialDayOutsideTheRangeIsKeptInside) {
  DatePickerState state({PickerCalendar::gregorian, day(2024, 1, 1), day(2024, 8, 1), day(2024, 6, 30), ""}, 0);
  // 1 August lies past the last day, so the selection starts on 30 June.
  EXPECT_EQ(state.selectedDay(), day(2024, 6, 30));
  // A BS range wider than the table is cut to it rather than failing.
  DatePickerState wide({PickerCalendar::bikramSambat, day(1900, 1, 1), day(2024, 1, 1), day(2200, 1, 1), ""}, 0);
  EXPECT_GT(wide.firstDay(), day(1900, 1, 1));
  EXPECT_LT(wide.lastDay(), day(2200, 1, 1));
  EXPECT_EQ(wide.selectedDay(), day(2024, 1, 1));
}

// A stand-in for the dialog: records each request and answers from a script.
struct ScriptedPicker {
  std::vector<DayPickRequest> requests;
  std::vector<std::optional<int64_t>> answers;
  bool throwOnSecond = false;

  // The returned function holds a pointer to this object, so the script has to outlive each use of
  // it. Answers are taken by request count, the first one for the first request; a request without
  // an answer makes at() throw.
  DayPicker picker() {
    return [this](const DayPickRequest& request) -> std::optional<int64_t> {
      requests.push_back(request);
      if (throwOnSecond && requests.size() == 2) throw std::runtime_error("dialog failed");
      return answers.at(requests.size() - 1);
    };
  }
};

TEST(DatePickFlowTest, CalendarFollowsTheOrganisation) {
  EXPECT_EQ(DatePickFlow::calendarFor(nullptr), PickerCalendar::gregorian);
  std::optional<Organization> none;
  EXPECT_EQ(DatePickFlow::calendarFor(&none), PickerCalendar::gregorian);
  std::optional<Organization> bs = Organization{};
  bs->dateType = DateType::BS;
  EXPECT_EQ(DatePickFlow::calendarFor(&bs), PickerCalendar::bikramSambat);
  bs->dateType = DateType::AD;
  EXPECT_EQ(DatePickFlow::calendarFor(&bs), PickerCalendar::gregorian);
}

TEST(DatePickFlowTest, OneDayAnswersMidnightOfTheChosenDayOrNothing) {
  ScriptedPicker script;
  script.answers = {day(2024, 4, 13), std::nullopt};
  const auto first = DateTime::local(2024, 1, 1);
  const auto last = DateTime::local(2024, 12, 31);
  const auto chosen = DatePickFlow::pickDay(script.picker(), PickerCalendar::bikramSambat, first,
                                            DateTime::local(2024, 4, 10, 15, 30), last);
  EXPECT_EQ(chosen, DateTime::local(2024, 4, 13));
  EXPECT_EQ(script.requests[0].initialDay, day(2024, 4, 10));
  EXPECT_EQ(script.requests[0].calendar, PickerCalendar::bikramSambat);
  // The same script is asked a second time and gives its empty second answer, which stands for a
  // cancelled dialog.
  EXPECT_FALSE(DatePickFlow::pickDay(script.picker(), PickerCalendar::gregorian, first, first, last));
}

TEST(DatePickFlowTest, RangeProposalsAndAnswers) {
  FakeClock clock(DateTime::local(2024, 3, 1, 10));
  const auto first = DateTime::local(2023, 1, 1);
  const auto last = DateTime::local(2025, 1, 1);
  for (const auto calendar : {PickerCalendar::gregorian, PickerCalendar::bikramSambat}) {
    // No initial dates: the start opens today, the end a week after the chosen start.
    ScriptedPicker fresh;
    fresh.answers = {day(2024, 3, 4), day(2024, 3, 20)};
    const auto range = DatePickFlow::pickRange(fresh.picker(), calendar, first, std::nullopt, std::nullopt, last, clock);
    ASSERT_TRUE(range);
    EXPECT_EQ(range->start, DateTime::local(2024, 3, 4));
    EXPECT_EQ(range->end, DateTime::local(2024, 3, 20));
    EXPECT_EQ(fresh.requests[0].initialDay, day(2024, 3, 1));
    EXPECT_EQ(fresh.requests[0].helpText, DatePickFlow::kSelectStart);
    // 4 March plus seven days: the proposal follows the chosen start, not the clock's 1 March.
    EXPECT_EQ(fresh.requests[1].initialDay, day(2024, 3, 11));
    EXPECT_EQ(fresh.requests[1].helpText, DatePickFlow::kSelectEnd);
    // The end picker never offers a day before the chosen start.
    EXPECT_EQ(fresh.requests[1].firstDay, day(2024, 3, 4));
    EXPECT_EQ(fresh.requests[1].calendar, calendar);

    // A given end before the chosen start moves to a week after the start.
    ScriptedPicker late;
    late.answers = {day(2024, 3, 10), day(2024, 3, 17)};
    DatePickFlow::pickRange(late.picker(), calendar, first, DateTime::local(2024, 2, 1), DateTime::local(2024, 3, 1),
                            last, clock);
    EXPECT_EQ(late.requests[0].initialDay, day(2024, 2, 1));
    EXPECT_EQ(late.requests[1].initialDay, day(2024, 3, 17));

    // A given end after the start is kept.
    ScriptedPicker kept;
    kept.answers = {day(2024, 3, 10), day(2024, 3, 31)};
    DatePickFlow::pickRange(kept.picker(), calendar, first, std::nullopt, DateTime::local(2024, 3, 31), last, clock);
    EXPECT_EQ(kept.requests[1].initialDay, day(2024, 3, 31));
  }
}

TEST(DatePickFlowTest, RangeCancelledOrFailedAnswersNothing) {
  FakeClock clock;
  const auto first = DateTime::local(2023, 1, 1);
  const auto last = DateTime::local(2025, 1, 1);
  ScriptedPicker cancelFirst;
  cancelFirst.answers = {std::nullopt};
  EXPECT_FALSE(DatePickFlow::pickRange(cancelFirst.picker(), PickerCalendar::gregorian, first, std::nullopt,
                                       std::nullopt, last, clock));
  // The end is not asked for once the start is cancelled.
  EXPECT_EQ(cancelFirst.requests.size(), 1u);

  ScriptedPicker cancelSecond;
  cancelSecond.answers = {day(2024, 1, 5), std::nullopt};
  EXPECT_FALSE(DatePickFlow::pickRange(cancelSecond.picker(), PickerCalendar::gregorian, first, std::nullopt,
                                       std::nullopt, last, clock));

  ScriptedPicker failing;
  failing.answers = {day(2024, 1, 5), day(2024, 1, 9)};
  failing.throwOnSecond = true;
  // The exception from the second dialog stays inside the flow and counts like a cancellation; the
  // start already chosen is dropped.
  EXPECT_FALSE(DatePickFlow::pickRange(failing.picker(), PickerCalendar::bikramSambat, first, std::nullopt,
                                       std::nullopt, last, clock));
}

}  // namespace
}  // namespace quellix::testing
