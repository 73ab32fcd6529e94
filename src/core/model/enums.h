#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/util/error.h"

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

// Names of each enumeration's values, in position order. The name is the stored and the JSON form.
template <typename E>
struct EnumInfo;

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

inline constexpr std::string_view kNoEnumValueMessage = "No enum value with that name";

template <typename E>
constexpr size_t enumCount() {
  return EnumInfo<E>::names.size();
}

template <typename E>
constexpr int enumPosition(E value) {
  return static_cast<int>(value);
}

template <typename E>
constexpr std::string_view enumName(E value) {
  return EnumInfo<E>::names[static_cast<size_t>(value)];
}

// "AccountType.asset": for diagnostics only; neither storage nor JSON uses it.
template <typename E>
std::string enumToString(E value) {
  return std::string(EnumInfo<E>::typeName) + "." + std::string(enumName(value));
}

// Exact, case-sensitive lookup.
template <typename E>
constexpr std::optional<E> tryEnumFromName(std::string_view name) {
  for (size_t i = 0; i < EnumInfo<E>::names.size(); ++i)
    if (EnumInfo<E>::names[i] == name) return static_cast<E>(i);
  return std::nullopt;
}

// Exact lookup that fails with "No enum value with that name".
template <typename E>
E enumFromName(std::string_view name) {
  if (auto value = tryEnumFromName<E>(name)) return *value;
  throw Error(std::string(kNoEnumValueMessage));
}

template <typename E>
constexpr std::optional<E> tryEnumFromPosition(int64_t position) {
  if (position < 0 || position >= static_cast<int64_t>(enumCount<E>())) return std::nullopt;
  return static_cast<E>(position);
}

// Read-back of a stored enumeration: a missing or unrecognised stored value reads as the
// first value for a required field and as no value for an optional one.
template <typename E>
constexpr E storedEnumOrFirst(std::optional<std::string_view> stored) {
  if (stored) {
    if (auto value = tryEnumFromName<E>(*stored)) return *value;
  }
  return static_cast<E>(0);
}

template <typename E>
constexpr std::optional<E> storedEnumOrNull(std::optional<std::string_view> stored) {
  if (!stored) return std::nullopt;
  return tryEnumFromName<E>(*stored);
}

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
