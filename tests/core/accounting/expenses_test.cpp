#include <limits>

#include "accounting_fixture.h"
#include "core/model/expense.h"
#include "core/model/organization.h"

namespace quellix::testing {
namespace {

class ExpenseTest : public AccountingTest {
 protected:
  void SetUp() override {
    seed();
    cash = ledger("Cash").id;
    rent = addLedger("Rent", "Indirect Expenses").id;
  }
  Expense make(double amount, double tax = 0, std::optional<std::string> payee = std::nullopt,
               std::string number = "") {
    Expense e;
    e.orgId = orgId();
    e.expenseNumber = std::move(number);
    e.date = DateTime::local(2024, 6, 3);
    e.amount = amount;
    e.taxAmount = tax;
    e.expenseLedgerId = rent;
    e.paymentLedgerId = cash;
    e.payeeName = std::move(payee);
    e.notes = std::string("June rent");
    expenses_.createExpense(e);
    return e;
  }
  // Stores an expense as a restore would: no posting, the counter untouched.
  void storeRaw(const std::string& number, bool cancelled = false) {
    Expense e;
    e.orgId = orgId();
    e.expenseNumber = number;
    e.amount = 1;
    e.isCancelled = cancelled;
    db().write([&] { db().collection<Expense>().put(e); });
  }
  int64_t counter() { return storage_.organization().lastExpenseSequence; }
  int64_t cash = 0, rent = 0;
};

TEST_F(ExpenseTest, TaxGoesToTaxReceivableAndThePaymentLedgerPaysBoth) {
  const Expense e = make(1000, 130, "Landlord");
  EXPECT_EQ(e.expenseNumber, "EXP-00001");
  EXPECT_EQ(counter(), 1);
  const auto posted = db().collection<JournalEntry>().get(*e.journalEntryId);
  ASSERT_TRUE(posted);
  ASSERT_EQ(posted->lines.size(), 3u);
  const Ledger tax = ledger("Tax Receivable");
  EXPECT_EQ(tax.groupId, accounting_->findGroupByName(orgId(), "Current Assets")->id);
  EXPECT_EQ(posted->lines[0].ledgerId, rent);
  EXPECT_DOUBLE_EQ(posted->lines[0].debit, 1000);
  EXPECT_EQ(posted->lines[0].description, "June rent");
  EXPECT_EQ(posted->lines[1].ledgerId, tax.id);
  EXPECT_DOUBLE_EQ(posted->lines[1].debit, 130);
  EXPECT_EQ(posted->lines[1].description, "Input Tax Credit");
  EXPECT_EQ(posted->lines[2].ledgerId, cash);
  EXPECT_DOUBLE_EQ(posted->lines[2].credit, 1130);
  EXPECT_EQ(posted->lines[2].description, "Payment for EXP-00001");
  EXPECT_EQ(posted->narration, "Expense: EXP-00001 - To Landlord");
  EXPECT_DOUBLE_EQ(posted->totalAmount, 1130);
  EXPECT_DOUBLE_EQ(balance(cash), -1130);
  EXPECT_DOUBLE_EQ(balance(tax.id), 130);
}

TEST_F(ExpenseTest, NoTaxMeansTwoLinesAndNoTaxLedger) {
  const Expense e = make(400);
  const auto posted = db().collection<JournalEntry>().get(*e.journalEntryId);
  EXPECT_EQ(posted->lines.size(), 2u);
  EXPECT_EQ(posted->narration, "Expense: EXP-00001 ");
  EXPECT_FALSE(accounting_->findLedgerByName(orgId(), "Tax Receivable"));
}

TEST_F(ExpenseTest, BadAmountsAreRefusedBeforeAnythingIsStored) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    double amount, tax;
    const char* message;
  } cases[] = {
      {0, 0, "The expense amount must be a number greater than 0."},
      {-10, 0, "The expense amount must be a number greater than 0."},
      {nan, 0, "The expense amount must be a number greater than 0."},
      {100, -5, "The tax amount must be a number that is not negative."},
      {100, nan, "The tax amount must be a number that is not negative."},
  };
  for (const auto& c : cases) {
    try {
      make(c.amount, c.tax);
      ADD_FAILURE() << c.amount << " " << c.tax;
    } catch (const Error& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
  EXPECT_EQ(db().collection<Expense>().count(), 0);
  EXPECT_EQ(counter(), 0);
}

TEST_F(ExpenseTest, ACounterAtZeroIsSeededFromStoredNumbers) {
  storeRaw("EXP-00007");
  storeRaw("EXP-00012", true);
  EXPECT_EQ(make(10).expenseNumber, "EXP-00013");
  EXPECT_EQ(counter(), 13);
  EXPECT_EQ(make(10).expenseNumber, "EXP-00014");
}

TEST_F(ExpenseTest, AllDigitsOfANumberCountTogether) {
  storeRaw("EXP-1-2");
  storeRaw("misc");
  EXPECT_EQ(ExpenseService::maxExpenseNumericSuffix(db(), orgId()), 12);
  EXPECT_EQ(ExpenseService::maxExpenseNumericSuffix(db(), "other"), 0);
}

TEST_F(ExpenseTest, AFailedPostingUsesNoNumber) {
  // Without "Current Assets" the tax ledger cannot be made inside the transaction.
  const auto group = accounting_->findGroupByName(orgId(), "Current Assets");
  db().write([&] { db().collection<AccountGroup>().remove(group->id); });
  try {
    make(100, 13);
    ADD_FAILURE();
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "Current Assets group missing");
  }
  EXPECT_EQ(counter(), 0);
  EXPECT_EQ(db().collection<Expense>().count(), 0);
  EXPECT_EQ(entryCount(), 0);

  make(100, 0, std::nullopt, "EXP-77");
  EXPECT_THROW(make(5, 0, std::nullopt, "EXP-77"), Error) << "a number is unique in its organisation";
  EXPECT_EQ(db().collection<Expense>().count(), 1);
  EXPECT_EQ(entryCount(), 1);
  EXPECT_DOUBLE_EQ(balance(cash), -100);
}

TEST_F(ExpenseTest, VoidReversesAllLinesOnce) {
  const Expense e = make(1000, 130);
  make(50);
  expenses_.voidExpense(e.id);
  const auto reversal = entryNumbered("VOID-EXP-00001");
  ASSERT_TRUE(reversal);
  EXPECT_EQ(reversal->narration, "Void Expense: Reversing EXP-00001");
  EXPECT_EQ(reversal->lines.size(), 3u);
  EXPECT_EQ(reversal->lines[1].description, "Void: Input Tax Credit");
  EXPECT_DOUBLE_EQ(balance(cash), -50);
  EXPECT_DOUBLE_EQ(balance(rent), 50);
  EXPECT_DOUBLE_EQ(balance("Tax Receivable"), 0);
  EXPECT_EQ(expenses_.getExpensesCount(orgId(), std::nullopt), 1);
  EXPECT_EQ(expenses_.getExpenses(orgId(), 1, std::nullopt).front().expenseNumber, "EXP-00002");
  try {
    expenses_.voidExpense(e.id);
    ADD_FAILURE();
  } catch (const Error& error) {
    EXPECT_STREQ(error.what(), "Expense is already cancelled.");
  }
  EXPECT_THROW(expenses_.voidExpense(999), Error);
  EXPECT_EQ(db().collection<JournalEntry>().filter().voucherNumberContains("VOID-").count(), 1);
}

TEST_F(ExpenseTest, SearchCoversNumberPayeeAndNotes) {
  make(10, 0, "Himal Traders");
  make(20, 0, "Everest Power");
  EXPECT_EQ(expenses_.getExpensesCount(orgId(), std::string("himal")), 1);
  EXPECT_EQ(expenses_.getExpensesCount(orgId(), std::string("JUNE")), 2);
  EXPECT_EQ(expenses_.getExpensesCount(orgId(), std::string("exp-00002")), 1);
  EXPECT_EQ(expenses_.getExpensesCount(orgId(), std::string()), 2);
}

}  // namespace
}  // namespace quellix::testing
