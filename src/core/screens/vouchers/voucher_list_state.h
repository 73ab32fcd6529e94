#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/accounting/voucher_list_query.h"
#include "core/model/enums.h"
#include "core/model/voucher.h"

namespace quellix {

// What the voucher list keeps while it is open: the tab, the page and the search, shared by the
// three tabs, and the rules by which typing and switching tabs move them.
class VoucherListState {
 public:
  static constexpr int64_t kPageSize = 20;

  int tab() const { return tab_; }
  VoucherType type() const;
  int64_t page() const { return page_; }
  const std::optional<std::string>& search() const { return search_; }

  // Every change of the search input: the trimmed text, none when that is empty; back to page 1.
  void onSearchInput(const std::string& input);
  // Once the tabs settle on another tab: page 1, no search (the screen empties the input).
  // Returns whether anything changed.
  bool onTabSettled(int tab);
  void onPageChosen(int64_t page);

  // The key of the tab's list and count.
  VoucherListQuery queryOf(const std::string& orgId, int tab) const;

  // The total count over 20 a page, rounded up (0 pages for no vouchers).
  static int64_t pageCount(int64_t count);
  // "Add" and the type: "Add Receipt".
  static std::string addButtonLabel(const std::string& addWord, VoucherType type);
  // The row's three lines under the number: "Jun 01, 2024 • notes \nRef: ref", with "No notes"
  // and "N/A" standing in for what the voucher lacks.
  static std::string rowSubtitle(const std::string& dateText, const Voucher& voucher);

 private:
  int tab_ = 0;
  int64_t page_ = 1;
  std::optional<std::string> search_;
};

}  // namespace quellix
