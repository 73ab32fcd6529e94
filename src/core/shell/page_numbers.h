#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace quellix {

// What a page bar shows: which page buttons, where the ellipses fall, and the "Showing" line.
// Pages count from 1.
class PageNumbers {
 public:
  // One slot of the bar: a page button, or an ellipsis (page 0) that cannot be tapped.
  struct Slot {
    int page = 0;
    bool isEllipsis() const { return page == 0; }
    bool operator==(const Slot&) const = default;
  };

  // Up to seven pages every page has a button; beyond that the first and last pages, the
  // current one with its neighbours, and ellipses for the gaps: 1 ... 3 4 5 ... 10.
  // The current page is not corrected: one outside 1..total simply marks no button.
  static std::vector<Slot> pageSlots(int current, int totalPages);

  // The bar is shown only when there is more than one page.
  static bool isShown(int totalPages) { return totalPages > 1; }

  // The number of pages of a list: the count over the rows per page, rounded up, kept within
  // 1..999 (an empty list still has its one page).
  static int pageCount(int64_t totalCount, int rowsPerPage);

  // The first and last item numbers of a page ("Showing 91 - 95 of 95").
  struct Range {
    int64_t first = 0;
    int64_t last = 0;
    bool operator==(const Range&) const = default;
  };
  static Range shownRange(int current, int64_t totalItems, int itemsPerPage);

  static constexpr int kMaxPages = 999;
};

}  // namespace quellix
