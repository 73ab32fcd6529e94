#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/accounting/voucher_list_query.h"
#include "core/model/enums.h"
#include "core/model/voucher.h"
#include "core/screens/vouchers/paged_search.h"

namespace quellix {

// What the voucher list keeps while it is open: the tab, the page and the search, shared by the
// three tabs, and the rules by which typing and switching tabs move them.
class VoucherListState : public PagedSearch {
 public:
  int tab() const { return tab_; }
  VoucherType type() const;

  // Once the tabs settle on another tab: page 1, no search (the screen empties the input).
  // Returns whether anything changed.
  bool onTabSettled(int tab);

  // The key of the tab's list and count.
  VoucherListQuery queryOf(const std::string& orgId, int tab) const;

  // "Add" and the type: "Add Receipt".
  static std::string addButtonLabel(const std::string& addWord, VoucherType type);
  // The row's three lines under the number: "Jun 01, 2024 • notes \nRef: ref", with "No notes"
  // and "N/A" standing in for what the voucher lacks.
  static std::string rowSubtitle(const std::string& dateText, const Voucher& voucher);

 private:
  int tab_ = 0;
};

}  // namespace quellix
