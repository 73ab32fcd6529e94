#pragma once

#include <string>
#include <string_view>

#include "core/util/date_time.h"
#include "core/util/enum_info.h"

namespace quellix {

// The tabs of the all-transactions list. Not stored.
enum class TransactionCategory { sale, purchase, expense, voucher };

template <>
struct EnumInfo<TransactionCategory> {
  static constexpr std::string_view typeName = "TransactionCategory";
  static constexpr auto names = std::to_array<std::string_view>({"sale", "purchase", "expense", "voucher"});
};

// One row of the all-transactions list: an invoice, an expense or a voucher. Built, never stored.
struct GlobalTransactionItem {
  TransactionCategory category = TransactionCategory::sale;
  std::string id;  // the document's id in decimal digits
  DateTime date;
  std::string documentNumber;
  std::string partyName;
  double amount = 0;
  std::string typeLabel;

  bool operator==(const GlobalTransactionItem&) const = default;
};

}  // namespace quellix
