#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/formatting/money_format.h"
#include "core/model/journal_entry.h"
#include "core/screens/parties/party_history_query.h"

namespace quellix {

// One journal entry of a vendor's history as the screen shows it.
struct VendorHistoryRow {
  enum class Kind { voidEntry, purchase, payment };
  JournalEntry entry;
  Kind kind = Kind::payment;
  // The vendor line's credit when it credits the vendor, else its debit.
  double amount = 0;
  // A void of it stands on the same page: struck through, no menu.
  bool isVoided = false;
  // A purchase ("PUR-") not voided on this page offers "Void Invoice".
  bool offersVoid = false;
};

// The rules of the vendor history screen.
class VendorHistoryRules {
 public:
  static constexpr int64_t kPageSize = kPartyHistoryPageSize;

  // Classifies a page of entries. The vendor line is the first line on the vendor's ledger, else
  // the entry's first line. A "VOID-" number is a void; else a credit to the vendor is a
  // purchase; else a payment. Only this page is looked at for voids.
  static std::vector<VendorHistoryRow> rows(const std::vector<JournalEntry>& page,
                                            std::optional<int64_t> vendorLedgerId);
  static std::string kindLabel(VendorHistoryRow::Kind kind);

  // The count over 20 a page, rounded up; 1 for none.
  static int64_t pageCount(int64_t count) { return partyHistoryPageCount(count); }

  // Money on this screen: the currency's symbol and exactly two decimals.
  static MoneyFormat moneyFormat(std::string_view currencyCode);

  static std::string voidConfirmation(const std::string& voucherNumber);
  // "10.00 units": the figures of the dialog that refuses to void a purchase already sold from.
  static std::string unitsText(double quantity);
  static std::string stockConsumedMessage(const std::string& invoiceNumber);

  // Only a balance of exactly 0 may be archived from here; anything else is refused with this
  // message before anything is written.
  static std::optional<std::string> deleteRefusal(double balance, const std::string& balanceText);
  static std::string deleteConfirmation(const std::string& vendorName);
};

}  // namespace quellix
