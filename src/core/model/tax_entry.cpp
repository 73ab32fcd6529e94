#include "core/model/tax_entry.h"

namespace quellix {

TaxEntryType taxEntryTypeFor(InvoiceType type) {
  switch (type) {
    case InvoiceType::sale:
    case InvoiceType::purchaseReturn:
      return TaxEntryType::payable;
    case InvoiceType::purchase:
    case InvoiceType::salesReturn:
      return TaxEntryType::receivable;
  }
  return TaxEntryType::payable;
}

std::string_view taxSourceLabelFor(InvoiceType type) {
  switch (type) {
    case InvoiceType::sale:
      return "Sales Invoice";
    case InvoiceType::purchase:
      return "Purchase Bill";
    case InvoiceType::salesReturn:
      return "Credit Note";
    case InvoiceType::purchaseReturn:
      return "Debit Note";
  }
  return "Sales Invoice";
}

TaxEntry TaxEntry::fromInvoice(const Invoice& invoice) {
  TaxEntry row;
  row.id = std::to_string(invoice.id);
  row.date = invoice.date;
  row.documentNumber = invoice.invoiceNumber;
  row.partyName = invoice.partyName;
  row.taxableAmount = invoice.taxableAmount;
  row.taxAmount = invoice.taxAmount;
  row.taxRate = invoice.taxRate;
  row.type = taxEntryTypeFor(invoice.type);
  row.sourceLabel = std::string(taxSourceLabelFor(invoice.type));
  return row;
}

TaxEntry TaxEntry::fromExpense(const Expense& expense) {
  TaxEntry row;
  row.id = std::to_string(expense.id);
  row.date = expense.date;
  row.documentNumber = expense.expenseNumber;
  row.partyName = expense.payeeName.value_or("Operating Expense");
  row.taxableAmount = expense.amount;
  row.taxAmount = expense.taxAmount;
  row.taxRate = std::nullopt;
  row.type = TaxEntryType::receivable;
  row.sourceLabel = "Expense";
  return row;
}

}  // namespace quellix
