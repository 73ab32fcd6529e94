/*
 * Saves filled purchase forms into real books and checks what was stored: the invoice, its journal
 * entry, stock, batches and the vendor's balance. The form supplies the figures,
 * savePurchaseInvoice gives the invoice its number and posts it, and the results are read back
 * from the database. Both tests expect the first invoice in fresh books to be numbered PUR-0001.
 */
#include <gtest/gtest.h>

#include <map>

#include "core/model/journal_entry.h"
#include "core/model/ledger.h"
#include "core/model/stock_entry.h"
#include "core/screens/purchases/purchase_invoice_form.h"
#include "core/screens/purchases/purchase_invoice_saving.h"
#include "purchase_books_fixture.h"

namespace quellix {
namespace {

using testing::PurchaseBooks;

// The entry's lines by ledger name: (debit, credit).
std::map<std::string, std::pair<double, double>> postedByLedger(PurchaseBooks& books, const std::string& number) {
  db::Database& db = books.storage().db();
  std::map<std::string, std::pair<double, double>> posted;
  for (const JournalEntry& entry : db.collection<JournalEntry>().filter().findAll()) {
    if (entry.voucherNumber != number) continue;
    for (const JournalLine& line : entry.lines) {
      // Indexing the map starts a new ledger at zero, and the two names refer to that stored pair,
      // so lines on the same ledger add up. A line must carry the id of an existing ledger, since
      // both are dereferenced unchecked.
      auto& [debit, credit] = posted[db.collection<Ledger>().get(*line.ledgerId)->name];
      debit += line.debit;
      credit += line.credit;
    }
  }
  return posted;
}

TEST(PurchaseInvoiceSavingTest, TheFirstPurchaseIsNumberedAndPostedAsTheFormShowsIt) {
  PurchaseBooks books;
  const Product rice = books.addProduct("Rice", 0);
  PurchaseInvoiceForm form(DateTime::local(2024, 6, 15, 10, 30));
  form.setLists({rice}, {});
  form.pickProduct(0, rice);
  form.line(0).quantityText = "10";
  form.line(0).unitCostText = "10";
  form.line(0).taxRateText = "13";
  form.discountText = "10";
  // The form is made the active draft before saving; otherwise the last check would pass without
  // the save having cleared anything.
  books.drafts().setActiveDraft(form.buildDraftSnapshot(books.drafts()));

  const Invoice stored = savePurchaseInvoice(books.container(), books.orgId(), form, "Cash Purchase");
  EXPECT_EQ(stored.invoiceNumber, "PUR-0001");
  EXPECT_NEAR(stored.grandTotal, 101.70, 1e-9);
  EXPECT_EQ(stored.partyName, "Cash Purchase");
  // The voucher number puts "PUR-" in front of an invoice number that already begins that way.
  const auto posted = postedByLedger(books, "PUR-PUR-0001");
  ASSERT_EQ(posted.size(), 3u);
  // The debits of 90 and 11.70 equal the 101.70 credited to cash. Goods enter at their discounted
  // value without tax, so the 10 units add 90 to the stock value, not 100.
  EXPECT_NEAR(posted.at("Inventory").first, 90, 1e-9);
  EXPECT_NEAR(posted.at("Tax Receivable").first, 11.70, 1e-9);
  EXPECT_NEAR(posted.at("Cash").second, 101.70, 1e-9);

  const Product after = *books.storage().db().collection<Product>().get(rice.id);
  EXPECT_DOUBLE_EQ(after.currentStock, 10);
  EXPECT_NEAR(after.stockValue, 90, 1e-9);
  EXPECT_FALSE(books.draftState().activeDraft);  // the saved draft is done with
}

TEST(PurchaseInvoiceSavingTest, ACreditPurchaseIsOwedToTheVendorAndAFailureStoresNothing) {
  PurchaseBooks books;
  const Product flour = books.addProduct("Flour", 0);
  const Vendor vendor = books.addVendor("Everest");
  PurchaseInvoiceForm form(DateTime::local(2024, 6, 15, 10, 30));
  form.setLists({flour}, {vendor});
  form.selectVendor(vendor);
  form.pickProduct(0, flour);
  form.line(0).quantityText = "4";
  form.line(0).unitCostText = "25";
  form.line(0).batchText = "LOT-1";

  savePurchaseInvoice(books.container(), books.orgId(), form, "Cash Purchase");
  db::Database& db = books.storage().db();
  EXPECT_DOUBLE_EQ(db.collection<Vendor>().get(vendor.id)->currentBalance, 100);
  const auto posted = postedByLedger(books, "PUR-PUR-0001");
  EXPECT_DOUBLE_EQ(posted.at("Everest (Vendor)").second, 100);
  const std::vector<StockEntry> batches = db.collection<StockEntry>().filter().findAll();
  ASSERT_EQ(batches.size(), 1u);
  EXPECT_EQ(batches[0].batchNumber, "LOT-1");
  EXPECT_DOUBLE_EQ(batches[0].remainingQuantity, 4);

  // A discount above the subtotal gives negative totals, which the engine refuses.
  form.discountText = "500";
  // The form still holds the first purchase's lines, so only the discount differs: 100 less 500.
  // The checks after it show that the refused save left no invoice and did not move the balance.
  EXPECT_THROW(savePurchaseInvoice(books.container(), books.orgId(), form, "Cash Purchase"), std::exception);
  EXPECT_EQ(db.collection<Invoice>().filter().findAll().size(), 1u);
  EXPECT_DOUBLE_EQ(db.collection<Vendor>().get(vendor.id)->currentBalance, 100);

  // The next number counts what is stored.
  form.discountText.clear();
  // One invoice is stored, so this one is number 2; the refused attempt used up no number.
  EXPECT_EQ(savePurchaseInvoice(books.container(), books.orgId(), form, "Cash Purchase").invoiceNumber, "PUR-0002");
}

}  // namespace
}  // namespace quellix
