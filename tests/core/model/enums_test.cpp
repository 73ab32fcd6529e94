#include "core/model/enums.h"

#include <gtest/gtest.h>

namespace quellix {
namespace {

TEST(EnumsTest, NamesPositionsAndText) {
  EXPECT_EQ(enumName(InvoiceType::purchaseReturn), "purchaseReturn");
  EXPECT_EQ(enumPosition(TrackingOrderStatus::received), 6);
  EXPECT_EQ(enumToString(AccountType::asset), "AccountType.asset");
  EXPECT_EQ(enumToString(DateType::BS), "DateType.BS");
  EXPECT_EQ(enumCount<StockEntryType>(), 8u);
  EXPECT_EQ(tryEnumFromPosition<VoucherType>(2), VoucherType::contra);
}

TEST(EnumsTest, LookupIsExact) {
  EXPECT_EQ(enumFromName<AccountType>("income"), AccountType::income);
  try {
    enumFromName<AccountType>("Income");
    FAIL();
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "No enum value with that name");
  }
  EXPECT_THROW(enumFromName<InventoryValuationMethod>("FIFO"), Error);
  EXPECT_THROW(enumFromName<DateType>("ad"), Error);
}

TEST(EnumsTest, ReadBackFallbacks) {
  EXPECT_EQ(storedEnumOrFirst<AccountType>("Income"), AccountType::asset);
  EXPECT_EQ(storedEnumOrFirst<InvoiceStatus>(std::nullopt), InvoiceStatus::draft);
  EXPECT_EQ(storedEnumOrNull<PaymentMethod>("cash"), PaymentMethod::cash);
  EXPECT_EQ(storedEnumOrNull<PaymentMethod>("wire"), std::nullopt);
  EXPECT_EQ(voucherTypeFromStoredPosition(2), VoucherType::contra);
  EXPECT_EQ(voucherTypeFromStoredPosition(3), VoucherType::receipt);
  EXPECT_EQ(voucherTypeFromStoredPosition(std::nullopt), VoucherType::receipt);
  EXPECT_EQ(voucherTypeFromJsonName("transfer"), VoucherType::receipt);
}

}  // namespace
}  // namespace quellix
