#pragma once

#include "core/db/database.h"
#include "core/model/journal_entry.h"

namespace quellix::journal_posting {

// What every writer of the journal does to an entry before it is stored: each line's debit and
// credit become whole cents, and the entry must balance exactly in them. Fails, storing nothing,
// with "Transaction is not balanced! Debit: …, Credit: …" (the sides as cents summed) otherwise.
// Returns the debits.
double roundToCentsAndCheck(JournalEntry& entry);

// Moves each line's ledger by its debit − credit (a line without a ledger, or whose ledger is
// gone, moves nothing), reading the ledger afresh for every line, and then lets the parties whose
// own ledger moved take its balance. Inside the caller's write transaction, after the entry is
// stored.
void moveLedgers(db::Database& db, const JournalEntry& entry);

}  // namespace quellix::journal_posting
