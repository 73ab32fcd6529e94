#include "core/screens/accounting/journal_list_state.h"

#include <algorithm>

#include "core/shell/page_numbers.h"

namespace quellix {

void JournalListState::submitSearch(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) {
    search_.reset();
  } else {
    const auto last = text.find_last_not_of(" \t\r\n");
    search_ = text.substr(first, last - first + 1);
  }
  page_ = 1;
}

void JournalListState::setPage(int64_t page) { page_ = std::max<int64_t>(1, page); }

int JournalListState::pageCount(int64_t count) { return PageNumbers::pageCount(count, kPageSize); }

std::vector<JournalListState::CardLine> JournalListState::cardLines(const JournalEntry& entry) {
  std::vector<CardLine> shown;
  const std::size_t n = std::min(entry.lines.size(), kCardLines);
  shown.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    const JournalLine& line = entry.lines[i];
    const bool isDebit = line.debit > 0;
    shown.push_back({line.ledgerId, isDebit, isDebit ? line.debit : line.credit});
  }
  return shown;
}

std::size_t JournalListState::hiddenLineCount(const JournalEntry& entry) {
  return entry.lines.size() > kCardLines ? entry.lines.size() - kCardLines : 0;
}

}  // namespace quellix
