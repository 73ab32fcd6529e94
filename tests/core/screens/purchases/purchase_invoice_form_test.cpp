/*
 * Drives the purchase form without a screen: text is typed into its fields, then its totals,
 * submit checks, submission and draft snapshot are read back. The fields hold text, and the
 * figures follow from that text when asked for, so a test can change a field and read new totals
 * at once. Picking a product or a vendor also writes other fields, which makes the order of
 * picking and typing matter. Lines without a product stay on the form but are left out of totals,
 * submissions and drafts.
 */
#include <gtest/gtest.h>

#include "core/screens/purchases/purchase_invoice_form.h"
#include "purchase_books_fixture.h"

namespace quellix {
namespace {

using Kind = PurchaseSubmitRefusal::Kind;

// A cost of 0 means the product has no cost to offer, so picking it leaves the line's cost text as
// it was.
Product formProduct(int64_t id, const std::string& name, double cost = 0) {
  Product p;
  p.id = id;
  p.name = name;
  p.sku = "SKU-" + name;
  p.costPrice = cost;
  return p;
}

Vendor formVendor(int64_t id, const std::string& name) {
  Vendor v;
  v.id = id;
  v.name = name;
  return v;
}

// A loaded form over two products (rice, flour) and two vendors (Everest, Himal).
PurchaseInvoiceForm loadedForm() {
  PurchaseInvoiceForm form(DateTime::local(2024, 6, 15, 10, 30));
  // Rice brings a cost of 10 and Flour none. The tests refer to these records by position in the
  // lists, so the order matters.
  form.setLists({formProduct(1, "Rice", 10), formProduct(2, "Flour")}, {formVendor(11, "Everest"), formVendor(12, "Himal")});
  return form;
}

// The product is picked first because the pick may write the cost and tax texts, which the typed
// values must then replace. Leaving out the tax empties that field. An absent product does not
// clear the line's product; it keeps whatever was picked before.
void fillLine(PurchaseInvoiceForm& form, size_t index, std::optional<Product> product, const std::string& quantity,
              const std::string& cost, const std::string& tax = "") {
  if (product) form.pickProduct(index, *product);
  form.line(index).quantityText = quantity;
  form.line(index).unitCostText = cost;
  form.line(index).taxRateText = tax;
}

TEST(PurchaseInvoiceFormTest, DiscountIsSpreadOverTheLinesBeforeEachIsTaxedAtItsRate) {
  PurchaseInvoiceForm form = loadedForm();
  fillLine(form, 0, form.products()[0], "10", "10", "13");
  form.discountText = "10";
  EXPECT_DOUBLE_EQ(form.lines()[0].lineTotal(), 113.0);  // the line shows its undiscounted tax
  EXPECT_DOUBLE_EQ(form.subtotal(), 100.0);
  // The discount of 10 comes off the 100 of goods first, and 13 % of the remaining 90 is 11.70,
  // for a total of 101.70.
  EXPECT_DOUBLE_EQ(form.taxableAmount(), 90.0);
  EXPECT_NEAR(form.taxAmount(), 11.70, 1e-9);
  EXPECT_NEAR(form.grandTotal(), 101.70, 1e-9);

  const PurchaseInvoiceSubmission submission = form.buildSubmission("org", "PUR-0001", "Cash Purchase");
  ASSERT_EQ(submission.lines.size(), 1u);
  EXPECT_NEAR(submission.lines[0].taxAmount, 11.70, 1e-9);
  // The stored line mixes two bases: its goods before the discount, 100, plus its tax after the
  // discount, 11.70. It therefore differs both from the 113 the line shows and from the invoice's
  // total of 101.70.
  EXPECT_NEAR(submission.lines[0].lineTotal, 111.70, 1e-9);

  // Two rates: 200 at 13 % and 100 untaxed, 30 off: each line keeps 90 % of its value.
  form.addLine();
  // No product is passed, so the line keeps Rice and only its texts change.
  fillLine(form, 0, std::nullopt, "20", "10", "13");
  fillLine(form, 1, form.products()[1], "4", "25");
  form.discountText = "30";
  EXPECT_DOUBLE_EQ(form.subtotal(), 300.0);
  // 30 off 300 is a tenth, so the taxed line keeps 180 of its 200 and is taxed 23.40. The untaxed
  // line bears its share of the discount too, which is why the tax is not worked out on the whole
  // 270.
  EXPECT_NEAR(form.taxAmount(), 200 * 0.9 * 0.13, 1e-9);
  EXPECT_NEAR(form.grandTotal(), 270 + 23.4, 1e-9);
  // Text that is no number counts as 0 (the tax as absent).
  form.line(1).taxRateText = "abc";
  form.discountText = "x";
  // With the discount read as 0 and the second line untaxed, the tax is 13 % of the full 200,
  // which is 26.
  EXPECT_NEAR(form.grandTotal(), 300 + 26, 1e-9);
}

TEST(PurchaseInvoiceFormTest, OnlyLinesWithAProductCountAndAStrayAmountStopsTheSubmit) {
  PurchaseInvoiceForm form = loadedForm();
  fillLine(form, 0, form.products()[0], "2", "10", "13");
  form.addLine();
  // This line is worth 500 by its texts, yet the totals below stay at 20 and 2.60 because it has
  // no product.
  fillLine(form, 1, std::nullopt, "5", "100", "13");
  EXPECT_DOUBLE_EQ(form.subtotal(), 20.0);
  EXPECT_NEAR(form.taxAmount(), 2.6, 1e-9);
  const PurchaseInvoiceSubmission submission = form.buildSubmission("org", "PUR-0001", "Cash Purchase");
  EXPECT_EQ(submission.lines.size(), 1u);
  EXPECT_DOUBLE_EQ(submission.invoice.subtotal, 20.0);

  // Totals and submission leave the stray line out silently; this check is what stops a user from
  // losing an amount typed without a product.
  ASSERT_TRUE(form.checkSubmit());
  EXPECT_EQ(form.checkSubmit()->kind, Kind::lineWithoutProduct);
  // The tax text keeps its "13", so the line is not blank when the submit is let through.
  form.line(1).quantityText.clear();
  form.line(1).unitCostText.clear();  // a tax rate alone is no amount
  EXPECT_FALSE(form.checkSubmit());
}

TEST(PurchaseInvoiceFormTest, SubmitChecksComeInFormOrder) {
  struct Case {
    const char* name;
    void (*fill)(PurchaseInvoiceForm&);
    // Absent when the form may be submitted.
    std::optional<Kind> refusal;
    // Filled for refusals about one line's quantity or cost, and empty for those about the form as
    // a whole.
    std::string productName;
  };
  const Case cases[] = {
      {"blank form", [](PurchaseInvoiceForm&) {}, Kind::noProductLine, ""},
      {"no quantity",
       [](PurchaseInvoiceForm& f) { fillLine(f, 0, f.products()[0], "", "10"); },
       Kind::enterQuantity, "Rice"},
      {"no cost",
       [](PurchaseInvoiceForm& f) { fillLine(f, 0, f.products()[1], "3", "0"); },
       Kind::enterUnitCost, "Flour"},
      {"first failing line only",
       [](PurchaseInvoiceForm& f) {
         // Lines are checked one after the other, each for quantity and cost. Checking all
         // quantities first would report Rice, whose quantity is 0, instead of Flour's missing
         // cost.
         fillLine(f, 0, f.products()[1], "3", "");
         f.addLine();
         fillLine(f, 1, f.products()[0], "0", "10");
       },
       Kind::enterUnitCost, "Flour"},
      {"split paying nothing",
       [](PurchaseInvoiceForm& f) {
         fillLine(f, 0, f.products()[0], "1", "10");
         f.setPaymentMode(PurchaseInvoiceForm::kSplit);
       },
       Kind::enterAmountPaid, ""},
      {"split paying everything",
       [](PurchaseInvoiceForm& f) {
         fillLine(f, 0, f.products()[0], "1", "10");
         f.setPaymentMode(PurchaseInvoiceForm::kSplit);
         f.amountPaidText = "10";
       },
       Kind::useCashForFullPayment, ""},
      {"split paying part",
       [](PurchaseInvoiceForm& f) {
         fillLine(f, 0, f.products()[0], "1", "10");
         f.setPaymentMode(PurchaseInvoiceForm::kSplit);
         f.amountPaidText = "4";
       },
       std::nullopt, ""},
      // In whole cents, as the purchase posts them.
      {"split paying less than a cent",
       [](PurchaseInvoiceForm& f) {
         // 0.004 rounds to zero cents, so it is refused just as an empty amount is.
         fillLine(f, 0, f.products()[0], "1", "10");
         f.setPaymentMode(PurchaseInvoiceForm::kSplit);
         f.amountPaidText = "0.004";
       },
       Kind::enterAmountPaid, ""},
      {"split leaving less than a cent",
       [](PurchaseInvoiceForm& f) {
         fillLine(f, 0, f.products()[0], "1", "10.01", "13");  // 10.01 and a tax of 1.3013: 11.31 posted
         f.setPaymentMode(PurchaseInvoiceForm::kSplit);
         f.amountPaidText = "11.31";
       },
       Kind::useCashForFullPayment, ""},
      {"split leaving a cent",
       [](PurchaseInvoiceForm& f) {
         // The total is 11.31, so paying 11.30 leaves one whole cent owing, the least a split can
         // leave.
         fillLine(f, 0, f.products()[0], "1", "10.01", "13");
         f.setPaymentMode(PurchaseInvoiceForm::kSplit);
         f.amountPaidText = "11.30";
       },
       std::nullopt, ""},
  };
  for (const Case& c : cases) {
    PurchaseInvoiceForm form = loadedForm();
    c.fill(form);
    const std::optional<PurchaseSubmitRefusal> refusal = form.checkSubmit();
    // A mismatch here ends the whole test, because the lines below read the refusal's fields and
    // need one to be present.
    ASSERT_EQ(refusal.has_value(), c.refusal.has_value()) << c.name;
    if (!refusal) continue;
    EXPECT_EQ(refusal->kind, *c.refusal) << c.name;
    EXPECT_EQ(refusal->productName, c.productName) << c.name;
  }
}

// One form goes through the three modes in turn with the same 30 of goods, so the differences
// between the submissions come from the vendor and the mode alone.
TEST(PurchaseInvoiceFormTest, PaymentModesDecideWhatIsPaidAndOwed) {
  PurchaseInvoiceForm form = loadedForm();
  fillLine(form, 0, form.products()[0], "3", "10");

  PurchaseInvoiceSubmission cash = form.buildSubmission("org", "PUR-0002", "Cash Purchase");
  EXPECT_EQ(cash.invoice.partyType, "none");
  EXPECT_EQ(cash.invoice.partyId, 0);
  EXPECT_EQ(cash.invoice.partyName, "Cash Purchase");
  EXPECT_EQ(cash.invoice.paymentMethod, PaymentMethod::cash);
  EXPECT_DOUBLE_EQ(cash.invoice.paidAmount, 30.0);
  // Allocations list what is paid now: the full 30 in cash, 12.50 in the split, and no list at all
  // on credit. The cash one names no ledger.
  ASSERT_TRUE(cash.allocations);
  ASSERT_EQ(cash.allocations->size(), 1u);
  EXPECT_DOUBLE_EQ(cash.allocations->at(0).amount, 30.0);
  EXPECT_FALSE(cash.allocations->at(0).ledgerId);

  // Choosing a vendor is enough to leave cash for credit; no mode is set by hand.
  form.selectVendor(form.vendors()[1]);
  EXPECT_EQ(form.paymentMode(), "credit");
  PurchaseInvoiceSubmission credit = form.buildSubmission("org", "PUR-0002", "Cash Purchase");
  EXPECT_EQ(credit.invoice.partyType, "vendor");
  EXPECT_EQ(credit.invoice.partyId, 12);
  EXPECT_EQ(credit.invoice.partyName, "Himal");
  EXPECT_DOUBLE_EQ(credit.invoice.balanceDue, 30.0);
  EXPECT_FALSE(credit.allocations);

  // The mode is set after the vendor, since choosing a vendor would put it back to credit. Of the
  // 30, 12.50 is paid and 17.50 stays owed.
  form.setPaymentMode(PurchaseInvoiceForm::kSplit);
  form.amountPaidText = "12.5";
  PurchaseInvoiceSubmission split = form.buildSubmission("org", "PUR-0002", "Cash Purchase");
  EXPECT_EQ(split.invoice.paymentMethod, PaymentMethod::split);
  EXPECT_DOUBLE_EQ(split.invoice.paidAmount, 12.5);
  EXPECT_DOUBLE_EQ(split.invoice.balanceDue, 17.5);
  ASSERT_TRUE(split.allocations);
  EXPECT_DOUBLE_EQ(split.allocations->at(0).amount, 12.5);

  // Choosing a vendor after split goes to credit; the cash-purchase entry (id -1) back to cash.
  form.selectVendor(form.vendors()[0]);
  EXPECT_EQ(form.paymentMode(), "credit");
  form.selectVendor(formVendor(-1, "Cash Purchase"));
  EXPECT_FALSE(form.selectedVendor());
  EXPECT_EQ(form.paymentMode(), "cash");
}

TEST(PurchaseInvoiceFormTest, ProductPickAndUnitChangeFillTheCostAndRate) {
  PurchaseInvoiceForm form = loadedForm();
  Product boxed = formProduct(3, "Soap", 10);
  boxed.secondaryUnit = "box";
  boxed.conversionFactor = 12;
  boxed.taxRate = 13;

  // A rate of "0" does not count as typed, so the pick replaces it with the product's 13. The "5"
  // typed on the second line further down is kept.
  form.line(0).taxRateText = "0";
  form.line(0).quantityText = "2";
  form.pickProduct(0, boxed);
  EXPECT_EQ(form.line(0).unit, "pcs");
  EXPECT_EQ(form.line(0).unitCostText, "10.00");
  EXPECT_EQ(form.line(0).taxRateText, "13.0");
  EXPECT_EQ(form.line(0).quantityText, "2");
  // A box is 12 pieces at 10 each, so its cost is 120. Going back to pieces starts from the
  // product's cost again.
  form.changeUnit(0, "box");
  EXPECT_EQ(form.line(0).unitCostText, "120.00");
  EXPECT_EQ(form.line(0).quantityText, "2");  // never converted
  form.changeUnit(0, "pcs");
  EXPECT_EQ(form.line(0).unitCostText, "10.00");

  form.addLine();
  form.line(1).taxRateText = "5";
  form.line(1).unitCostText = "7";
  // The same product without a cost: neither the pick nor the change of unit may overwrite the
  // typed 7, or the user's price would turn into zero.
  Product free = boxed;
  free.costPrice = 0;
  form.pickProduct(1, free);
  EXPECT_EQ(form.line(1).taxRateText, "5");     // a typed rate stays
  EXPECT_EQ(form.line(1).unitCostText, "7");    // no cost to offer
  form.changeUnit(1, "box");
  EXPECT_EQ(form.line(1).unitCostText, "7");

  form.pickProduct(1, std::nullopt);
  EXPECT_FALSE(form.line(1).product);
  EXPECT_EQ(form.line(1).unit, "box");  // a cleared pick changes nothing else
}

// A line's position shifts when an earlier one is removed, but its key goes with it, so anything
// tied to a line should follow the key. Removal is refused for the only line left and for an index
// past the end.
TEST(PurchaseInvoiceFormTest, TheLastLineStaysAndLinesKeepTheirIdentity) {
  PurchaseInvoiceForm form = loadedForm();
  EXPECT_FALSE(form.removeLine(0));
  form.addLine();
  form.addLine();
  const uint64_t third = form.lines()[2].key;
  EXPECT_TRUE(form.removeLine(1));
  EXPECT_EQ(form.lines()[1].key, third);
  EXPECT_FALSE(form.removeLine(5));
}

TEST(PurchaseInvoiceFormTest, AnAddedVendorIsChosenByNameOnCredit) {
  PurchaseInvoiceForm form = loadedForm();
  // The new vendor has id 13, but the lookup goes by name and finds 11 first. Two vendors sharing
  // a name are not told apart here.
  form.vendorAdded({formVendor(11, "Everest"), formVendor(13, "Everest"), formVendor(12, "Himal")}, formVendor(13, "Everest"));
  EXPECT_EQ(form.selectedVendor()->id, 11);  // the first of that name in name order
  EXPECT_EQ(form.paymentMode(), "credit");
  // The added name is nowhere in the list, so the choice falls to Himal, the last entry, rather
  // than to no vendor.
  form.vendorAdded({formVendor(11, "Everest"), formVendor(12, "Himal")}, formVendor(20, "Renamed"));
  EXPECT_EQ(form.selectedVendor()->id, 12);
}

// Two separate methods answer this question, one for the form and one for the draft made from it.
// They must stay exact opposites, so a field that starts to count in one has to count in the other
// as well.
TEST(PurchaseInvoiceFormTest, MeaningfulContentIsTheTwinOfAnEmptySnapshot) {
  testing::PurchaseBooks books;
  struct Case {
    const char* name;
    void (*fill)(PurchaseInvoiceForm&);
    bool meaningful;
  };
  const Case cases[] = {
      {"blank", [](PurchaseInvoiceForm&) {}, false},
      {"date only", [](PurchaseInvoiceForm& f) { f.setInvoiceDate(DateTime::local(2021, 1, 1)); }, false},
      {"line without product", [](PurchaseInvoiceForm& f) { f.line(0).quantityText = "4"; }, false},
      {"credit only", [](PurchaseInvoiceForm& f) { f.setPaymentMode(PurchaseInvoiceForm::kCredit); }, true},
      {"vendor", [](PurchaseInvoiceForm& f) { f.selectVendor(f.vendors()[0]); }, true},
      {"product", [](PurchaseInvoiceForm& f) { f.pickProduct(0, f.products()[1]); }, true},
      {"discount", [](PurchaseInvoiceForm& f) { f.discountText = "1"; }, true},
      {"notes", [](PurchaseInvoiceForm& f) { f.notesText = " note "; }, true},
      {"blank notes", [](PurchaseInvoiceForm& f) { f.notesText = "  "; }, false},
      {"paid amount", [](PurchaseInvoiceForm& f) { f.amountPaidText = "3"; }, true},
  };
  for (const Case& c : cases) {
    PurchaseInvoiceForm form = loadedForm();
    c.fill(form);
    EXPECT_EQ(form.hasMeaningfulDraftContent(), c.meaningful) << c.name;
    EXPECT_EQ(form.buildDraftSnapshot(books.drafts()).isEffectivelyEmpty(), !c.meaningful) << c.name;
  }
}

TEST(PurchaseInvoiceFormTest, ASnapshotComesBackAsTheTextsItWasTakenFrom) {
  testing::PurchaseBooks books;
  PurchaseInvoiceForm form = loadedForm();
  form.selectVendor(form.vendors()[1]);
  // Set after the vendor is chosen, because that choice switches the mode to credit.
  form.setPaymentMode(PurchaseInvoiceForm::kSplit);
  form.amountPaidText = "7.5";
  form.notesText = "  by truck ";
  form.setInvoiceDate(DateTime::local(2024, 5, 2));
  fillLine(form, 0, std::nullopt, "5", "10", "13");
  // Picked after typing this time. The texts survive because Flour has no cost to offer and a
  // typed rate is kept.
  form.pickProduct(0, form.products()[1]);
  form.line(0).batchText = " B-7 ";
  form.line(0).expiryDate = DateTime::local(2025, 1, 1);
  form.addLine();
  fillLine(form, 1, std::nullopt, "9", "9");  // no product: not part of the draft

  const PurchaseInvoiceDraft draft = form.buildDraftSnapshot(books.drafts());
  EXPECT_EQ(draft.vendorId, 12);
  EXPECT_EQ(draft.notes, "by truck");
  EXPECT_EQ(draft.paidAmount, 7.5);
  EXPECT_EQ(draft.discount, 0);
  ASSERT_EQ(draft.lines.size(), 1u);
  EXPECT_EQ(draft.lines[0].productId, 2);
  EXPECT_EQ(draft.lines[0].batchNumber, "B-7");
  EXPECT_EQ(draft.lines[0].taxRate, 13);

  // The form is blanked before the draft is applied, and the blank state is checked, so what is
  // read afterwards can only come from the draft.
  form.resetToBlank(DateTime::local(2024, 6, 20));
  EXPECT_EQ(form.lines().size(), 1u);
  EXPECT_FALSE(form.hasMeaningfulDraftContent());

  form.applyDraft(draft);
  EXPECT_EQ(form.selectedVendor()->name, "Himal");
  EXPECT_EQ(form.paymentMode(), "split");
  // The draft stores numbers, so texts come back reformatted: money with two decimals, "7.5" as
  // "7.50", while quantity and rate return as "5.0" and "13.0". A discount of 0 comes back as an
  // empty field.
  EXPECT_EQ(form.amountPaidText, "7.50");
  EXPECT_EQ(form.discountText, "");
  EXPECT_EQ(form.notesText, "by truck");
  EXPECT_EQ(form.invoiceDate(), DateTime::local(2024, 5, 2));
  ASSERT_EQ(form.lines().size(), 1u);
  const PurchaseLineEntry& line = form.lines()[0];
  EXPECT_EQ(line.product->name, "Flour");
  EXPECT_EQ(line.unit, "pcs");
  EXPECT_EQ(line.quantityText, "5.0");
  EXPECT_EQ(line.unitCostText, "10.00");
  EXPECT_EQ(line.taxRateText, "13.0");
  EXPECT_EQ(line.batchText, "B-7");
  EXPECT_EQ(line.expiryDate, DateTime::local(2025, 1, 1));
}

// The form's lists hold products 1 and 2 and vendors 11 and 12, so product 99 and vendor 77 cannot
// be found. The typed figures and the credit mode are kept all the same, leaving a line for which
// the user can pick another product.
TEST(PurchaseInvoiceFormTest, ADraftOfVanishedRecordsComesBackWithoutThem) {
  testing::PurchaseBooks books;
  PurchaseInvoiceLineDraft gone;
  gone.productId = 99;
  gone.quantity = 2.5;
  gone.unitCost = 4;
  PurchaseInvoiceDraft draft = books.drafts().createNewDraft(DateTime::local(2024, 6, 1), {gone}, std::nullopt,
                                                             std::nullopt, "credit", 12.345, 77);
  PurchaseInvoiceForm form = loadedForm();
  form.applyDraft(draft);
  EXPECT_FALSE(form.selectedVendor());
  EXPECT_EQ(form.paymentMode(), "credit");
  // A stored amount is rounded to two decimals when it becomes text, whereas typed text is cut:
  // the same digits typed into a field end as "12.34".
  EXPECT_EQ(form.discountText, "12.35");
  ASSERT_EQ(form.lines().size(), 1u);
  EXPECT_FALSE(form.lines()[0].product);
  EXPECT_FALSE(form.lines()[0].unit);
  EXPECT_EQ(form.lines()[0].quantityText, "2.5");
  EXPECT_TRUE(form.buildDraftSnapshot(books.drafts()).lines.empty());  // dropped by the next snapshot

  // A draft without lines still yields one, since the form keeps at least one line at all times.
  draft.lines.clear();
  form.applyDraft(draft);
  EXPECT_EQ(form.lines().size(), 1u);  // one blank line
}

// The prefix ends at the first character that cannot continue a plain decimal, so "1e5" keeps "1"
// and a minus sign keeps nothing. A lone "." survives as typing because digits may follow it, but
// it does not read as a number.
TEST(PurchaseFormNumbersTest, TypedAmountsKeepTheirLeadingDecimal) {
  const std::pair<const char*, const char*> cases[] = {
      {"12.345", "12.34"}, {"1a2", "1"}, {"..5", "."}, {"-3", ""}, {"0.5", "0.5"}, {"1e5", "1"}, {"", ""},
  };
  for (const auto& [typed, kept] : cases) EXPECT_EQ(PurchaseFormNumbers::typedAmountPrefix(typed), kept) << typed;
  EXPECT_FALSE(PurchaseFormNumbers::read("NaN"));
  EXPECT_FALSE(PurchaseFormNumbers::read("."));
  EXPECT_EQ(PurchaseFormNumbers::read(" 2.50 "), 2.5);
}

}  // namespace
}  // namespace quellix
