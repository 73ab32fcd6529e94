/*
 * Covers the voucher screens from list to form: the texts of each voucher type, the check of a
 * typed amount, the list's search, tab and page state, and the rules that offer ledgers and build
 * the voucher. VoucherListState is the one object here that changes over time, and its test
 * depends on the order of its calls. The other rules are static and give their answer from their
 * arguments. An amount is checked as text first, and the voucher is then built from a number and
 * ledger ids.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/screens/vouchers/voucher_amount.h"
#include "core/screens/vouchers/voucher_form_rules.h"
#include "core/screens/vouchers/voucher_list_state.h"
#include "core/screens/vouchers/voucher_type_texts.h"

namespace quellix {
namespace {

TEST(VoucherTypeTextsTest, EachTypeNamesItsFormAndToast) {
  struct Case {
    VoucherType type;
    int tab;
    std::string title, main, opposite, location, save, saved;
  };
  // The main side is not the same direction in each type: money arrives there for a receipt and a
  // contra, but leaves from there for a payment. The tab number has to map to the type and back
  // again, so a new type needs both directions.
  const std::vector<Case> cases = {
      {VoucherType::receipt, 0, "Record Receipt", "Received Into (Cash/Bank)", "Received From (Customer/Income)",
       "/vouchers/add?type=receipt", "Save Record Receipt", "Record Receipt saved successfully"},
      {VoucherType::payment, 1, "Record Payment", "Paid From (Cash/Bank)", "Paid To (Vendor/Expense)",
       "/vouchers/add?type=payment", "Save Record Payment", "Record Payment saved successfully"},
      {VoucherType::contra, 2, "Contra Voucher", "Transferred To (Cash/Bank)", "Transferred From (Cash/Bank)",
       "/vouchers/add?type=contra", "Save Contra Voucher", "Contra Voucher saved successfully"},
  };
  for (const Case& c : cases) {
    const VoucherTypeTexts texts = VoucherTypeTexts::of(c.type);
    EXPECT_EQ(texts.title, c.title);
    EXPECT_EQ(texts.mainCaption, c.main);
    EXPECT_EQ(texts.oppositeCaption, c.opposite);
    EXPECT_EQ(VoucherTypeTexts::formLocation(c.type), c.location);
    EXPECT_EQ(VoucherTypeTexts::saveButtonLabel(c.type), c.save);
    EXPECT_EQ(VoucherTypeTexts::savedMessage(c.type), c.saved);
    EXPECT_EQ(VoucherTypeTexts::typeOfTab(c.tab), c.type);
    EXPECT_EQ(VoucherTypeTexts::tabOfType(c.type), c.tab);
  }
  // The button uses the bare word "Payment", not the form title "Record Payment".
  EXPECT_EQ(VoucherListState::addButtonLabel("Add", VoucherType::payment), "Add Payment");
}

TEST(VoucherAmountTest, OnlyAFiniteAmountAboveZeroPasses) {
  using P = VoucherAmount::Problem;
  // Text that is no number differs from a number that cannot be posted. "NaN" and "Infinity" in
  // exactly this spelling count as numbers and fail as not positive, while "inf" is no number at
  // all. The test for zero comes after rounding to cents: 0.004 becomes 0.00 and fails, 0.005
  // becomes 0.01 and passes. Thousands separators are not accepted, but blanks around the number
  // are.
  const std::vector<std::pair<std::string, P>> cases = {
      {"", P::required},         {"abc", P::invalidNumber},
      {"12a", P::invalidNumber}, {"1,000", P::invalidNumber},
      {"inf", P::invalidNumber}, {"0", P::notPositive},
      {"-5", P::notPositive},    {"0.000", P::notPositive},
      {"NaN", P::notPositive},   {"Infinity", P::notPositive},
      {"1e999", P::notPositive}, {"500", P::none},
      {" 12.5 ", P::none},       {".5", P::none},
      {"+7", P::none},           {"0.004", P::notPositive},
      {"1e20", P::notPositive},  {"0.005", P::none},
  };
  for (const auto& [text, problem] : cases) {
    // The quotes make an empty text or outer blanks visible when a case fails.
    EXPECT_EQ(VoucherAmount::check(text).problem, problem) << '"' << text << '"';
  }
  EXPECT_DOUBLE_EQ(VoucherAmount::check(" 12.5 ").value, 12.5);
  // The amount the voucher posts: whole cents of the text.
  EXPECT_EQ(VoucherAmount::check("10.005").value, 10.01);
  EXPECT_EQ(VoucherAmount::check("1242.8200000000002").value, 1242.82);
}

TEST(VoucherListStateTest, SearchAndTabsMoveThePage) {
  VoucherListState state;
  state.onPageChosen(3);
  // A new search goes back to page 1, since its result may have no third page. The text is trimmed
  // but keeps its case.
  state.onSearchInput("  CHQ ");
  EXPECT_EQ(state.search(), std::optional<std::string>("CHQ"));
  EXPECT_EQ(state.page(), 1);
  state.onPageChosen(2);
  // Nothing but blanks means no search at all, not a search for an empty text, and this too resets
  // the page.
  state.onSearchInput("   ");
  EXPECT_FALSE(state.search());
  EXPECT_EQ(state.page(), 1);

  state.onSearchInput("rent");
  state.onPageChosen(2);
  // True tells the caller that the tab really changed. The change drops both the search and the
  // page, so the new tab starts with its full list.
  EXPECT_TRUE(state.onTabSettled(1));
  EXPECT_EQ(state.type(), VoucherType::payment);
  EXPECT_EQ(state.page(), 1);
  EXPECT_FALSE(state.search());
  // Settling on the tab that is already current reports no change.
  EXPECT_FALSE(state.onTabSettled(1));

  state.onPageChosen(2);
  // The type comes from the tab passed in, not from the current one: the state is still on
  // payments, yet tab 2 asks for contra vouchers. The page is the state's own.
  const VoucherListQuery query = state.queryOf("org-1", 2);
  EXPECT_EQ(query.orgId, "org-1");
  EXPECT_EQ(query.page, 2);
  EXPECT_EQ(query.pageSize, 20);
  EXPECT_EQ(query.type, VoucherType::contra);

  // With 20 to a page, 41 rows need a third page and 40 fill two exactly. No rows give 0 pages
  // here, so a caller must not take the count to be at least 1.
  EXPECT_EQ(VoucherListState::pageCount(41), 3);
  EXPECT_EQ(VoucherListState::pageCount(40), 2);
  EXPECT_EQ(VoucherListState::pageCount(0), 0);
}

TEST(VoucherListStateTest, RowSubtitleFillsWhatIsMissing) {
  Voucher bare;
  // The blank before the line break belongs to the text and must stay for the comparison to hold.
  EXPECT_EQ(VoucherListState::rowSubtitle("Jun 01, 2024", bare), "Jun 01, 2024 • No notes \nRef: N/A");
  Voucher full;
  full.notes = "Rent for June";
  full.referenceNumber = "CHQ-7";
  EXPECT_EQ(VoucherListState::rowSubtitle("Jun 01, 2024", full), "Jun 01, 2024 • Rent for June \nRef: CHQ-7");
}

Ledger namedLedger(int64_t id, const std::string& name) {
  Ledger ledger;
  ledger.id = id;
  ledger.name = name;
  return ledger;
}

TEST(VoucherFormRulesTest, PickersOfferTheirLedgers) {
  // The lower-case "bank" and "Petty Cash" are there to show that the names are compared whole and
  // with their case.
  const std::vector<Ledger> all = {namedLedger(1, "Cash"), namedLedger(2, "Bank"), namedLedger(3, "Petty Cash"),
                                   namedLedger(4, "Rent"), namedLedger(5, "bank")};
  const std::vector<Ledger> cashBank = {all[0], all[1], all[2]};
  const auto names = [](const std::vector<Ledger>& ledgers) {
    std::vector<std::string> out;
    for (const Ledger& l : ledgers) out.push_back(l.name);
    return out;
  };
  // Receipts and payments leave out just the ledgers named "Cash" and "Bank". "Petty Cash" is
  // still offered although it is in the cash/bank list, so that list does not drive the filter. A
  // contra offers exactly that list.
  EXPECT_EQ(names(VoucherFormRules::oppositeChoices(VoucherType::receipt, all, cashBank)),
            (std::vector<std::string>{"Petty Cash", "Rent", "bank"}));
  EXPECT_EQ(names(VoucherFormRules::oppositeChoices(VoucherType::payment, all, cashBank)),
            (std::vector<std::string>{"Petty Cash", "Rent", "bank"}));
  EXPECT_EQ(names(VoucherFormRules::oppositeChoices(VoucherType::contra, all, cashBank)),
            (std::vector<std::string>{"Cash", "Bank", "Petty Cash"}));
  // The picker's search ignores case and finds the text inside the name.
  EXPECT_TRUE(VoucherFormRules::matches(all[2], "CASH"));
  EXPECT_FALSE(VoucherFormRules::matches(all[3], "cash"));
}

TEST(VoucherFormRulesTest, LedgerChecksAndTheVoucherBuilt) {
  using P = VoucherFormRules::LedgerProblem;
  const Ledger cash = namedLedger(1, "Cash");
  const Ledger rent = namedLedger(4, "Rent");
  EXPECT_EQ(VoucherFormRules::checkLedgers(std::nullopt, rent), P::missing);
  EXPECT_EQ(VoucherFormRules::checkLedgers(cash, std::nullopt), P::missing);
  // The same ledger on both sides is refused, as the voucher would move money from an account to
  // itself.
  EXPECT_EQ(VoucherFormRules::checkLedgers(cash, cash), P::same);
  EXPECT_EQ(VoucherFormRules::checkLedgers(cash, rent), P::none);

  VoucherFormRules::Input input;
  input.orgId = "org-1";
  input.type = VoucherType::payment;
  input.date = DateTime::local(2024, 6, 1, 9, 30);
  input.amount = 500;
  input.mainLedgerId = 1;
  input.oppositeLedgerId = 4;
  // Blank notes are kept as typed, unlike a search text, which is trimmed. The reference number is
  // left out on purpose and has to stay unset in the voucher.
  input.notes = "  ";
  const Voucher v = VoucherFormRules::buildVoucher(input);
  EXPECT_TRUE(v.voucherNumber.empty());
  EXPECT_FALSE(v.referenceNumber);
  EXPECT_EQ(v.notes, std::optional<std::string>("  "));
  EXPECT_EQ(v.date, input.date);
  EXPECT_EQ(v.mainLedgerId, 1);
  EXPECT_EQ(v.oppositeLedgerId, 4);
  EXPECT_FALSE(v.isCancelled);
}

}  // namespace
}  // namespace quellix
