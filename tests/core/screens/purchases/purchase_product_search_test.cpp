#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/db/collection.h"
#include "core/inventory/product_picker.h"
#include "core/screens/purchases/purchase_invoice_form.h"
#include "core/storage/repositories.h"
#include "purchase_books_fixture.h"

namespace quellix {
namespace {

// The purchase invoice's product pickers read the matches of what is typed from the books; the
// form holds only what was offered, and a held draft's products are read by id.
TEST(PurchaseProductSearchTest, SearchesTheBooksAndRestoresDraftedProducts) {
  testing::PurchaseBooks books;
  const Product dal = books.addProduct("Masoor Dal", 120);
  const Product oil = books.addProduct("Mustard Oil", 300);
  Product gone = books.addProduct("Old Sugar", 80);
  db::Database& db = books.storage().db();
  gone.isActive = false;
  db.write([&] { db.collection<Product>().put(gone); });

  PurchaseInvoiceForm form(DateTime::local(2026, 5, 1));
  const std::string orgId = books.orgId();
  LocalProductRepository catalogue(db);
  form.setProductReaders([&](const std::string& typed,
                             size_t limit) { return findPickableProducts(catalogue, orgId, typed, false, limit); },
                         [&](int64_t id) { return db.collection<Product>().get(id); });
  form.setLists({}, {});
  EXPECT_TRUE(form.products().empty());

  const std::vector<size_t> found = form.findProducts("OIL");
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(form.products()[found[0]].id, oil.id);

  // Drafted products come back though never searched, unless no longer active.
  PurchaseInvoiceDraft draft;
  for (const Product& p : {dal, gone}) {
    PurchaseInvoiceLineDraft line;
    line.productId = p.id;
    line.quantity = 2;
    draft.lines.push_back(line);
  }
  form.applyDraft(draft);
  ASSERT_EQ(form.lines().size(), 2u);
  ASSERT_TRUE(form.lines()[0].product);
  EXPECT_EQ(form.lines()[0].product->id, dal.id);
  EXPECT_FALSE(form.lines()[1].product);
  EXPECT_EQ(form.findProducts("oil"), found);  // places kept as the list grows
  EXPECT_EQ(form.findProducts("").size(), 2u);  // the active ones
}

}  // namespace
}  // namespace quellix
