#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/accounting/transaction_list_item.h"
#include "core/db/database.h"
#include "core/model/expense.h"
#include "core/model/invoice.h"
#include "core/model/voucher.h"

namespace quellix {

class OrgMoneyFormatters;

// The document behind one row of the all-transactions list, read by the row's record id, and the
// texts its details show. Read-only: nothing here writes.
class TransactionDetails {
 public:
  // Nothing when the id is not an integer or the record is gone.
  using Record = std::variant<std::monostate, Invoice, Expense, Voucher>;

  // One labelled value of an expense or a voucher, or one line of an invoice's totals.
  struct Line {
    std::string label;
    std::string value;
    bool emphasised = false;
    bool operator==(const Line&) const = default;
  };
  // A heading and the text under it ("Notes", "Narration/Notes").
  struct Note {
    std::string heading;
    std::string text;
  };
  // One invoice line as its row shows it.
  struct ItemRow {
    std::string item;
    std::optional<std::string> taxTag;  // "Tax: 13.0%"
    std::string quantity;               // "2.0 pcs"
    std::string rate;
    std::string total;
  };

  static Record load(db::Database& db, const GlobalTransactionItem& row);
  // The decimal digits of a record id, nothing else (no sign, no blanks).
  static std::optional<int64_t> parseRecordId(std::string_view text);

  static std::vector<Line> expenseLines(const Expense& expense, const OrgMoneyFormatters& money);
  static std::optional<Note> expenseNote(const Expense& expense);
  static std::vector<Line> voucherLines(const Voucher& voucher, const OrgMoneyFormatters& money);
  static std::optional<Note> voucherNote(const Voucher& voucher);
  static std::vector<ItemRow> itemRows(const Invoice& invoice, const OrgMoneyFormatters& money);
  // Subtotal, the discount and the tax when there are any, then the emphasised grand total.
  static std::vector<Line> totals(const Invoice& invoice, const OrgMoneyFormatters& money);

  // A number in its shortest form with at least one decimal: 13 gives "13.0", 0.5 gives "0.5".
  static std::string decimalText(double value);
};

}  // namespace quellix
