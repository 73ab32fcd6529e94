#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/accounting/transaction_list_item.h"
#include "core/accounting/transaction_list_query.h"
#include "core/util/date_time.h"

namespace quellix {

// One day of a page of the all-transactions list: its local midnight, the page's rows of that day
// in page order, and their plain sum whatever their kinds.
struct TransactionDayGroup {
  DateTime date;
  std::vector<GlobalTransactionItem> items;
  double totalAmount = 0;
};

// What the all-transactions screen keeps while it is open: the tab, the search and the page,
// shared by the five tabs, and which day sections are open. Every settled tab change, search
// change and page change closes all sections but today's.
// Not a PagedSearch: its search is kept as typed (trimmed, empty for none), it counts at least one
// page, and every move of the page or the search also closes the day sections.
class GlobalTransactionsState {
 public:
  static constexpr int kPageSize = 20;
  static constexpr int kTabCount = 5;

  explicit GlobalTransactionsState(const DateTime& now) { resetExpanded(now); }

  int tab() const { return tab_; }
  const std::string& searchQuery() const { return searchQuery_; }
  int currentPage() const { return currentPage_; }

  // Every change of the search input: the trimmed text; back to page 1.
  void onSearchInput(const std::string& input, const DateTime& now);
  // Once the tabs settle on another tab: page 1, no search (the screen empties the input).
  // Returns whether anything changed.
  bool onTabSettled(int tab, const DateTime& now);
  void onPageChosen(int page, const DateTime& now);

  bool isExpanded(const DateTime& day) const;
  void toggle(const DateTime& day);
  size_t expandedCount() const { return expandedDates_.size(); }

  // The key of the current tab's page and count.
  GlobalTransactionQuery queryOf(const std::string& orgId) const;

  // None for the first tab ("All Transactions"), then sale, purchase, expense, voucher.
  static std::optional<TransactionCategory> categoryOfTab(int tab);
  // The count over 20 a page, rounded up, at least 1.
  static int pageCount(int64_t count);
  // The page's rows by local calendar day, newest day first, each day's rows in page order.
  static std::vector<TransactionDayGroup> groupByDate(const std::vector<GlobalTransactionItem>& rows);
  // "1 transaction", "3 transactions".
  static std::string transactionCountText(size_t count);

  struct EmptyTexts {
    std::string title;
    std::string message;
  };
  static EmptyTexts emptyTexts(bool searching);

 private:
  void resetExpanded(const DateTime& now);

  int tab_ = 0;
  std::string searchQuery_;
  int currentPage_ = 1;
  // Local midnights, by their instant.
  std::set<int64_t> expandedDates_;
};

}  // namespace quellix
