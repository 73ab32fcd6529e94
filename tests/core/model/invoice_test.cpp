#include <gtest/gtest.h>

#include <cmath>

#include "core/db/errors.h"
#include "core/model/invoice.h"
#include "core/model/payment_allocation.h"
#include "core/model/tax_entry.h"
#include "support/temp_dir.h"

namespace quellix {
namespace {

const DateTime kInvoiceDay = DateTime::local(2024, 3, 1, 10);

Invoice invoice(const std::string& orgId, const std::string& number, DateTime date = kInvoiceDay) {
  Invoice inv;
  inv.orgId = orgId;
  inv.invoiceNumber = number;
  inv.type = InvoiceType::sale;
  inv.status = InvoiceStatus::paid;
  inv.partyId = 0;
  inv.partyType = "walkin";
  inv.partyName = "Walk-in Customer";
  inv.date = date;
  inv.createdAt = date;
  inv.updatedAt = date;
  return inv;
}

InvoiceLine line(int64_t productId, const std::string& name) {
  InvoiceLine l;
  l.productId = productId;
  l.productName = name;
  l.quantity = 2;
  l.rate = 50;
  l.lineTotal = 100;
  return l;
}

const char* kMinimalInvoice = R"({"orgId":"o","invoiceNumber":"1","type":"sale","status":"paid","partyId":0,
                           "partyType":"walkin","partyName":"Walk-in Customer","date":"2024-03-01T10:00:00.000",
                           "createdAt":"2024-03-01T10:00:00.000","updatedAt":"2024-03-01T10:00:00.000"})";

class InvoiceTest : public ::testing::Test {
 protected:
  InvoiceTest() : db_(db::Database::open((dir_ / "i.db").string(), {Invoice::schema()}, nullptr)) {}
  std::vector<std::string> numbers(const InvoiceQuery& q) {
    std::vector<std::string> out;
    for (const Invoice& i : q.findAll()) out.push_back(i.invoiceNumber);
    return out;
  }
  testing::TempDir dir_;
  std::unique_ptr<db::Database> db_;
  db::Collection<Invoice> invoices_ = db_->collection<Invoice>();
};

TEST(InvoiceJsonTest, DefaultsKeyOrderAndFailures) {
  const Invoice parsed = Invoice::fromJson(parseJson(kMinimalInvoice));
  EXPECT_TRUE(parsed.items.empty());
  for (double amount : {parsed.subtotal, parsed.discountAmount, parsed.taxableAmount, parsed.taxAmount,
                        parsed.grandTotal, parsed.paidAmount, parsed.balanceDue})
    EXPECT_EQ(amount, 0.0);
  EXPECT_EQ(parsed.discountPercent, std::nullopt);
  EXPECT_EQ(parsed.taxRate, std::nullopt);
  EXPECT_EQ(parsed.paymentMethod, std::nullopt);

  Json values = parseJson(kMinimalInvoice);
  values["grandTotal"] = 250;
  values["paymentMethod"] = nullptr;
  values["items"] = parseJson(R"([{"productName":"Tea"}, {"productId":4,"quantity":1.5,"expiryDate":null}])");
  const Invoice withLines = Invoice::fromJson(values);
  EXPECT_EQ(withLines.grandTotal, 250.0);
  ASSERT_EQ(withLines.items.size(), 2u);
  EXPECT_EQ(withLines.items[0].productName, "Tea");
  EXPECT_EQ(withLines.items[0].productId, std::nullopt);
  EXPECT_EQ(withLines.items[0].lineTotal, 0.0);
  EXPECT_EQ(withLines.items[0].taxRate, std::nullopt);
  EXPECT_EQ(withLines.items[1].quantity, 1.5);

  Invoice inv = invoice("o", "1");
  inv.items.push_back(line(1, "Tea"));
  const Json json = inv.toJson();
  std::string keys;
  for (auto it = json.begin(); it != json.end(); ++it) keys += it.key() + " ";
  EXPECT_EQ(keys,
            "id orgId invoiceNumber type status partyId partyType partyName date dueDate items subtotal "
            "discountAmount discountPercent taxableAmount taxAmount taxRate grandTotal paidAmount balanceDue "
            "paymentMethod journalEntryId notes createdAt updatedAt ");
  std::string lineKeys;
  for (auto it = json["items"][0].begin(); it != json["items"][0].end(); ++it) lineKeys += it.key() + " ";
  EXPECT_EQ(lineKeys,
            "productId productName sku quantity unit transactionUnit transactionQuantity transactionUnitPrice rate "
            "discountAmount taxRate taxAmount lineTotal costPrice batchNumber manufacturingDate expiryDate ");
  EXPECT_TRUE(json["paymentMethod"].is_null());
  EXPECT_EQ(Invoice::fromJson(json).toJson().dump(), json.dump());

  const struct {
    const char* key;
    Json value;
  } bad[] = {{"status", "Paid"},
             {"partyId", 7.0},
             {"type", "SALE"},
             {"paymentMethod", "card"},
             {"items", Json::object()},
             {"items", Json::array({1})},
             {"items", parseJson(R"([{"quantity":"2"}])")},
             {"subtotal", "10"},
             {"journalEntryId", "5"},
             {"notes", 1},
             {"partyType", nullptr},
             {"dueDate", "tomorrow"}};
  for (const auto& b : bad) {
    Json j = parseJson(kMinimalInvoice);
    j[b.key] = b.value;
    EXPECT_THROW(Invoice::fromJson(j), Error) << b.key << " " << b.value.dump();
  }
}

TEST_F(InvoiceTest, NumbersAreUniquePerOrganisation) {
  Invoice first = invoice("o", "INV-1");
  Invoice otherOrg = invoice("p", "INV-1");
  Invoice otherCase = invoice("o", "inv-1");
  db_->write([&] {
    invoices_.put(first);
    invoices_.put(otherOrg);
    invoices_.put(otherCase);
  });
  Invoice clash = invoice("o", "INV-1");
  EXPECT_THROW(db_->write([&] { invoices_.put(clash); }), db::UniqueConstraintError);
  EXPECT_EQ(invoices_.count(), 3);
  EXPECT_EQ(invoices_.filter().orgIdEqualTo("o").invoiceNumberEqualTo("INV-1").findFirst()->id, first.id);
}

TEST_F(InvoiceTest, LinesTravelWithTheirInvoiceAndUnknownNamesReadBack) {
  Invoice inv = invoice("o", "1");
  inv.paymentMethod = PaymentMethod::split;
  inv.items = {line(7, "Tea"), line(8, "Sugar"), line(7, "Tea")};
  inv.items[1].expiryDate = DateTime::local(2025, 1, 1, 0, 0, 0, 0, 250);
  Invoice other = invoice("o", "2");
  other.items = {line(8, "Sugar")};
  db_->write([&] {
    invoices_.put(inv);
    invoices_.put(other);
  });
  const Invoice back = *invoices_.get(inv.id);
  ASSERT_EQ(back.items.size(), 3u);
  EXPECT_EQ(back.items[1].productName, "Sugar");
  EXPECT_EQ(back.items[1].expiryDate, inv.items[1].expiryDate);
  EXPECT_EQ(back.toJson().dump(), inv.toJson().dump());

  EXPECT_EQ(numbers(invoices_.filter().itemsElement([](InvoiceLineQuery& l) { l.productIdEqualTo(7); })),
            (std::vector<std::string>{"1"}));
  EXPECT_EQ(invoices_.filter().itemsElement([](InvoiceLineQuery& l) { l.productIdEqualTo(8); }).count(), 2);

  // A replaced invoice keeps only its new lines.
  inv.items.pop_back();
  db_->write([&] { invoices_.put(inv); });
  EXPECT_EQ(invoices_.get(inv.id)->items.size(), 2u);

  db_->exec(
      "UPDATE \"Invoice\" SET \"status\" = 'Paid', \"type\" = 'refund', \"paymentMethod\" = 'card', "
      "\"grandTotal\" = NULL, \"partyId\" = NULL WHERE id = " +
      std::to_string(inv.id));
  const Invoice odd = *invoices_.get(inv.id);
  EXPECT_EQ(odd.status, InvoiceStatus::draft);
  EXPECT_EQ(odd.type, InvoiceType::sale);
  EXPECT_EQ(odd.paymentMethod, std::nullopt);
  EXPECT_TRUE(std::isnan(odd.grandTotal));
  EXPECT_EQ(odd.partyId, db::kAutoIncrement);
}

TEST_F(InvoiceTest, PartyDateTaxAndStatusConditions) {
  const DateTime lower = DateTime::local(2024, 3, 1);
  const DateTime upper = DateTime::local(2024, 3, 31);
  Invoice atLower = invoice("o", "A", lower);
  atLower.partyType = "customer";
  atLower.partyId = 5;
  atLower.taxAmount = 0.01;
  atLower.status = InvoiceStatus::confirmed;
  Invoice atUpper = invoice("o", "B", upper);
  atUpper.partyType = "customer";
  atUpper.partyId = 5;
  atUpper.status = InvoiceStatus::partiallyPaid;
  Invoice walkIn = invoice("o", "C", lower.addDays(3));
  walkIn.partyId = 5;
  Invoice purchase = invoice("o", "D", lower.addDays(4));
  purchase.type = InvoiceType::purchase;
  purchase.partyType = "vendor";
  purchase.partyId = 5;
  purchase.taxAmount = 13;
  purchase.status = InvoiceStatus::confirmed;
  db_->write([&] {
    for (Invoice* i : {&atLower, &atUpper, &walkIn, &purchase}) invoices_.put(*i);
  });

  EXPECT_EQ(numbers(invoices_.filter().customerHistory(5).customerHistoryPage(1)),
            (std::vector<std::string>{"B", "A"}));
  EXPECT_EQ(invoices_.filter().customerHistory(5).count(), 2);
  EXPECT_EQ(invoices_.filter().dateBetween(lower, upper).count(), 4);
  EXPECT_EQ(numbers(invoices_.filter().dateGreaterThan(lower).dateLessThan(upper).sortByDate()),
            (std::vector<std::string>{"C", "D"}));
  EXPECT_EQ(numbers(invoices_.filter().orgIdEqualTo("o").taxAmountGreaterThan()), (std::vector<std::string>{"A", "D"}));
  EXPECT_EQ(numbers(invoices_.filter()
                        .orgIdEqualTo("o")
                        .typeEqualTo(InvoiceType::sale)
                        .statusIn({InvoiceStatus::confirmed, InvoiceStatus::partiallyPaid})
                        .sortByDateDesc()),
            (std::vector<std::string>{"B", "A"}));
  EXPECT_EQ(invoices_.filter().statusIn({}).count(), 0);
}

TEST(PaymentAllocationTest, CopyWithKeepsWhatIsNotGiven) {
  const PaymentAllocation bank{PaymentMethod::bank, 120, 9};
  const PaymentAllocation half = bank.copyWith(std::nullopt, 50.0);
  EXPECT_EQ(half.method, PaymentMethod::bank);
  EXPECT_EQ(half.amount, 50.0);
  EXPECT_EQ(half.ledgerId, 9);
  const PaymentAllocation cheque{PaymentMethod::cheque, 80, 4};
  EXPECT_EQ(cheque.copyWith(PaymentMethod::cash).ledgerId, 4);
  const PaymentAllocation same = cheque.copyWith(std::nullopt, std::nullopt, std::nullopt);
  EXPECT_EQ(same.method, PaymentMethod::cheque);
  EXPECT_EQ(same.ledgerId, 4);
  const PaymentAllocation cash{PaymentMethod::cash, 10, std::nullopt};
  EXPECT_EQ(cash.copyWith(std::nullopt, std::nullopt, 3).ledgerId, 3);
}

TEST(TaxEntryTest, RowsFromInvoicesAndExpenses) {
  const struct {
    InvoiceType type;
    TaxEntryType side;
    const char* label;
  } table[] = {{InvoiceType::sale, TaxEntryType::payable, "Sales Invoice"},
               {InvoiceType::purchase, TaxEntryType::receivable, "Purchase Bill"},
               {InvoiceType::salesReturn, TaxEntryType::receivable, "Credit Note"},
               {InvoiceType::purchaseReturn, TaxEntryType::payable, "Debit Note"}};
  for (const auto& row : table) {
    Invoice inv = invoice("o", "INV-9");
    inv.id = 41;
    inv.type = row.type;
    inv.taxableAmount = 100;
    inv.taxAmount = 13;
    inv.taxRate = 13;
    const TaxEntry entry = TaxEntry::fromInvoice(inv);
    EXPECT_EQ(entry.type, row.side) << row.label;
    EXPECT_EQ(entry.sourceLabel, row.label);
    EXPECT_EQ(entry.id, "41");
    EXPECT_EQ(entry.documentNumber, "INV-9");
    EXPECT_EQ(entry.partyName, "Walk-in Customer");
    EXPECT_EQ(entry.taxRate, 13.0);
    EXPECT_EQ(entry.date, kInvoiceDay);
  }
  Invoice untaxedRate = invoice("o", "X");
  EXPECT_EQ(TaxEntry::fromInvoice(untaxedRate).taxRate, std::nullopt);

  Expense expense;
  expense.id = 7;
  expense.expenseNumber = "EXP-0007";
  expense.date = kInvoiceDay;
  expense.amount = 200;
  expense.taxAmount = 26;
  const TaxEntry noPayee = TaxEntry::fromExpense(expense);
  EXPECT_EQ(noPayee.partyName, "Operating Expense");
  EXPECT_EQ(noPayee.taxRate, std::nullopt);
  EXPECT_EQ(noPayee.type, TaxEntryType::receivable);
  EXPECT_EQ(noPayee.sourceLabel, "Expense");
  EXPECT_EQ(noPayee.taxableAmount, 200.0);
  EXPECT_EQ(noPayee.taxAmount, 26.0);
  EXPECT_EQ(noPayee.id, "7");
  EXPECT_EQ(noPayee.documentNumber, "EXP-0007");
  expense.payeeName = "Nepal Telecom";
  EXPECT_EQ(TaxEntry::fromExpense(expense).partyName, "Nepal Telecom");
}

}  // namespace
}  // namespace quellix
