#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "core/model/journal_entry.h"
#include "core/model/ledger.h"
#include "core/model/stock_entry.h"
#include "core/screens/purchases/purchase_invoice_form.h"
#include "core/screens/purchases/purchase_invoice_saving.h"
#include "core/util/money.h"
#include "purchase_books_fixture.h"

namespace quellix {
namespace {

using testing::PurchaseBooks;

struct TypedLine {
  std::string quantity;
  std::string cost;
  std::string tax;
};

// The cents each ledger was debited and credited by the invoice's entry.
std::map<std::string, std::pair<int64_t, int64_t>> postedCents(PurchaseBooks& books, const Invoice& invoice) {
  db::Database& db = books.storage().db();
  std::map<std::string, std::pair<int64_t, int64_t>> posted;
  const std::optional<JournalEntry> entry = db.collection<JournalEntry>().get(invoice.journalEntryId.value_or(0));
  if (!entry) return posted;
  for (const JournalLine& line : entry->lines) {
    auto& [debit, credit] = posted[db.collection<Ledger>().get(*line.ledgerId)->name];
    debit += money::toCents(line.debit);
    credit += money::toCents(line.credit);
  }
  return posted;
}

int64_t cents(double amount) { return money::toCents(amount); }

// Cents as a person types them: "12.05".
std::string centsText(int64_t value) {
  return std::to_string(value / 100) + "." + std::to_string(value % 100 / 10) + std::to_string(value % 10);
}

// A form over `products` filled as a person types it.
PurchaseInvoiceForm typedForm(const std::vector<Product>& products, const std::vector<Vendor>& vendors,
                              const std::vector<TypedLine>& lines, const std::string& discount) {
  PurchaseInvoiceForm form(DateTime::local(2024, 6, 15, 10, 30));
  form.setLists(products, vendors);
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) form.addLine();
    form.pickProduct(i, products[i % products.size()]);
    form.line(i).quantityText = lines[i].quantity;
    form.line(i).unitCostText = lines[i].cost;
    form.line(i).taxRateText = lines[i].tax;
  }
  form.discountText = discount;
  return form;
}

// Every figure of the form is whole cents, the lines' taxes add up to the invoice's, and the
// stored lines carry the same cents.
void expectFiguresInCents(const PurchaseInvoiceForm& form, const std::string& label) {
  for (double figure : {form.subtotal(), form.taxableAmount(), form.taxAmount(), form.grandTotal()}) {
    EXPECT_EQ(figure, money::roundToCents(figure)) << label;
  }
  EXPECT_EQ(cents(form.grandTotal()), cents(form.taxableAmount()) + cents(form.taxAmount())) << label;
  const PurchaseInvoiceSubmission submission = form.buildSubmission("org", "PUR-0001", "Cash Purchase");
  int64_t lineTaxes = 0;
  for (const InvoiceLine& line : submission.lines) {
    EXPECT_EQ(line.taxAmount, money::roundToCents(line.taxAmount)) << label;
    EXPECT_EQ(line.lineTotal, money::roundToCents(line.lineTotal)) << label;
    lineTaxes += cents(line.taxAmount);
  }
  EXPECT_EQ(lineTaxes, cents(form.taxAmount())) << label;
}

TEST(PurchaseCentsTest, TheFormShowsTheCentsThePurchasePosts) {
  struct Case {
    const char* name;
    std::vector<TypedLine> lines;
    std::string discount;
    int64_t lineTotal;  // the first line's shown total, with its undiscounted tax
    int64_t taxable;
    int64_t tax;
    int64_t total;
  };
  const Case cases[] = {
      // 12.5625 of goods and 1.633125 of tax: 12.56 and 1.63, not a total of 14.195625.
      {"quarter quantity", {{"1.25", "10.05", "13"}}, "", 1419, 1256, 163, 1419},
      // 15.075 and 1.95975: 15.08 and 1.96.
      {"half quantity", {{"1.5", "10.05", "13"}}, "", 1704, 1508, 196, 1704},
      {"untaxed", {{"0.33", "0.33", ""}}, "", 11, 11, 0, 11},
      // Three lines of 0.005 each are three cents of goods, as the lines show them.
      {"half cents add up as shown",
       {{"0.5", "0.01", "0"}, {"0.5", "0.01", "0"}, {"0.5", "0.01", "0"}},
       "",
       1,
       3,
       0,
       3},
      {"discount before tax", {{"10", "10", "13"}}, "10", 11300, 9000, 1170, 10170},
      // 33.3333 and 66.6666 are 33.33 and 66.67; 10 off leaves 90 % of each, the first taxed at 13.
      {"discount over two rates", {{"3.33", "10.01", "13"}, {"6.66", "10.01", "0"}}, "10", 3766, 9000, 390, 9390},
  };
  for (const Case& c : cases) {
    const PurchaseInvoiceForm form = typedForm({Product{}}, {}, c.lines, c.discount);
    EXPECT_EQ(cents(form.lines()[0].lineTotal()), c.lineTotal) << c.name;
    EXPECT_EQ(cents(form.taxableAmount()), c.taxable) << c.name;
    EXPECT_EQ(cents(form.taxAmount()), c.tax) << c.name;
    EXPECT_EQ(cents(form.grandTotal()), c.total) << c.name;
    expectFiguresInCents(form, c.name);
  }
}

// Forms typed as the screen allows (two decimals a field), cash, credit and split: every one is
// saved, a cash one leaves nothing payable, and the vendor is owed exactly the shown total less
// what was paid. The goods' batches add up to what "Inventory" is debited with.
TEST(PurchaseCentsTest, RandomTypedFormsPostWhatTheyShow) {
  PurchaseBooks books;
  std::vector<Product> products;
  for (const char* name : {"Rice", "Flour", "Oil", "Salt"}) products.push_back(books.addProduct(name, 0));
  const Vendor vendor = books.addVendor("Everest");
  db::Database& db = books.storage().db();

  std::mt19937 random(20261217);
  auto amountText = [&](int maxCents) {
    const int value = std::uniform_int_distribution<int>(1, maxCents)(random);
    std::string text = std::to_string(value / 100);
    switch (value % 3) {  // whole, one decimal or two, as people type them
      case 0:
        break;
      case 1:
        text += "." + std::to_string(value % 100 / 10);
        break;
      default:
        text += "." + std::to_string(value % 100 / 10) + std::to_string(value % 10);
        break;
    }
    return text == "0" ? std::string("0.01") : text;
  };
  auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };

  constexpr int kForms = 240;
  for (int round = 0; round < kForms; ++round) {
    std::vector<TypedLine> lines;
    const int count = 1 + pick(4);
    for (int i = 0; i < count; ++i) {
      lines.push_back({amountText(5000), amountText(50000), pick(2) ? "13" : (pick(2) ? "0" : "")});
    }
    PurchaseInvoiceForm form = typedForm(products, {vendor}, lines, "");
    // Up to a fifth of the subtotal off, in cents, on half of the forms.
    if (const int64_t off = pick(2) ? cents(form.subtotal()) * pick(21) / 100 : 0; off > 0) {
      form.discountText = centsText(off);
    }
    const std::string label = "form " + std::to_string(round) + " discount " + form.discountText;

    const int mode = round % 3 == 2 && cents(form.grandTotal()) < 2 ? 1 : round % 3;  // a split needs two cents
    if (mode > 0) form.selectVendor(vendor);
    int64_t paid = 0;
    if (mode == 2) {
      form.setPaymentMode(PurchaseInvoiceForm::kSplit);
      paid = std::uniform_int_distribution<int64_t>(1, cents(form.grandTotal()) - 1)(random);
      form.amountPaidText = centsText(paid);
    } else if (mode == 0) {
      paid = cents(form.grandTotal());
    }
    expectFiguresInCents(form, label);
    ASSERT_FALSE(form.checkSubmit()) << label;

    const double balanceBefore = db.collection<Vendor>().get(vendor.id)->currentBalance;
    const int64_t shownTotal = cents(form.grandTotal());
    const Invoice stored = savePurchaseInvoice(books.container(), books.orgId(), form, "Cash Purchase");
    EXPECT_EQ(cents(stored.grandTotal), shownTotal) << label;
    EXPECT_EQ(cents(stored.paidAmount) + cents(stored.balanceDue), shownTotal) << label;

    const auto posted = postedCents(books, stored);
    ASSERT_FALSE(posted.empty()) << label;
    EXPECT_EQ(posted.at("Inventory").first, cents(form.taxableAmount())) << label;
    EXPECT_EQ(posted.count("Tax Receivable") ? posted.at("Tax Receivable").first : 0, cents(form.taxAmount())) << label;
    EXPECT_EQ(posted.count("Cash") ? posted.at("Cash").second : 0, paid) << label;
    EXPECT_FALSE(posted.count("Accounts Payable")) << label;
    const int64_t owed = posted.count("Everest (Vendor)") ? posted.at("Everest (Vendor)").second : 0;
    EXPECT_EQ(owed, shownTotal - paid) << label;
    EXPECT_EQ(cents(db.collection<Vendor>().get(vendor.id)->currentBalance) - cents(balanceBefore), shownTotal - paid)
        << label;

    int64_t batches = 0;
    for (const StockEntry& batch :
         db.collection<StockEntry>().filter().referenceIdEqualTo(stored.invoiceNumber).findAll()) {
      batches += cents(batch.totalValue);
    }
    EXPECT_EQ(batches, cents(form.taxableAmount())) << label;
    if (::testing::Test::HasFailure()) break;  // one form's story is enough to read
  }
  EXPECT_EQ(db.collection<Invoice>().count(), kForms);
}

}  // namespace
}  // namespace quellix
