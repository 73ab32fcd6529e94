#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "core/util/enum_info.h"

namespace quellix {

enum class AccountType { asset, liability, equity, income, expense };
enum class InvoiceType { sale, purchase, salesReturn, purchaseReturn };
enum class InvoiceStatus { draft, confirmed, paid, partiallyPaid, cancelled, overdue };
enum class PaymentMethod { cash, bank, credit, cheque, upi, other, split };
enum class InventoryValuationMethod { weightedAverage, fifo };
enum class DateType { AD, BS };
enum class StockEntryType { openingStock, purchase, sale, adjustment, returnIn, returnOut, transfer, damage };
enum class TaxEntryType { payable, receivable };
enum class TeamMemberRole { owner, admin, member };
enum class TrackingOrderType { customer, vendor };
enum class TrackingOrderStatus { pending, confirmed, fulfilled, cancelled, wishlist, ordered, received };
enum class UserRole { admin, editor, viewer };
enum class VoucherType { receipt, payment, contra };

#define QUELLIX_ENUM_INFO(Type, ...)                                        \
  template <>                                                               \
  struct EnumInfo<Type> {                                                   \
    static constexpr std::string_view typeName = #Type;                     \
    static constexpr auto names = std::to_array<std::string_view>({__VA_ARGS__}); \
  }

QUELLIX_ENUM_INFO(AccountType, "asset", "liability", "equity", "income", "expense");
QUELLIX_ENUM_INFO(InvoiceType, "sale", "purchase", "salesReturn", "purchaseReturn");
QUELLIX_ENUM_INFO(InvoiceStatus, "draft", "confirmed", "paid", "partiallyPaid", "cancelled", "overdue");
QUELLIX_ENUM_INFO(PaymentMethod, "cash", "bank", "credit", "cheque", "upi", "other", "split");
QUELLIX_ENUM_INFO(InventoryValuationMethod, "weightedAverage", "fifo");
QUELLIX_ENUM_INFO(DateType, "AD", "BS");
QUELLIX_ENUM_INFO(StockEntryType, "openingStock", "purchase", "sale", "adjustment", "returnIn", "returnOut",
                  "transfer", "damage");
QUELLIX_ENUM_INFO(TaxEntryType, "payable", "receivable");
QUELLIX_ENUM_INFO(TeamMemberRole, "owner", "admin", "member");
QUELLIX_ENUM_INFO(TrackingOrderType, "customer", "vendor");
QUELLIX_ENUM_INFO(TrackingOrderStatus, "pending", "confirmed", "fulfilled", "cancelled", "wishlist", "ordered",
                  "received");
QUELLIX_ENUM_INFO(UserRole, "admin", "editor", "viewer");
QUELLIX_ENUM_INFO(VoucherType, "receipt", "payment", "contra");

#undef QUELLIX_ENUM_INFO

// VoucherType is stored by position; positions it does not know read as `receipt`.
constexpr VoucherType voucherTypeFromStoredPosition(std::optional<int64_t> position) {
  if (position) {
    if (auto value = tryEnumFromPosition<VoucherType>(*position)) return *value;
  }
  return VoucherType::receipt;
}

// JSON of a voucher type: an absent or unrecognised name gives `receipt`.
constexpr VoucherType voucherTypeFromJsonName(std::optional<std::string_view> name) {
  return storedEnumOrFirst<VoucherType>(name);
}

}  // namespace quellix
