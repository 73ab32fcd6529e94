#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/inventory/cart/cart_providers.h"
#include "core/inventory/inventory_fixture.h"
#include "core/l10n/app_localizations.h"
#include "core/l10n/app_localizations_delegate.h"
#include "core/platform/platform_providers.h"
#include "core/screens/pos/payment_dialog_state.h"
#include "core/screens/pos/sale_completion.h"
#include "core/state/runtime_providers.h"
#include "core/util/number_text.h"

namespace quellix::testing {
namespace {

// Whether `amount` is a whole number of cents, as a double of cents can be.
bool wholeCents(double amount) { return std::fabs(amount * 100 - std::round(amount * 100)) < 1e-6; }

// Random sales at the counter, each through the payment dialog's rows into the cart's checkout:
// carts of decimal quantities, prices with up to four decimals, discounts and tax rates, paid by
// one to four rows that come to the total in cents (typed now and then with a stray fraction of a
// cent). Each must be paid in full, post entries that balance exactly in cents, and show change
// and credit in whole cents. Seed 0 is the shop's sale of 2,242.82 paid 1000 + 1242.82.
class CounterPropertyTest : public InventoryTest, public ::testing::WithParamInterface<unsigned> {
 protected:
  CounterPropertyTest()
      : container_({localStorageServiceProvider.overrideWithValue(storage_.servicePtr()),
                    authServiceProvider.overrideWithValue(auth_),
                    schedulerProvider.overrideWithValue(
                        std::shared_ptr<Scheduler>(&storage_.scheduler(), [](Scheduler*) {}))}),
        cart_(container_.notifier(cartProvider)),
        l10n_(lookupAppLocalizations("en")),
        rng_(GetParam()) {
    for (const char* name : {"Rice", "Oil", "Soap", "Tea"}) {
      const Product p = addProduct(name, 0, 100000, 0);
      addBatch(p, 100000, uniform(1, 99999) / 10000.0, now());
      products_.push_back(product(p.id));
    }
    bank_ = addPartyLedger("Nabil Bank", "Current Assets");
    customer_ = addCustomer("Asha");
  }

  int uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }
  bool chance(double p) { return std::bernoulli_distribution(p)(rng_); }

  const CartState& cart() { return container_.read(cartProvider); }

  void fillRandomCart() {
    for (int i = uniform(1, 4); i > 0; --i) {
      Product p = products_[static_cast<size_t>(uniform(0, 3))];
      p.sellingPrice = uniform(1, 2'000'000) / 10000.0;  // up to four decimals
      cart_.addProduct(p, p.unit);
      cart_.updateQuantity(cart().items.back().id, uniform(1, 40) / 4.0);
    }
    if (chance(0.4)) cart_.setDiscount(std::floor(cart().subtotal() * uniform(1, 20)) / 100);
    if (chance(0.5)) {
      cart_.toggleTax(true);
      const double rates[] = {13, 5, 12.5, 0.75};
      cart_.setTaxRate(rates[uniform(0, 3)]);
    } else {
      cart_.toggleTax(false);
    }
  }

  // The total in cents cut into `rows` parts in cents.
  std::vector<int64_t> splitCents(int64_t total, int rows) {
    std::vector<int64_t> parts;
    int64_t left = total;
    for (int i = 1; i < rows; ++i) {
      const int64_t part = left == 0 ? 0 : std::uniform_int_distribution<int64_t>(0, left)(rng_);
      parts.push_back(part);
      left -= part;
    }
    parts.push_back(left);
    return parts;
  }

  // A row's amount as the cashier types it: its cents, or now and then with a fraction of a cent
  // that rounds away.
  std::string typed(int64_t cents) {
    std::string text = fixedDoubleText(cents / 100.0, 2);
    if (chance(0.3)) text += std::to_string(uniform(0, 4));
    return text;
  }

  // Pays the cart's total through the dialog's rows of `parts` cents, for `customer` or a walk-in,
  // and checks the sale and its entries. The parts come to the total and `extraCents` more: change
  // when above 0, credit when below.
  void payAndCheck(const std::vector<int64_t>& parts, const std::optional<Customer>& customer, int64_t extraCents,
                   const std::string& what) {
    SCOPED_TRACE(what);
    const double total = cart().grandTotal();
    ASSERT_TRUE(wholeCents(total));
    PaymentDialogState dialog(total, *l10n_);
    dialog.loadAccounts({ledger("Cash"), *db().collection<Ledger>().get(bank_)});
    for (size_t i = 0; i < parts.size(); ++i) {
      if (i > 0) dialog.addSplitPayment();
      if (chance(0.3)) dialog.setMethod(i, PaymentMethod::bank);
      dialog.setAmountText(i, typed(parts[i]));
    }
    EXPECT_TRUE(wholeCents(dialog.totalPaid()));
    EXPECT_TRUE(wholeCents(dialog.balanceDue()));
    EXPECT_TRUE(wholeCents(dialog.changeReturn()));
    EXPECT_EQ(std::llround(dialog.changeReturn() * 100), std::max<int64_t>(0, extraCents));
    EXPECT_EQ(std::llround(dialog.balanceDue() * 100), std::max<int64_t>(0, -extraCents));
    if (customer) {
      cart_.selectCustomer(*customer);
    } else {
      ASSERT_FALSE(dialog.isCreditBlocked(false)) << "paid " << dialog.totalPaid() << " of " << total;
    }
    ASSERT_TRUE(dialog.canConfirm(true));

    storage_.clock().advanceMilliseconds(1);
    Invoice invoice;
    try {
      invoice = completeSale(cart_, orgId(), dialog.plan());
    } catch (const std::exception& e) {
      FAIL() << "the sale of " << total << " was refused: " << e.what();
    }
    const InvoiceStatus expected = extraCents >= 0          ? InvoiceStatus::paid
                                   : invoice.paidAmount > 0 ? InvoiceStatus::partiallyPaid
                                                            : InvoiceStatus::confirmed;
    EXPECT_EQ(invoice.status, expected);
    EXPECT_EQ(std::llround(invoice.balanceDue * 100), std::max<int64_t>(0, -extraCents));
    EXPECT_TRUE(cart().items.empty());

    for (const char* prefix : {"INV-", "COGS-"}) {
      const auto entry =
          db().collection<JournalEntry>().filter().voucherNumberEqualTo(prefix + invoice.invoiceNumber).findFirst();
      if (!entry) continue;
      int64_t debits = 0;
      int64_t credits = 0;
      for (const JournalLine& line : entry->lines) {
        EXPECT_TRUE(wholeCents(line.debit) && wholeCents(line.credit)) << entry->voucherNumber;
        debits += std::llround(line.debit * 100);
        credits += std::llround(line.credit * 100);
      }
      EXPECT_EQ(debits, credits) << entry->voucherNumber;
    }
    if (customer) {
      const Customer stored = *db().collection<Customer>().get(customer->id);
      EXPECT_EQ(stored.currentBalance, db().collection<Ledger>().get(*stored.ledgerId)->currentBalance);
    }
    EXPECT_NEAR(
        balance("Inventory"),
        [&] {
          double value = 0;
          for (const Product& p : products_) value += product(p.id).stockValue;
          return value;
        }(),
        1e-6);
  }

  ProviderContainer container_;
  CartNotifier& cart_;
  std::unique_ptr<AppLocalizations> l10n_;
  std::mt19937 rng_;
  std::vector<Product> products_;
  int64_t bank_ = 0;
  Customer customer_;
};

TEST_P(CounterPropertyTest, EverySalePaidInFullAtTheCounterIsRecordedPaidAndBalancedInCents) {
  if (GetParam() == 0) {
    Product p = products_[0];
    p.sellingPrice = 2242.82;
    cart_.addProduct(p, p.unit);
    ASSERT_EQ(cart().grandTotal(), 2242.82);
    // The second row is the one "Add Split Payment" fills: 1242.82, not 1242.8200000000002.
    PaymentDialogState dialog(cart().grandTotal(), *l10n_);
    dialog.loadAccounts({ledger("Cash")});
    dialog.setAmountText(0, "1000");
    dialog.addSplitPayment();
    EXPECT_EQ(dialog.rows()[1].amountText, "1242.82");
    payAndCheck({100000, 124282}, std::nullopt, 0, "1000 + 1242.82 of 2242.82");
    return;
  }
  for (int sale = 0; sale < 40; ++sale) {
    fillRandomCart();
    const int64_t total = std::llround(cart().grandTotal() * 100);
    const int kind = uniform(0, 9);
    // Mostly paid exactly; now and then with change, or part on the customer's account.
    const int64_t extra = kind == 8 ? uniform(1, 5000) : (kind == 9 ? -std::min<int64_t>(total, uniform(1, 100)) : 0);
    const std::vector<int64_t> parts = splitCents(total + extra, uniform(1, 4));
    payAndCheck(parts, kind == 9 || chance(0.2) ? std::optional<Customer>(customer_) : std::nullopt, extra,
                "sale " + std::to_string(sale) + " of " + std::to_string(total) + " cents");
    if (HasFatalFailure()) return;
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, CounterPropertyTest, ::testing::Values(0u, 1u, 2u, 3u, 4u));

}  // namespace
}  // namespace quellix::testing
