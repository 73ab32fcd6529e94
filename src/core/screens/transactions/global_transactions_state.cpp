#include "core/screens/transactions/global_transactions_state.h"

#include <algorithm>
#include <map>

#include "core/screens/vouchers/blank_trim.h"

namespace quellix {

void GlobalTransactionsState::resetExpanded(const DateTime& now) {
  expandedDates_.clear();
  expandedDates_.insert(now.toLocal().startOfDay().microsecondsSinceEpoch());
}

void GlobalTransactionsState::onSearchInput(const std::string& input, const DateTime& now) {
  searchQuery_ = std::string(trimBlanks(input));
  currentPage_ = 1;
  resetExpanded(now);
}

bool GlobalTransactionsState::onTabSettled(int tab, const DateTime& now) {
  tab = std::clamp(tab, 0, kTabCount - 1);
  if (tab == tab_) return false;
  tab_ = tab;
  searchQuery_.clear();
  currentPage_ = 1;
  resetExpanded(now);
  return true;
}

void GlobalTransactionsState::onPageChosen(int page, const DateTime& now) {
  currentPage_ = std::max(page, 1);
  resetExpanded(now);
}

bool GlobalTransactionsState::isExpanded(const DateTime& day) const {
  return expandedDates_.count(day.microsecondsSinceEpoch()) != 0;
}

void GlobalTransactionsState::toggle(const DateTime& day) {
  const int64_t key = day.microsecondsSinceEpoch();
  if (!expandedDates_.erase(key)) expandedDates_.insert(key);
}

GlobalTransactionQuery GlobalTransactionsState::queryOf(const std::string& orgId) const {
  GlobalTransactionQuery query;
  query.orgId = orgId;
  query.page = currentPage_;
  query.pageSize = kPageSize;
  if (!searchQuery_.empty()) query.searchQuery = searchQuery_;
  query.category = categoryOfTab(tab_);
  return query;
}

std::optional<TransactionCategory> GlobalTransactionsState::categoryOfTab(int tab) {
  switch (tab) {
    case 1:
      return TransactionCategory::sale;
    case 2:
      return TransactionCategory::purchase;
    case 3:
      return TransactionCategory::expense;
    case 4:
      return TransactionCategory::voucher;
    default:
      return std::nullopt;
  }
}

int GlobalTransactionsState::pageCount(int64_t count) {
  return static_cast<int>(std::max<int64_t>(1, (std::max<int64_t>(count, 0) + kPageSize - 1) / kPageSize));
}

std::vector<TransactionDayGroup> GlobalTransactionsState::groupByDate(const std::vector<GlobalTransactionItem>& rows) {
  std::map<int64_t, TransactionDayGroup, std::greater<>> byDay;
  for (const GlobalTransactionItem& row : rows) {
    const DateTime day = row.date.toLocal().startOfDay();
    TransactionDayGroup& group = byDay[day.microsecondsSinceEpoch()];
    group.date = day;
    group.items.push_back(row);
    group.totalAmount += row.amount;
  }
  std::vector<TransactionDayGroup> groups;
  groups.reserve(byDay.size());
  for (auto& entry : byDay) groups.push_back(std::move(entry.second));
  return groups;
}

std::string GlobalTransactionsState::transactionCountText(size_t count) {
  return std::to_string(count) + (count == 1 ? " transaction" : " transactions");
}

GlobalTransactionsState::EmptyTexts GlobalTransactionsState::emptyTexts(bool searching) {
  if (searching) return {"No results found", "Try altering your search."};
  return {"No Transactions", "When transactions occur, they will appear here."};
}

}  // namespace quellix
