#include "core/screens/parties/vendor_history_rules.h"

#include <algorithm>
#include <unordered_set>

#include "core/formatting/currency.h"
#include "core/util/number_text.h"

namespace quellix {

namespace {

const std::string kVoidPrefix = "VOID-";

bool startsWithText(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

}  // namespace

std::vector<VendorHistoryRow> VendorHistoryRules::rows(const std::vector<JournalEntry>& page,
                                                       std::optional<int64_t> vendorLedgerId) {
  std::unordered_set<std::string> voidedNumbers;
  for (const JournalEntry& entry : page) {
    if (startsWithText(entry.voucherNumber, kVoidPrefix)) voidedNumbers.insert(entry.voucherNumber.substr(5));
  }
  std::vector<VendorHistoryRow> rows;
  rows.reserve(page.size());
  for (const JournalEntry& entry : page) {
    VendorHistoryRow row;
    row.entry = entry;
    const JournalLine* line = nullptr;
    if (vendorLedgerId) {
      const auto match = std::find_if(entry.lines.begin(), entry.lines.end(),
                                      [&](const JournalLine& l) { return l.ledgerId == vendorLedgerId; });
      if (match != entry.lines.end()) line = &*match;
    }
    if (!line && !entry.lines.empty()) line = &entry.lines.front();
    const bool creditsVendor = line && line->credit > 0;
    row.amount = line ? (creditsVendor ? line->credit : line->debit) : 0;
    const bool isVoid = startsWithText(entry.voucherNumber, kVoidPrefix);
    row.kind = isVoid ? VendorHistoryRow::Kind::voidEntry
                      : (creditsVendor ? VendorHistoryRow::Kind::purchase : VendorHistoryRow::Kind::payment);
    row.isVoided = !isVoid && voidedNumbers.contains(entry.voucherNumber);
    row.offersVoid = startsWithText(entry.voucherNumber, "PUR-") && !row.isVoided;
    rows.push_back(std::move(row));
  }
  return rows;
}

std::string VendorHistoryRules::kindLabel(VendorHistoryRow::Kind kind) {
  switch (kind) {
    case VendorHistoryRow::Kind::voidEntry:
      return "Void";
    case VendorHistoryRow::Kind::purchase:
      return "Purchase";
    case VendorHistoryRow::Kind::payment:
      break;
  }
  return "Payment";
}

MoneyFormat VendorHistoryRules::moneyFormat(std::string_view currencyCode) {
  return MoneyFormat::create(moneyNumberFormat(currencyCode).locale(), getCurrencySymbol(currencyCode), 2);
}

std::string VendorHistoryRules::voidConfirmation(const std::string& voucherNumber) {
  return "Are you sure you want to void this invoice (" + voucherNumber +
         ")? This will reverse the journal entries and restore the inventory stock. This action cannot be undone.";
}

std::string VendorHistoryRules::unitsText(double quantity) { return fixedDoubleText(quantity, 2) + " units"; }

std::string VendorHistoryRules::stockConsumedMessage(const std::string& invoiceNumber) {
  return "Stock from Invoice #" + invoiceNumber +
         " has already been used in sales. Voiding it now would make your inventory incorrect.";
}

std::optional<std::string> VendorHistoryRules::deleteRefusal(double balance, const std::string& balanceText) {
  if (balance == 0) return std::nullopt;
  return "This vendor has a non-zero balance of " + balanceText + ". Please settle the balance before deleting.";
}

std::string VendorHistoryRules::deleteConfirmation(const std::string& vendorName) {
  return "Are you sure you want to delete " + vendorName + "? Transaction history will be preserved.";
}

}  // namespace quellix
