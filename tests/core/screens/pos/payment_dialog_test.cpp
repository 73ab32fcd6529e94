#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/identity/user_profile_store.h"
#include "core/inventory/cart/cart_providers.h"
#include "core/l10n/app_localizations_delegate.h"
#include "core/screens/pos/payment_dialog_state.h"
#include "core/screens/pos/sale_completion.h"
#include "core/storage/storage_providers.h"
#include "support/storage_fixture.h"

namespace quellix {
namespace {

Ledger paymentLedger(int64_t id, const std::string& name) {
  Ledger ledger;
  ledger.id = id;
  ledger.name = name;
  return ledger;
}

const AppLocalizations& english() {
  static const std::unique_ptr<AppLocalizations> l10n = lookupAppLocalizations("en");
  return *l10n;
}

// A dialog for `amount` whose accounts have loaded (one cash row for the whole amount), with its
// rows then set to `rows` (method, amount text).
PaymentDialogState dialogWithRows(double amount, const std::vector<std::pair<PaymentMethod, std::string>>& rows) {
  PaymentDialogState dialog(amount, english());
  dialog.loadAccounts({paymentLedger(7, "Nabil Bank"), paymentLedger(8, "Cash in Hand")});
  for (size_t i = 0; i < rows.size(); ++i) {
    if (i > 0) dialog.addSplitPayment();
    dialog.setMethod(i, rows[i].first);
    dialog.setAmountText(i, rows[i].second);
  }
  return dialog;
}

TEST(PaymentDialogTest, TotalsChangeAndTheCappedPlan) {
  struct Allocation {
    PaymentMethod method;
    double amount;
  };
  struct Case {
    const char* name;
    std::vector<std::pair<PaymentMethod, std::string>> rows;
    double totalPaid, balanceDue, change, amountPaid;
    PaymentMethod method;
    std::vector<Allocation> allocations;
  };
  using M = PaymentMethod;
  const std::vector<Case> cases = {
      {"paid exactly", {{M::cash, "1000"}}, 1000, 0, 0, 1000, M::cash, {{M::cash, 1000}}},
      {"change on one row", {{M::cash, "1200"}}, 1200, 0, 200, 1000, M::cash, {{M::cash, 1000}}},
      {"split with change", {{M::cash, "600"}, {M::bank, "500"}}, 1100, 0, 100, 1000, M::split,
       {{M::cash, 600}, {M::bank, 400}}},
      {"a row past the amount is dropped", {{M::cash, "1000"}, {M::bank, "200"}}, 1200, 0, 200, 1000, M::cash,
       {{M::cash, 1000}}},
      {"part on credit", {{M::cash, "400"}}, 400, 600, 0, 400, M::cash, {{M::cash, 400}}},
      {"rows of 0 stay when nothing is capped", {{M::upi, "0"}, {M::cheque, "250.5"}}, 250.5, 749.5, 0, 250.5,
       M::split, {{M::upi, 0}, {M::cheque, 250.5}}},
      {"not a number counts as 0", {{M::cash, "abc"}, {M::cash, "1,000"}}, 0, 1000, 0, 0, M::split,
       {{M::cash, 0}, {M::cash, 0}}},
      // Typed amounts are whole cents, rounded half away from zero as typed.
      {"half a cent short rounds up to paid", {{M::cash, "999.995"}}, 1000, 0, 0, 1000, M::cash, {{M::cash, 1000}}},
      {"less than half a cent short is a cent due", {{M::cash, "999.994"}}, 999.99, 0.01, 0, 999.99, M::cash,
       {{M::cash, 999.99}}},
      {"change in cents", {{M::cash, "600.004"}, {M::upi, "400.006"}}, 1000.01, 0, 0.01, 1000, M::split,
       {{M::cash, 600}, {M::upi, 400}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PaymentDialogState dialog = dialogWithRows(1000, c.rows);
    EXPECT_DOUBLE_EQ(dialog.totalPaid(), c.totalPaid);
    EXPECT_DOUBLE_EQ(dialog.balanceDue(), c.balanceDue);
    EXPECT_DOUBLE_EQ(dialog.changeReturn(), c.change);
    const PaymentPlan plan = dialog.plan();
    EXPECT_DOUBLE_EQ(plan.amountPaid, c.amountPaid);
    EXPECT_EQ(plan.method, c.method);
    ASSERT_EQ(plan.allocations.size(), c.allocations.size());
    for (size_t i = 0; i < c.allocations.size(); ++i) {
      EXPECT_EQ(plan.allocations[i].method, c.allocations[i].method) << i;
      EXPECT_DOUBLE_EQ(plan.allocations[i].amount, c.allocations[i].amount) << i;
    }
  }
}

TEST(PaymentDialogTest, RowsAccountsAndTheFirstRow) {
  PaymentDialogState dialog(1000, english());
  EXPECT_TRUE(dialog.rows().empty());  // nothing until the accounts are known
  dialog.addSplitPayment();            // a failed account load still lets rows be added
  dialog.loadAccounts({paymentLedger(7, "Nabil Bank"), paymentLedger(9, "NIC Asia")});
  ASSERT_EQ(dialog.rows().size(), 1u);  // the added row stays the only one
  EXPECT_EQ(dialog.rows()[0].amountText, "1000.00");

  // A new row is for what is still due; with nothing due, for 0.
  dialog.setAmountText(0, "650");
  dialog.addSplitPayment();
  EXPECT_EQ(dialog.rows()[1].amountText, "350.00");
  dialog.addSplitPayment();
  EXPECT_EQ(dialog.rows()[2].amountText, "0.00");

  // Bank takes the first account; back to cash and on to cheque keeps it; a chosen one stays.
  dialog.setMethod(1, PaymentMethod::bank);
  EXPECT_EQ(dialog.rows()[1].allocation.ledgerId, 7);
  dialog.setAccount(1, 9);
  dialog.setMethod(1, PaymentMethod::cash);
  dialog.setMethod(1, PaymentMethod::cheque);
  EXPECT_EQ(dialog.rows()[1].allocation.ledgerId, 9);

  // Rows go down to one, never below.
  dialog.removeRow(2);
  dialog.removeRow(0);
  dialog.removeRow(0);
  ASSERT_EQ(dialog.rows().size(), 1u);
  EXPECT_EQ(dialog.rows()[0].allocation.method, PaymentMethod::cheque);
  EXPECT_EQ(PaymentDialogState::amountFieldText(12.5), "12.50");
}

// A sale of 2,242.82 paid 1000 + 1242.82: the split row is filled with the cents still due, and the
// two rows pay it in full, however their doubles add up.
TEST(PaymentDialogTest, ASplitRowIsFilledWithTheCentsDueAndPaysInFull) {
  PaymentDialogState dialog(2242.82, english());
  dialog.loadAccounts({paymentLedger(8, "Cash")});
  dialog.setAmountText(0, "1000");
  dialog.addSplitPayment();
  ASSERT_EQ(dialog.rows().size(), 2u);
  EXPECT_EQ(dialog.rows()[1].amountText, "1242.82");
  EXPECT_EQ(dialog.balanceDue(), 0);
  EXPECT_EQ(dialog.changeReturn(), 0);
  EXPECT_FALSE(dialog.isCreditBlocked(false));
  const PaymentPlan plan = dialog.plan();
  EXPECT_EQ(plan.amountPaid, 2242.82);
  EXPECT_EQ(plan.method, PaymentMethod::split);
}

// A shop whose only money account is Cash: a bank or cheque row asks for an account instead of
// landing in Cash, and one added from the dialog is taken.
TEST(PaymentDialogTest, ABankRowWithoutABankAccountAsksForOne) {
  PaymentDialogState dialog(500, english());
  dialog.loadAccounts({paymentLedger(3, "Cash")});
  for (const PaymentMethod method : {PaymentMethod::bank, PaymentMethod::cheque}) {
    dialog.setMethod(0, method);
    EXPECT_FALSE(dialog.rows()[0].allocation.ledgerId.has_value());
    EXPECT_TRUE(dialog.rowNeedsAccount(0));
    EXPECT_FALSE(dialog.canConfirm(true));
  }
  // Nothing to pay on the row: nothing would be booked, so nothing is asked.
  dialog.setAmountText(0, "0");
  EXPECT_FALSE(dialog.needsAccount());
  dialog.setAmountText(0, "500");

  dialog.addAccount(paymentLedger(12, "Nabil Bank"));
  EXPECT_EQ(dialog.rows()[0].allocation.ledgerId, 12);
  EXPECT_TRUE(dialog.canConfirm(true));
  EXPECT_EQ(dialog.plan().allocations[0].ledgerId, 12);
  // Cash stays a choice the cashier can make, but it is never made for them.
  dialog.setAccount(0, 3);
  EXPECT_TRUE(dialog.canConfirm(true));
}

TEST(PaymentDialogTest, CreditNeedsACustomerAndUnpayableAmountsBlockConfirm) {
  PaymentDialogState dialog = dialogWithRows(1000, {{PaymentMethod::cash, "400"}});
  EXPECT_TRUE(dialog.isCreditBlocked(false));
  EXPECT_FALSE(dialog.canConfirm(false));
  EXPECT_TRUE(dialog.canConfirm(true));
  dialog.setAmountText(0, "999.995");  // 1000.00 in cents: paid in full
  EXPECT_TRUE(dialog.canConfirm(false));
  dialog.setAmountText(0, "999.99");  // a cent is credit too
  EXPECT_TRUE(dialog.isCreditBlocked(false));

  struct Case {
    std::string text;
    bool refused;
    double amount;
  };
  const std::vector<Case> cases = {
      {"-5", true, 0},    {"NaN", true, 0},  {"-Infinity", true, 0},         {"inf", true, 0},
      {"1e400", true, 0}, {"1e3", true, 0},  {"1" + std::string(400, '0'), true, 0},
      {" +1200.50 ", false, 1200.5},         {"", false, 0},                 {"12abc", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    dialog.setAmountText(0, c.text);
    EXPECT_EQ(!dialog.amountRefusal().empty(), c.refused);
    EXPECT_EQ(dialog.canConfirm(true), !c.refused);
    EXPECT_DOUBLE_EQ(dialog.totalPaid(), c.amount);
    EXPECT_EQ(dialog.rows()[0].amountText, c.text);  // the field keeps what was typed
  }
  dialog.setAmountText(0, "-5");
  EXPECT_EQ(dialog.amountRefusal(), "Enter a number that is not negative");
  dialog.setAmountText(0, "NaN");
  EXPECT_EQ(dialog.amountRefusal(), "Enter a finite amount");
  // Every refusal speaks the dialog's language.
  const std::unique_ptr<AppLocalizations> nepali = lookupAppLocalizations("ne");
  PaymentDialogState inNepali(1000, *nepali);
  inNepali.loadAccounts({});
  for (const auto& [typed, refusal] : std::vector<std::pair<std::string, std::string_view>>{
           {"-5", nepali->enterNonNegativeNumber()}, {"1e3", nepali->writePlainDigits()}}) {
    inNepali.setAmountText(0, typed);
    EXPECT_EQ(inNepali.amountRefusal(), refusal) << typed;
  }

  dialog.setAmountText(0, "1000");
  dialog.setProcessing(true);
  EXPECT_FALSE(dialog.canConfirm(true));
}

class FakeProfileStore : public UserProfileStore {
 public:
  std::vector<UserProfile> profiles;
  std::optional<UserProfile> getUserProfile(const std::string& userId) const override {
    for (const UserProfile& p : profiles) {
      if (p.userId == userId) return p;
    }
    return std::nullopt;
  }
  std::optional<UserProfile> getFirstUserProfile() const override {
    return profiles.empty() ? std::nullopt : std::optional<UserProfile>(profiles.front());
  }
  void saveUserProfile(UserProfile&) override {}
  bool isSetupComplete() const override { return true; }
};

TEST(PaymentDialogTest, ReceiptBusinessNameFallsBackInOrder) {
  FakeProfileStore store;
  UserProfile first;
  first.userId = "someone-else";
  first.name = " Hari Shop ";
  UserProfile owner;
  owner.userId = "user-1";
  owner.name = "  ";
  store.profiles = {first, owner};
  AuthUser account;
  account.id = "user-1";
  account.email = " owner@example.com ";
  Organization org;
  org.name = "  Himal Grocery ";

  EXPECT_EQ(receiptBusinessName(org, account, store), "Himal Grocery");
  org.name = " ";
  EXPECT_EQ(receiptBusinessName(org, account, store), "owner@example.com");  // the profile has no name
  store.profiles[1].name = "Sita";
  EXPECT_EQ(receiptBusinessName(org, account, store), "Sita");
  EXPECT_EQ(receiptBusinessName(org, std::nullopt, store), "Hari Shop");  // nobody signed in
  account.email.reset();
  store.profiles[1].name = "";
  EXPECT_EQ(receiptBusinessName(org, account, store), "User");
  store.profiles.clear();
  EXPECT_EQ(receiptBusinessName(org, std::nullopt, store), "User");
}

// The plan reaches the cart as its method and allocations; the cart's own refusals come back.
TEST(PaymentDialogTest, CompletionHandsThePlanToTheCart) {
  testing::StorageFixture fixture;
  ProviderContainer container{{localStorageServiceProvider.overrideWithValue(fixture.servicePtr())}};
  CartNotifier& cart = container.notifier(cartProvider);
  Product rice;
  rice.id = 1;
  rice.name = "Rice";
  rice.unit = "kg";
  rice.sellingPrice = 1000;
  rice.currentStock = 5;
  cart.addProduct(rice, "kg");

  const auto failureOf = [&](const std::optional<std::string>& orgId, const PaymentPlan& plan) {
    try {
      completeSale(cart, orgId, plan);
    } catch (...) {
      return saleFailureText(std::current_exception(), english());
    }
    return std::string();
  };
  const PaymentDialogState dialog =
      dialogWithRows(1000, {{PaymentMethod::cash, "600"}, {PaymentMethod::bank, "399.99"}});
  EXPECT_EQ(failureOf(std::nullopt, dialog.plan()), "Exception: Org ID missing");
  EXPECT_EQ(failureOf(fixture.orgId(), dialog.plan()),
            "Exception: Credit sales require a registered Customer. Please enter a name.");
  const CartState& state = container.read(cartProvider);
  EXPECT_EQ(state.items.size(), 1u);  // a refused sale keeps the cart
  EXPECT_EQ(state.paymentMethod, PaymentMethod::split);
  ASSERT_EQ(state.paymentAllocations.size(), 2u);
  EXPECT_EQ(state.paymentAllocations[1].ledgerId, 7);
  EXPECT_DOUBLE_EQ(state.paymentAllocations[1].amount, 399.99);

  // The buyer the dialog names.
  EXPECT_FALSE(paymentHasCustomer(state));
  cart.setCustomCustomerName(std::string("  "));
  EXPECT_FALSE(paymentHasCustomer(container.read(cartProvider)));
  cart.setCustomCustomerName(std::string("Gita"));
  EXPECT_EQ(paymentCustomerName(container.read(cartProvider)), "Gita");
  EXPECT_TRUE(paymentHasCustomer(container.read(cartProvider)));
}

}  // namespace
}  // namespace quellix
