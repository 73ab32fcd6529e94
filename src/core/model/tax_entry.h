#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/model/enums.h"
#include "core/model/expense.h"
#include "core/model/invoice.h"
#include "core/util/date_time.h"

namespace quellix {

// One row of the tax report: a taxed invoice or expense reduced to what the report shows.
// Never stored.
struct TaxEntry {
  std::string id;  // the source record's id as decimal text
  DateTime date;
  std::string documentNumber;
  std::string partyName;
  double taxableAmount = 0;
  double taxAmount = 0;
  std::optional<double> taxRate;
  TaxEntryType type = TaxEntryType::payable;
  std::string sourceLabel;

  static TaxEntry fromInvoice(const Invoice& invoice);
  // Tax paid on an expense is always receivable; the expense has no rate of its own.
  static TaxEntry fromExpense(const Expense& expense);
};

// Tax on sales and purchase returns raises what is owed; tax on purchases and sales returns lowers it.
TaxEntryType taxEntryTypeFor(InvoiceType type);
// "Sales Invoice", "Purchase Bill", "Credit Note" or "Debit Note".
std::string_view taxSourceLabelFor(InvoiceType type);

}  // namespace quellix
