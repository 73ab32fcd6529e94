#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "core/model/journal_entry.h"
#include "core/model/ledger.h"
#include "core/util/date_time.h"

namespace quellix {

// One line of the journal editor while it is typed.
struct JournalDraftLine {
  std::optional<Ledger> ledger;
  double debit = 0;
  double credit = 0;
  std::optional<std::string> note;  // none until the user types in the note
};

// The journal editor's entry before it is posted: the date, the narration and the lines, with
// the totals and the checks that decide whether it may be saved.
class JournalEntryDraft {
 public:
  static constexpr std::size_t kMinimumLines = 2;

  // What stops a save, checked in this order.
  enum class SaveProblem { none, narrationMissing, outOfBalance, zeroTotal, ledgerMissing };

  explicit JournalEntryDraft(const DateTime& date);

  const DateTime& date() const { return date_; }
  void setDate(const DateTime& date) { date_ = date; }
  const std::string& narration() const { return narration_; }
  void setNarration(std::string narration) { narration_ = std::move(narration); }

  const std::vector<JournalDraftLine>& lines() const { return lines_; }
  void addLine();
  // False, changing nothing, while the entry has no more than the minimum of two lines.
  bool removeLine(std::size_t index);
  void setLedger(std::size_t index, const Ledger& ledger);
  void setNote(std::size_t index, std::string note);
  // Reads the typed amount (0 when it is not a number, or one too large to count in cents). A
  // positive amount empties the other side of its line; the answer says whether it did, so the
  // editor can empty that input.
  bool setDebitText(std::size_t index, const std::string& text);
  bool setCreditText(std::size_t index, const std::string& text);

  // The totals as the posting counts them: each line's amount in whole cents, summed.
  double totalDebits() const;
  double totalCredits() const;
  // The absolute difference between the totals, in whole cents.
  double difference() const;
  // Whether the totals come to the same cents, as the posting requires.
  bool isBalanced() const;

  SaveProblem saveProblem() const;
  // The entry handed to the posting, numbered and stamped at `now`.
  JournalEntry toEntry(const std::string& orgId, const DateTime& now) const;
  // "JE-" and the moment in whole milliseconds since the epoch.
  static std::string voucherNumberAt(const DateTime& now);

 private:
  DateTime date_;
  std::string narration_;
  std::vector<JournalDraftLine> lines_;
};

}  // namespace quellix
