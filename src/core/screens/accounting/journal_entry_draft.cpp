#include "core/screens/accounting/journal_entry_draft.h"

#include <cstdint>
#include <cstdlib>

#include "core/screens/accounting/amount_text.h"
#include "core/util/money.h"

namespace quellix {

namespace {

double typedAmount(const std::string& text) {
  const double amount = AmountText::parse(text);
  return money::countable(amount) ? amount : 0;
}

int64_t debitCents(const std::vector<JournalDraftLine>& lines) {
  int64_t total = 0;
  for (const JournalDraftLine& line : lines) total += money::toCents(line.debit);
  return total;
}

int64_t creditCents(const std::vector<JournalDraftLine>& lines) {
  int64_t total = 0;
  for (const JournalDraftLine& line : lines) total += money::toCents(line.credit);
  return total;
}

}  // namespace

JournalEntryDraft::JournalEntryDraft(const DateTime& date) : date_(date), lines_(kMinimumLines) {}

void JournalEntryDraft::addLine() { lines_.emplace_back(); }

bool JournalEntryDraft::removeLine(std::size_t index) {
  if (lines_.size() <= kMinimumLines || index >= lines_.size()) return false;
  lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(index));
  return true;
}

void JournalEntryDraft::setLedger(std::size_t index, const Ledger& ledger) { lines_.at(index).ledger = ledger; }

void JournalEntryDraft::setNote(std::size_t index, std::string note) { lines_.at(index).note = std::move(note); }

bool JournalEntryDraft::setDebitText(std::size_t index, const std::string& text) {
  JournalDraftLine& line = lines_.at(index);
  line.debit = typedAmount(text);
  if (line.debit <= 0) return false;
  line.credit = 0;
  return true;
}

bool JournalEntryDraft::setCreditText(std::size_t index, const std::string& text) {
  JournalDraftLine& line = lines_.at(index);
  line.credit = typedAmount(text);
  if (line.credit <= 0) return false;
  line.debit = 0;
  return true;
}

double JournalEntryDraft::totalDebits() const { return money::fromCents(debitCents(lines_)); }

double JournalEntryDraft::totalCredits() const { return money::fromCents(creditCents(lines_)); }

double JournalEntryDraft::difference() const {
  return money::fromCents(std::llabs(debitCents(lines_) - creditCents(lines_)));
}

bool JournalEntryDraft::isBalanced() const { return debitCents(lines_) == creditCents(lines_); }

JournalEntryDraft::SaveProblem JournalEntryDraft::saveProblem() const {
  // A narration of blanks is a narration: it is stored as typed.
  if (narration_.empty()) return SaveProblem::narrationMissing;
  if (!isBalanced()) return SaveProblem::outOfBalance;
  if (totalDebits() == 0) return SaveProblem::zeroTotal;
  for (const JournalDraftLine& line : lines_) {
    if (!line.ledger) return SaveProblem::ledgerMissing;
  }
  return SaveProblem::none;
}

std::string JournalEntryDraft::voucherNumberAt(const DateTime& now) {
  return "JE-" + std::to_string(now.millisecondsSinceEpoch());
}

JournalEntry JournalEntryDraft::toEntry(const std::string& orgId, const DateTime& now) const {
  JournalEntry entry;
  entry.orgId = orgId;
  entry.date = date_;
  entry.voucherNumber = voucherNumberAt(now);
  entry.narration = narration_;
  entry.totalAmount = totalDebits();
  entry.createdAt = now;
  entry.updatedAt = now;
  entry.lines.reserve(lines_.size());
  for (const JournalDraftLine& draft : lines_) {
    JournalLine line;
    if (draft.ledger) line.ledgerId = draft.ledger->id;
    line.debit = draft.debit;
    line.credit = draft.credit;
    line.description = draft.note;
    entry.lines.push_back(std::move(line));
  }
  return entry;
}

}  // namespace quellix
