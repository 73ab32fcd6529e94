#pragma once

#include <string>
#include <vector>

namespace quellix::gen {

class BookServices;

struct BooksCheckOptions {
  // Also hold every customer's and vendor's running balance to its ledger. Receipts and payments
  // entered as plain vouchers move only the ledger, so books that have them leave this off.
  bool partyBalances = false;
};

// Checks that the books hold together, on the database as stored: the file passes SQLite's own
// check; every entry balances within 0.01 and carries its debit sum; every ledger's balance is
// the sum of its lines and the day totals agree with the lines; every product's stock is the sum
// of its batches and of its movements, and its value the sum of its movements; every sale has its
// invoice, "INV-" entry, sale stock entries and, when it cost anything, its "COGS-" entry, and no
// such entry is without its invoice; the trial balance and the balance sheet are off by no more
// than what the entries themselves leave unbalanced. Returns one sentence per fault, none when all holds.
std::vector<std::string> checkBooks(BookServices& books, const BooksCheckOptions& options = {});

}  // namespace quellix::gen
