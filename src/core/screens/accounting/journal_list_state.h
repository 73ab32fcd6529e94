#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/accounting/journal_entry_params.h"
#include "core/model/journal_entry.h"

namespace quellix {

// The journal list's page and search, and what one entry's card shows of its lines.
class JournalListState {
 public:
  static constexpr int kPageSize = 20;
  // The lines a card shows before it says how many more there are.
  static constexpr std::size_t kCardLines = 2;

  // One of the first lines of an entry as its card shows it: a debit when the line's debit is
  // above 0, else its credit (so a line of zeros shows as a credit of 0).
  struct CardLine {
    std::optional<int64_t> ledgerId;
    bool isDebit = false;
    double amount = 0;
    bool operator==(const CardLine&) const = default;
  };

  int64_t page() const { return page_; }
  const std::optional<std::string>& search() const { return search_; }
  // The key of the page shown.
  JournalEntryParams params() const { return {page_, kPageSize, search_}; }

  // Trimmed; a blank text removes the search. Either way the list starts again on page 1.
  void submitSearch(const std::string& text);
  void setPage(int64_t page);
  // The pages `count` entries fill, at least 1.
  static int pageCount(int64_t count);

  static std::vector<CardLine> cardLines(const JournalEntry& entry);
  // How many lines the card leaves out (0 when it shows them all).
  static std::size_t hiddenLineCount(const JournalEntry& entry);

 private:
  int64_t page_ = 1;
  std::optional<std::string> search_;
};

}  // namespace quellix
