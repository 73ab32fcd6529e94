/*
 * Checks the live invoice lists through a provider container whose storage, authentication and
 * scheduler are replaced by the fixture's own. Changes made through the invoice service reach a
 * listener once the scheduler runs its pending work, so the test settles before it looks at the
 * delivered lists.
 */
#include "core/inventory/invoices/invoice_providers.h"
#include "core/state/runtime_providers.h"
#include "invoice_fixture.h"

namespace quellix::testing {
namespace {

class InvoiceListsTest : public InvoiceTest {
 protected:
  // The scheduler belongs to the storage fixture, so the shared pointer gets a deleter that does
  // nothing; an ordinary one would delete an object it does not own.
  InvoiceListsTest()
      : container_({localStorageServiceProvider.overrideWithValue(storage_.servicePtr()),
                    authServiceProvider.overrideWithValue(auth_),
                    schedulerProvider.overrideWithValue(
                        std::shared_ptr<Scheduler>(&storage_.scheduler(), [](Scheduler*) {}))}) {}

  // Delivers the database's change notifications.
  void settle() { storage_.scheduler().runPending(); }

  using Numbers = std::vector<std::pair<std::string, InvoiceStatus>>;
  // Reduces each list to number and status in its given order, so one comparison covers sorting,
  // filtering and voiding.
  static Numbers numbers(const AsyncValue<std::vector<Invoice>>& value) {
    Numbers out;
    for (const Invoice& i : value.value()) out.emplace_back(i.invoiceNumber, i.status);
    return out;
  }

  ProviderContainer container_;
};

TEST_F(InvoiceListsTest, ListsAreLiveNewestFirstAndKeepVoidedInvoices) {
  const Product p = addProduct("Tea", 0);
  std::vector<Numbers> sales;
  // The final argument asks for the current value immediately, which is why one delivery is
  // expected before anything is stored.
  Subscription s = container_.listen(
      saleInvoicesProvider(orgId()), [&](const AsyncValue<std::vector<Invoice>>& v) { sales.push_back(numbers(v)); },
      true);
  // An organisation without invoices has its empty list at once.
  ASSERT_EQ(sales.size(), 1u);
  EXPECT_TRUE(sales.back().empty());

  Invoice older = sale(10, 0, "walkin", 0, "1001");
  // The explicit earlier date gives the two sales a definite order, which the newest-first check
  // relies on.
  older.date = now().addDays(-1);
  invoices_->createSaleInvoice(older, {line(p, 1, 10)}, std::nullopt, {pay(PaymentMethod::cash, 10)});
  Invoice newer = sale(10, 0, "walkin", 0, "1002");
  invoices_->createSaleInvoice(newer, {line(p, 1, 10)}, std::nullopt, {pay(PaymentMethod::cash, 10)});
  Invoice bought = purchase(10);
  invoices_->createPurchaseInvoice(bought, {line(p, 1, 10)}, std::vector{pay(PaymentMethod::cash, 10)});
  // The service fills in the id on the invoice passed to it, so the draft can be used for the
  // void.
  invoices_->voidSaleInvoice(orgId(), older.id);
  settle();

  EXPECT_EQ(sales.back(), (Numbers{{"1002", InvoiceStatus::paid}, {"1001", InvoiceStatus::cancelled}}));
  EXPECT_EQ(numbers(container_.read(purchaseInvoicesProvider(orgId()))),
            (Numbers{{"PUR-0001", InvoiceStatus::confirmed}}));
  EXPECT_TRUE(numbers(container_.read(saleInvoicesProvider("other-org"))).empty());

  // A wholesale rewrite of the database is followed by dropping every list.
  const size_t delivered = sales.size();
  invalidateInvoiceLists(container_);
  // Invalidation reaches the listener without another settle, exactly once, and the reloaded list
  // still holds both sales.
  EXPECT_EQ(sales.size(), delivered + 1);
  EXPECT_EQ(sales.back().size(), 2u);
}

}  // namespace
}  // namespace quellix::testing
