#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "core/formatting/org_money_formatters.h"
#include "core/l10n/app_localizations.h"
#include "core/l10n/app_localizations_delegate.h"
#include "core/screens/parties/customer_history_query.h"
#include "core/screens/parties/customer_history_rules.h"
#include "core/screens/parties/party_form.h"
#include "core/screens/parties/party_invoice_voids.h"
#include "core/screens/parties/party_list_rows.h"
#include "core/screens/parties/vendor_history_rules.h"
#include "core/screens/parties/vendor_payment_form.h"

namespace quellix {
namespace {

const AppLocalizations& englishTexts() {
  static const std::unique_ptr<AppLocalizations> english = lookupAppLocalizations("en");
  return *english;
}

TEST(PartyListRowsTest, BalanceLabelAndToneFollowTheSignAndTheParty) {
  struct Case {
    double balance;
    const char* customerLabel;
    BalanceTone customerTone;
    const char* vendorLabel;
    BalanceTone vendorTone;
  };
  const std::vector<Case> cases = {
      {250, "Owes You", BalanceTone::success, "You Owe", BalanceTone::error},
      {0.01, "Owes You", BalanceTone::success, "You Owe", BalanceTone::error},
      {0, "You Owe (Adv)", BalanceTone::error, "Advance Paid", BalanceTone::success},
      {-500, "You Owe (Adv)", BalanceTone::error, "Advance Paid", BalanceTone::success},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.balance);
    EXPECT_EQ(PartyListRows::customerBalanceLabel(c.balance, englishTexts()), c.customerLabel);
    EXPECT_EQ(PartyListRows::customerBalanceTone(c.balance), c.customerTone);
    EXPECT_EQ(PartyListRows::vendorBalanceLabel(c.balance, englishTexts()), c.vendorLabel);
    EXPECT_EQ(PartyListRows::vendorBalanceTone(c.balance), c.vendorTone);
  }
}

TEST(PartyListRowsTest, SubtitleShowsContactPersonThenPhoneElseEmailElseNoDetails) {
  const OrgMoneyFormatters money("NPR");
  Customer customer;
  customer.name = "Sita";
  customer.contactPerson = "Hari";
  customer.phone = "9800000000";
  customer.email = "sita@example.com";
  customer.currentBalance = -500;
  PartyListRow row = PartyListRows::customerRow(customer, money, englishTexts());
  EXPECT_EQ(row.subtitleLines, (std::vector<std::string>{"Contact: Hari", "9800000000"}));
  EXPECT_EQ(row.balance, money.format(-500));
  EXPECT_EQ(row.balanceLabel, "You Owe (Adv)");

  customer.contactPerson.reset();
  customer.phone.reset();
  EXPECT_EQ(PartyListRows::customerRow(customer, money, englishTexts()).subtitleLines,
            std::vector<std::string>{"sita@example.com"});
  customer.email = "";
  EXPECT_EQ(PartyListRows::customerRow(customer, money, englishTexts()).subtitleLines,
            std::vector<std::string>{"No contact details"});

  Vendor vendor;
  vendor.email = "orders@everest.example";
  vendor.currentBalance = 250;
  row = PartyListRows::vendorRow(vendor, money, englishTexts());
  EXPECT_EQ(row.subtitleLines, std::vector<std::string>{"orders@everest.example"});
  EXPECT_EQ(row.balanceLabel, "You Owe");
  EXPECT_EQ(row.tone, BalanceTone::error);
}

TEST(PartyFormTest, NewPartiesAreTrimmedAndCarryTheOpeningBalanceTwice) {
  EXPECT_EQ(PartyForm::nameError("   "), std::optional<std::string>("Name is required"));
  EXPECT_EQ(PartyForm::nameError(""), std::optional<std::string>("Name is required"));
  EXPECT_FALSE(PartyForm::nameError(" Ram "));

  const Customer customer = PartyForm::newCustomer("org-1", {"  Ram Thapa ", " 98 ", "   ", "", "-500"});
  EXPECT_EQ(customer.orgId, "org-1");
  EXPECT_EQ(customer.name, "Ram Thapa");
  EXPECT_EQ(customer.phone, std::optional<std::string>("98"));
  EXPECT_FALSE(customer.email);
  EXPECT_FALSE(customer.address);
  EXPECT_DOUBLE_EQ(customer.openingBalance, -500);
  EXPECT_DOUBLE_EQ(customer.currentBalance, -500);
  EXPECT_TRUE(customer.isActive);
  EXPECT_FALSE(customer.ledgerId);

  const Vendor vendor = PartyForm::newVendor("org-1", {"Everest", "", "a@b.c", "Thamel", " 1200.5 "});
  EXPECT_EQ(vendor.email, std::optional<std::string>("a@b.c"));
  EXPECT_EQ(vendor.address, std::optional<std::string>("Thamel"));
  EXPECT_DOUBLE_EQ(vendor.openingBalance, 1200.5);
  EXPECT_DOUBLE_EQ(vendor.currentBalance, 1200.5);
}

TEST(PartyFormTest, OpeningBalanceIsWholeCentsOfTheWholeTextOrZero) {
  struct Case {
    const char* text;
    double value;
  };
  const std::vector<Case> cases = {
      {"", 0},           {"abc", 0},
      {"12abc", 0},      {"1e999", 0},
      {"nan", 0},        {"inf", 0},
      {"+25", 25},       {" .5 ", 0.5},
      {"-500", -500},    {"++1", 0},
      {"75.005", 75.01}, {"1e20", 0},
      {"-0.004", 0},     {"1242.8200000000002", 1242.82},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const double opening = PartyForm::openingBalance(c.text);
    EXPECT_EQ(opening, c.value);
    EXPECT_FALSE(std::signbit(opening) && opening == 0);  // no negative zero
  }
}

TEST(PartyFormTest, EditingChangesOnlyNameAndContactDetails) {
  Vendor vendor;
  vendor.id = 7;
  vendor.name = "Old";
  vendor.phone = "1";
  vendor.openingBalance = 300;
  vendor.currentBalance = 120;
  vendor.ledgerId = 9;
  PartyForm::applyEdits(vendor, {" New ", " ", "n@x.y", "", "999"});
  EXPECT_EQ(vendor.name, "New");
  EXPECT_FALSE(vendor.phone);
  EXPECT_EQ(vendor.email, std::optional<std::string>("n@x.y"));
  EXPECT_DOUBLE_EQ(vendor.openingBalance, 300);
  EXPECT_DOUBLE_EQ(vendor.currentBalance, 120);
  EXPECT_EQ(vendor.ledgerId, std::optional<int64_t>(9));
}

TEST(CustomerHistoryRulesTest, StatusBadgesPagesAndContactBlock) {
  EXPECT_EQ(CustomerHistoryRules::statusText(InvoiceStatus::partiallyPaid), "PARTIALLYPAID");
  EXPECT_EQ(CustomerHistoryRules::statusTone(InvoiceStatus::partiallyPaid), CustomerHistoryRules::StatusTone::warning);
  EXPECT_EQ(CustomerHistoryRules::statusText(InvoiceStatus::cancelled), "CANCELLED");
  EXPECT_EQ(CustomerHistoryRules::statusTone(InvoiceStatus::cancelled), CustomerHistoryRules::StatusTone::hint);
  EXPECT_EQ(CustomerHistoryRules::statusTone(InvoiceStatus::confirmed), CustomerHistoryRules::StatusTone::primary);
  EXPECT_FALSE(CustomerHistoryRules::offersVoid(InvoiceStatus::cancelled));
  EXPECT_TRUE(CustomerHistoryRules::offersVoid(InvoiceStatus::paid));

  EXPECT_EQ(CustomerHistoryRules::pageCount(0), 1);
  EXPECT_EQ(CustomerHistoryRules::pageCount(20), 1);
  EXPECT_EQ(CustomerHistoryRules::pageCount(21), 2);

  Customer customer;
  customer.email = "only@mail";
  EXPECT_FALSE(CustomerHistoryRules::showsContactBlock(customer));
  customer.phone = "98";
  EXPECT_TRUE(CustomerHistoryRules::showsContactBlock(customer));

  // The page size takes no part in a key's equality.
  EXPECT_EQ((CustomerHistoryQuery{5, 2, 20}), (CustomerHistoryQuery{5, 2, 50}));
  EXPECT_NE((CustomerHistoryQuery{5, 2, 20}), (CustomerHistoryQuery{5, 3, 20}));
}

JournalEntry vendorEntry(const std::string& number, int64_t vendorLedger, double debit, double credit) {
  JournalEntry entry;
  entry.voucherNumber = number;
  JournalLine other;
  other.ledgerId = 1;
  other.debit = credit;
  other.credit = debit;
  JournalLine line;
  line.ledgerId = vendorLedger;
  line.debit = debit;
  line.credit = credit;
  entry.lines = {other, line};
  return entry;
}

TEST(VendorHistoryRulesTest, ClassifiesEntriesAndStrikesVoidsOnTheSamePage) {
  const std::vector<JournalEntry> page = {
      vendorEntry("VOID-PUR-PUR-0001", 42, 500, 0), vendorEntry("PUR-PUR-0001", 42, 0, 500),
      vendorEntry("PAY-00001", 42, 200, 0),         vendorEntry("OP-BAL-V-3", 42, 0, 300),
      vendorEntry("PUR-1718000000000", 42, 0, 80),
  };
  const std::vector<VendorHistoryRow> rows = VendorHistoryRules::rows(page, 42);
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[0].kind, VendorHistoryRow::Kind::voidEntry);
  EXPECT_FALSE(rows[0].isVoided);
  EXPECT_FALSE(rows[0].offersVoid);
  EXPECT_DOUBLE_EQ(rows[0].amount, 500);
  EXPECT_EQ(rows[1].kind, VendorHistoryRow::Kind::purchase);
  EXPECT_TRUE(rows[1].isVoided);
  EXPECT_FALSE(rows[1].offersVoid);
  EXPECT_EQ(rows[2].kind, VendorHistoryRow::Kind::payment);
  EXPECT_DOUBLE_EQ(rows[2].amount, 200);
  EXPECT_EQ(rows[3].kind, VendorHistoryRow::Kind::purchase);  // an opening balance credits the vendor
  EXPECT_FALSE(rows[3].offersVoid);
  EXPECT_TRUE(rows[4].offersVoid);

  // Without its void on the page, the purchase keeps its menu.
  const auto alone = VendorHistoryRules::rows({page[1]}, 42);
  EXPECT_FALSE(alone[0].isVoided);
  EXPECT_TRUE(alone[0].offersVoid);
  // No line on the vendor's ledger: the first line decides (it debits here, so a payment).
  const auto foreign = VendorHistoryRules::rows({page[1]}, 99);
  EXPECT_EQ(foreign[0].kind, VendorHistoryRow::Kind::payment);
  EXPECT_DOUBLE_EQ(foreign[0].amount, 500);
}

TEST(VendorHistoryRulesTest, TextsOfTheVoidAndArchiveDialogs) {
  EXPECT_EQ(PartyInvoiceVoids::invoiceNumberOfVoucher("PUR-PUR-0001"), "PUR-0001");
  EXPECT_EQ(PartyInvoiceVoids::invoiceNumberOfVoucher("PUR-1718000000000"), "1718000000000");
  EXPECT_EQ(VendorHistoryRules::unitsText(10), "10.00 units");
  EXPECT_EQ(VendorHistoryRules::unitsText(4), "4.00 units");
  EXPECT_EQ(VendorHistoryRules::unitsText(10 - 4), "6.00 units");
  EXPECT_EQ(VendorHistoryRules::pageCount(0), 1);
  EXPECT_EQ(VendorHistoryRules::pageCount(41), 3);

  EXPECT_FALSE(VendorHistoryRules::deleteRefusal(0, "Rs 0.00"));
  EXPECT_EQ(VendorHistoryRules::deleteRefusal(0.004, "Rs 0.00"),
            std::optional<std::string>(
                "This vendor has a non-zero balance of Rs 0.00. Please settle the balance before deleting."));
  EXPECT_EQ(VendorHistoryRules::moneyFormat("JPY").decimalDigits(), 2);
}

TEST(VendorPaymentFormTest, AmountMustBeAFiniteNumberAboveZero) {
  struct Case {
    const char* text;
    std::optional<std::string> error;
  };
  const std::vector<Case> cases = {{"", "Required"},
                                   {"15a0", "Invalid"},
                                   {"1e999", "Invalid"},
                                   {"0", "Enter valid amount"},
                                   {"-20", "Enter valid amount"},
                                   {"0.004", "Enter valid amount"},  // no cent to pay
                                   {"1e20", "Enter valid amount"},   // beyond what cents can count
                                   {"0.005", std::nullopt},
                                   {"1500", std::nullopt},
                                   {" 12.5 ", std::nullopt}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(VendorPaymentForm::amountError(c.text, englishTexts()), c.error);
  }
  EXPECT_EQ(VendorPaymentForm::amount("1500"), std::optional<double>(1500));
  EXPECT_EQ(VendorPaymentForm::amount("10.005"), std::optional<double>(10.01));
  EXPECT_FALSE(VendorPaymentForm::amount("0"));
  EXPECT_FALSE(VendorPaymentForm::amount("0.004"));
}

TEST(VendorPaymentFormTest, PrefersACashLedgerAndWritesTheGregorianDay) {
  Ledger bank;
  bank.name = "Bank Account";
  Ledger cash;
  cash.name = "Cash";
  Ledger petty;
  petty.name = "Petty CASH box";
  EXPECT_EQ(VendorPaymentForm::defaultLedgerIndex({bank, cash}), std::optional<size_t>(1));
  EXPECT_EQ(VendorPaymentForm::defaultLedgerIndex({bank, petty}), std::optional<size_t>(1));
  EXPECT_EQ(VendorPaymentForm::defaultLedgerIndex({bank}), std::optional<size_t>(0));
  EXPECT_FALSE(VendorPaymentForm::defaultLedgerIndex({}));

  EXPECT_EQ(VendorPaymentForm::dateText(DateTime::local(2000, 1, 1, 23, 59)), "2000-01-01");
  EXPECT_EQ(VendorPaymentForm::dateText(DateTime::local(2026, 3, 5)), "2026-03-05");
  EXPECT_EQ(VendorPaymentForm::notes("   "), std::optional<std::string>("   "));
  EXPECT_FALSE(VendorPaymentForm::notes(""));
}

}  // namespace
}  // namespace quellix
