#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/db/collection.h"
#include "core/db/query.h"
#include "core/model/enums.h"
#include "core/util/date_time.h"
#include "core/util/json.h"

namespace quellix {

// A receipt, payment or contra voucher: an amount moved between a main and an opposite ledger.
struct Voucher {
  int64_t id = db::kAutoIncrement;
  std::string orgId;
  std::string voucherNumber;
  VoucherType type = VoucherType::receipt;
  DateTime date;
  double amount = 0;
  int64_t mainLedgerId = 0;      // debited by a receipt or contra, credited by a payment
  int64_t oppositeLedgerId = 0;  // the other side
  std::optional<std::string> referenceNumber;
  std::optional<std::string> notes;
  std::optional<int64_t> journalEntryId;
  bool isCancelled = false;
  DateTime createdAt;
  DateTime updatedAt;

  Json toJson() const;
  static Voucher fromJson(const Json& json);
  static std::shared_ptr<const db::Schema<Voucher>> schema();
};

class VoucherQuery : public db::QueryBuilder<Voucher, VoucherQuery> {
 public:
  using QueryBuilder::QueryBuilder;
  VoucherQuery& orgIdEqualTo(const std::string& orgId) { return equalTo("orgId", orgId); }
  VoucherQuery& typeEqualTo(VoucherType type) { return equalTo("type", db::enumValue(type)); }
  // Vouchers not voided.
  VoucherQuery& isCancelledEqualTo() { return equalTo("isCancelled", false); }
  VoucherQuery& voucherNumberContains(const std::string& text) { return contains("voucherNumber", text, false); }
  VoucherQuery& referenceNumberContains(const std::string& text) { return contains("referenceNumber", text, false); }
  VoucherQuery& notesContains(const std::string& text) { return contains("notes", text, false); }
  VoucherQuery& sortByDateDesc() { return sortByDesc("date"); }
};

}  // namespace quellix

template <>
struct quellix::db::QueryFor<quellix::Voucher> {
  using type = quellix::VoucherQuery;
};
