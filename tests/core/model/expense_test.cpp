#include "core/model/expense.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace quellix {
namespace {

Json minimalExpense() {
  return parseJson(R"({"orgId":"o-1","expenseNumber":"EXP-1","date":"2024-01-01T00:00:00.000",
                       "expenseLedgerId":1,"paymentLedgerId":2,
                       "createdAt":"2024-01-01T00:00:00.000","updatedAt":"2024-01-01T00:00:00.000"})");
}

TEST(ExpenseJsonTest, DefaultsAndFailures) {
  const Expense e = Expense::fromJson(minimalExpense());
  EXPECT_EQ(e.id, db::kAutoIncrement);
  EXPECT_EQ(e.amount, 0);
  EXPECT_EQ(e.taxAmount, 0);
  EXPECT_FALSE(e.isCancelled);
  Json taxed = minimalExpense();
  taxed["taxAmount"] = 13;
  EXPECT_EQ(Expense::fromJson(taxed).taxAmount, 13.0);

  const struct {
    const char* key;
    Json value;
  } bad[] = {{"expenseLedgerId", 4.0},   {"paymentLedgerId", nullptr}, {"taxAmount", "13"},
             {"expenseNumber", nullptr}, {"isCancelled", "false"},     {"payeeName", 1}};
  for (const auto& b : bad) {
    Json json = minimalExpense();
    json[b.key] = b.value;
    EXPECT_THROW(Expense::fromJson(json), Error) << b.key;
  }
}

class ExpenseStoreTest : public ::testing::Test {
 protected:
  void SetUp() override { db_ = db::Database::open((dir_ / "e.db").string(), {Expense::schema()}, nullptr); }

  Expense expense(const std::string& orgId, const std::string& number, const DateTime& date, double tax = 0) {
    Expense e;
    e.orgId = orgId;
    e.expenseNumber = number;
    e.date = e.createdAt = e.updatedAt = date;
    e.amount = 100;
    e.expenseLedgerId = 1;
    e.paymentLedgerId = 2;
    e.taxAmount = tax;
    return e;
  }
  std::vector<std::string> numbers(const std::vector<Expense>& expenses) {
    std::vector<std::string> out;
    for (const auto& e : expenses) out.push_back(e.expenseNumber);
    return out;
  }

  testing::TempDir dir_;
  std::unique_ptr<db::Database> db_;
};

TEST_F(ExpenseStoreTest, NumberIsUniqueWithinTheOrganisationOnly) {
  auto expenses = db_->collection<Expense>();
  const DateTime day = DateTime::local(2024, 1, 1);
  Expense first = expense("o-1", "EXP-0001", day);
  db_->write([&] { expenses.put(first); });

  // The failing put abandons the whole transaction, including the write before it.
  Expense before = expense("o-1", "EXP-0002", day);
  Expense duplicate = expense("o-1", "EXP-0001", day);
  duplicate.payeeName = "Duplicate";
  EXPECT_ANY_THROW(db_->write([&] {
    expenses.put(before);
    expenses.put(duplicate);
  }));
  EXPECT_EQ(numbers(expenses.filter().findAll()), std::vector<std::string>{"EXP-0001"});
  EXPECT_EQ(expenses.get(first.id)->payeeName, std::nullopt);

  Expense otherOrg = expense("o-2", "EXP-0001", day);
  Expense otherCase = expense("o-1", "exp-0001", day);
  db_->write([&] {
    expenses.put(otherOrg);
    expenses.put(otherCase);
  });
  EXPECT_EQ(expenses.count(), 3);

  // Putting the stored record again replaces it rather than colliding with itself.
  Expense edited = *expenses.get(first.id);
  edited.notes = "edited";
  db_->write([&] { expenses.put(edited); });
  EXPECT_EQ(expenses.get(first.id)->notes, "edited");
}

TEST_F(ExpenseStoreTest, TaxReportAndListQueries) {
  auto expenses = db_->collection<Expense>();
  Expense untaxed = expense("o-1", "EXP-1", DateTime::local(2024, 1, 10), 0);
  Expense tiny = expense("o-1", "EXP-2", DateTime::local(2024, 1, 11), 0.000005);
  Expense cent = expense("o-1", "EXP-3", DateTime::local(2024, 1, 12), 0.01);
  Expense atBound = expense("o-1", "EXP-4", DateTime::local(2024, 1, 20), 5);
  Expense voided = expense("o-1", "EXP-5", DateTime::local(2024, 1, 15), 5);
  voided.isCancelled = true;
  voided.payeeName = "NEPAL TELECOM";
  Expense payee = expense("o-1", "EXP-6", DateTime::local(2024, 1, 16));
  payee.payeeName = "NEPAL TELECOM";
  db_->write([&] {
    for (Expense* e : {&untaxed, &tiny, &cent, &atBound, &voided, &payee}) expenses.put(*e);
  });

  EXPECT_EQ(numbers(expenses.filter().orgIdEqualTo("o-1").taxAmountGreaterThan().findAll()),
            (std::vector<std::string>{"EXP-3", "EXP-4", "EXP-5"}));
  const DateTime bound = DateTime::local(2024, 1, 20);
  EXPECT_EQ(numbers(expenses.filter()
                        .taxAmountGreaterThan()
                        .dateGreaterThan(DateTime::local(2024, 1, 12))
                        .dateLessThan(bound)
                        .findAll()),
            std::vector<std::string>{"EXP-5"});
  EXPECT_EQ(expenses.filter().dateGreaterThan(bound).count(), 0);

  EXPECT_EQ(numbers(expenses.filter()
                        .orgIdEqualTo("o-1")
                        .isCancelledEqualTo()
                        .group([](ExpenseQuery& q) {
                          q.expenseNumberContains("telecom").or_().payeeNameContains("telecom").or_().notesContains(
                              "telecom");
                        })
                        .sortByDateDesc()
                        .findAll()),
            std::vector<std::string>{"EXP-6"});
}

}  // namespace
}  // namespace quellix
