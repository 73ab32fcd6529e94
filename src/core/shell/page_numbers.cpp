/*
 * Works out the contents of a page bar by plain arithmetic, with no stored state.
 */
#include "core/shell/page_numbers.h"

#include <algorithm>

namespace quellix {

std::vector<PageNumbers::Slot> PageNumbers::pageSlots(int current, int totalPages) {
  std::vector<Slot> result;
  if (totalPages <= 7) {
    for (int page = 1; page <= totalPages; ++page) result.push_back({page});
    return result;
  }
  const int last = totalPages;
  result.push_back({1});
  if (current > 3) result.push_back({});
  // Near either end the window is pinned so that four numbered pages sit beside that end.
  const int start = current < last - 2 ? std::clamp(current - 1, 2, last - 1) : last - 3;
  // Of 10 pages, current page 1 gives 1 2 3 4 ... 10, page 5 gives 1 ... 4 5 6 ... 10, and page 10
  // gives 1 ... 7 8 9 10.
  const int end = current > 3 ? std::clamp(current + 1, 2, last - 1) : 4;
  for (int page = std::max(start, 2); page <= std::min(end, last - 1); ++page) result.push_back({page});
  if (current < last - 2) result.push_back({});
  result.push_back({last});
  return result;
}

int PageNumbers::pageCount(int64_t totalCount, int rowsPerPage) {
  if (rowsPerPage <= 0 || totalCount <= 0) return 1;
  // Adding one less than a full page rounds up: 95 items at 10 per page give 104 / 10 = 10.
  const int64_t pages = (totalCount + rowsPerPage - 1) / rowsPerPage;
  return static_cast<int>(std::clamp<int64_t>(pages, 1, kMaxPages));
}

PageNumbers::Range PageNumbers::shownRange(int current, int64_t totalItems, int itemsPerPage) {
  // Widened before multiplying, so a large page number cannot overflow int. Page 1 of an empty
  // list gives 1 to 0.
  const int64_t first = static_cast<int64_t>(current - 1) * itemsPerPage + 1;
  const int64_t last = std::min<int64_t>(totalItems, static_cast<int64_t>(current) * itemsPerPage);
  return {first, last};
}

}  // namespace quellix
