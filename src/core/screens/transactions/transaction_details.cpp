#include "core/screens/transactions/transaction_details.h"


#include "core/formatting/org_money_formatters.h"
#include "core/util/number_text.h"

namespace quellix {

namespace {

std::string voucherTypeCapitals(VoucherType type) {
  switch (type) {
    case VoucherType::payment:
      return "PAYMENT";
    case VoucherType::contra:
      return "CONTRA";
    case VoucherType::receipt:
      break;
  }
  return "RECEIPT";
}

std::optional<TransactionDetails::Note> detailsNoteOf(const std::optional<std::string>& text, const char* heading) {
  if (!text || text->empty()) return std::nullopt;
  return TransactionDetails::Note{heading, *text};
}

}  // namespace

std::optional<int64_t> TransactionDetails::parseRecordId(std::string_view text) {
  if (text.empty() || text.size() > 18) return std::nullopt;
  int64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

TransactionDetails::Record TransactionDetails::load(db::Database& db, const GlobalTransactionItem& row) {
  const std::optional<int64_t> id = parseRecordId(row.id);
  if (!id) return {};
  switch (row.category) {
    case TransactionCategory::sale:
    case TransactionCategory::purchase:
      if (auto invoice = db.collection<Invoice>().get(*id)) return std::move(*invoice);
      break;
    case TransactionCategory::expense:
      if (auto expense = db.collection<Expense>().get(*id)) return std::move(*expense);
      break;
    case TransactionCategory::voucher:
      if (auto voucher = db.collection<Voucher>().get(*id)) return std::move(*voucher);
      break;
  }
  return {};
}

std::vector<TransactionDetails::Line> TransactionDetails::expenseLines(const Expense& expense,
                                                                       const OrgMoneyFormatters& money) {
  std::vector<Line> lines{{"Payee Name", expense.payeeName.value_or("N/A"), false},
                          {"Amount", money.format(expense.amount), true}};
  if (expense.taxAmount > 0) lines.push_back({"Tax Amount included", money.format(expense.taxAmount), false});
  return lines;
}

std::optional<TransactionDetails::Note> TransactionDetails::expenseNote(const Expense& expense) {
  return detailsNoteOf(expense.notes, "Notes");
}

std::vector<TransactionDetails::Line> TransactionDetails::voucherLines(const Voucher& voucher,
                                                                       const OrgMoneyFormatters& money) {
  return {{"Voucher Type", voucherTypeCapitals(voucher.type), false},
          {"Amount Transfer", money.format(voucher.amount), true}};
}

std::optional<TransactionDetails::Note> TransactionDetails::voucherNote(const Voucher& voucher) {
  return detailsNoteOf(voucher.notes, "Narration/Notes");
}

std::vector<TransactionDetails::ItemRow> TransactionDetails::itemRows(const Invoice& invoice,
                                                                      const OrgMoneyFormatters& money) {
  std::vector<ItemRow> rows;
  rows.reserve(invoice.items.size());
  for (const InvoiceLine& line : invoice.items) {
    ItemRow row;
    row.item = line.productName.value_or("Unknown Item");
    if (line.taxRate && *line.taxRate > 0) row.taxTag = "Tax: " + decimalText(*line.taxRate) + "%";
    row.quantity = decimalText(line.quantity) + " " + line.unit.value_or("");
    row.rate = money.format(line.rate);
    row.total = money.format(line.lineTotal);
    rows.push_back(std::move(row));
  }
  return rows;
}

std::vector<TransactionDetails::Line> TransactionDetails::totals(const Invoice& invoice,
                                                                 const OrgMoneyFormatters& money) {
  std::vector<Line> lines{{"Subtotal", money.format(invoice.subtotal), false}};
  if (invoice.discountAmount > 0) lines.push_back({"Discount", "- " + money.format(invoice.discountAmount), false});
  if (invoice.taxAmount > 0) lines.push_back({"Tax", money.format(invoice.taxAmount), false});
  lines.push_back({"Grand Total", money.format(invoice.grandTotal), true});
  return lines;
}

std::string TransactionDetails::decimalText(double value) { return shortestDoubleText(value); }

}  // namespace quellix
