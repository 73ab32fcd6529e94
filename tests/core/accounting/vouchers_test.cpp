#include <cmath>
#include <limits>

#include "accounting_fixture.h"
#include "core/model/organization.h"
#include "core/model/voucher.h"

namespace quellix::testing {
namespace {

class VoucherTest : public AccountingTest {
 protected:
  void SetUp() override {
    seed();
    cash = ledger("Cash").id;
    bank = addLedger("Bank").id;
    sales = ledger("Sales").id;
  }
  Voucher make(VoucherType type, double amount, int64_t main, int64_t opposite,
               std::optional<std::string> reference = std::nullopt, std::optional<std::string> notes = std::nullopt) {
    Voucher v;
    v.orgId = orgId();
    v.type = type;
    v.date = DateTime::local(2024, 6, 1);
    v.amount = amount;
    v.mainLedgerId = main;
    v.oppositeLedgerId = opposite;
    v.referenceNumber = std::move(reference);
    v.notes = std::move(notes);
    vouchers_.createVoucher(v);
    return v;
  }
  void setSequence(int64_t value) {
    Organization org = storage_.organization();
    org.lastVoucherSequence = value;
    storage_.service().saveOrganization(org);
  }
  int64_t cash = 0, bank = 0, sales = 0;
};

TEST_F(VoucherTest, OneCounterNumbersAllTypes) {
  EXPECT_EQ(make(VoucherType::receipt, 10, cash, sales).voucherNumber, "RCPT-00001");
  EXPECT_EQ(make(VoucherType::payment, 10, cash, sales).voucherNumber, "PAY-00002");
  EXPECT_EQ(make(VoucherType::receipt, 10, cash, sales).voucherNumber, "RCPT-00003");
  EXPECT_EQ(storage_.organization().lastVoucherSequence, 3);
  setSequence(99999);
  EXPECT_EQ(make(VoucherType::contra, 10, cash, bank).voucherNumber, "CON-100000");
}

TEST_F(VoucherTest, PostsTwoLinesPerType) {
  const Voucher contra = make(VoucherType::contra, 300, bank, cash);
  EXPECT_EQ(contra.voucherNumber, "CON-00001");
  const auto posted = db().collection<JournalEntry>().get(*contra.journalEntryId);
  ASSERT_TRUE(posted);
  EXPECT_EQ(posted->voucherNumber, "CON-00001");
  EXPECT_EQ(posted->lines[0].ledgerId, bank);
  EXPECT_DOUBLE_EQ(posted->lines[0].debit, 300);
  EXPECT_EQ(posted->lines[1].ledgerId, cash);
  EXPECT_EQ(posted->lines[1].description, "Contra logic");
  EXPECT_EQ(AccountingService::inferTypeFromVoucher(posted->voucherNumber), "Transaction");

  const Voucher payment = make(VoucherType::payment, 250, cash, sales);
  const auto paid = db().collection<JournalEntry>().get(*payment.journalEntryId);
  EXPECT_EQ(paid->narration, "Voucher: PAY-00002 ");
  EXPECT_EQ(paid->lines[0].ledgerId, sales);
  EXPECT_FALSE(paid->lines[0].description);
  EXPECT_EQ(paid->lines[1].ledgerId, cash);
  EXPECT_DOUBLE_EQ(paid->lines[1].credit, 250);
  EXPECT_EQ(paid->lines[1].description, "Payment logic");

  auth_->setUser(account("u-9", std::string("clerk@shop.np")));
  const Voucher receipt = make(VoucherType::receipt, 80, cash, sales, "778", "cheque");
  const auto received = db().collection<JournalEntry>().get(*receipt.journalEntryId);
  EXPECT_EQ(received->narration, "Voucher: RCPT-00003 (Ref: 778)");
  EXPECT_EQ(received->lines[0].description, "cheque");
  EXPECT_EQ(received->lines[1].description, "Receipt logic");
  EXPECT_EQ(received->createdById, "u-9");
  EXPECT_EQ(received->createdByName, "clerk");

  EXPECT_DOUBLE_EQ(balance(cash), -300 - 250 + 80);
  EXPECT_DOUBLE_EQ(balance(bank), 300);
}

TEST_F(VoucherTest, BadAmountsAndMissingOrganisationStoreNothing) {
  const double amounts[] = {0, -5, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()};
  for (double amount : amounts) {
    try {
      make(VoucherType::receipt, amount, cash, sales);
      ADD_FAILURE() << amount;
    } catch (const Error& e) {
      EXPECT_STREQ(e.what(), "The voucher amount must be a number greater than 0.");
    }
  }
  Voucher stray;
  stray.orgId = "no-such-org";
  stray.amount = 5;
  try {
    vouchers_.createVoucher(stray);
    ADD_FAILURE();
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "Organization not found to generate voucher sequence.");
  }
  EXPECT_TRUE(stray.voucherNumber.empty());
  EXPECT_EQ(db().collection<Voucher>().count(), 0);
  EXPECT_EQ(entryCount(), 0);
  EXPECT_EQ(storage_.organization().lastVoucherSequence, 0);
}

TEST_F(VoucherTest, VoidPostsOneReversalAndLeavesTheLists) {
  const Voucher receipt = make(VoucherType::receipt, 120, cash, sales, std::nullopt, "rent");
  make(VoucherType::receipt, 5, cash, sales);
  storage_.clock().set(DateTime::local(2024, 7, 2, 9));
  vouchers_.voidVoucher(receipt.id);

  const auto reversal = entryNumbered("VOID-RCPT-00001");
  ASSERT_TRUE(reversal);
  EXPECT_EQ(reversal->narration, "Void Voucher: Reversing RCPT-00001");
  EXPECT_EQ(reversal->date, DateTime::local(2024, 7, 2, 9)) << "dated when voided";
  EXPECT_DOUBLE_EQ(reversal->lines[0].credit, 120);
  EXPECT_EQ(reversal->lines[0].description, "Void: rent");
  EXPECT_EQ(reversal->lines[1].description, "Void: Receipt logic");
  EXPECT_DOUBLE_EQ(balance(cash), 5);
  EXPECT_TRUE(db().collection<Voucher>().get(receipt.id)->isCancelled);
  EXPECT_EQ(vouchers_.getVouchersCount(orgId(), std::nullopt, VoucherType::receipt), 1);

  try {
    vouchers_.voidVoucher(receipt.id);
    ADD_FAILURE();
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "Voucher is already cancelled.");
  }
  EXPECT_EQ(db().collection<JournalEntry>().filter().voucherNumberContains("VOID-").count(), 1);
  try {
    vouchers_.voidVoucher(4242);
    ADD_FAILURE();
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "Voucher not found");
  }
}

TEST_F(VoucherTest, ListsPageAndSearchOneTypeAtATime) {
  for (int i = 1; i <= 23; ++i)
    make(VoucherType::payment, i, cash, sales, i == 7 ? std::optional<std::string>("CHQ-554433") : std::nullopt);
  make(VoucherType::receipt, 1, cash, sales);
  EXPECT_EQ(vouchers_.getVouchers(orgId(), 1, std::nullopt, VoucherType::payment).size(), 20u);
  EXPECT_EQ(vouchers_.getVouchers(orgId(), 2, std::nullopt, VoucherType::payment).size(), 3u);
  EXPECT_EQ(vouchers_.getVouchersCount(orgId(), std::nullopt, VoucherType::payment), 23);
  const auto found = vouchers_.getVouchers(orgId(), 1, std::string("chq-5544"), VoucherType::payment);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].voucherNumber, "PAY-00007");
  EXPECT_EQ(vouchers_.getVouchersCount(orgId(), std::string("PAY-0002"), VoucherType::payment), 4);
  EXPECT_EQ(vouchers_.getVouchersCount(orgId(), std::string("RCPT"), VoucherType::payment), 0);
}

}  // namespace
}  // namespace quellix::testing
