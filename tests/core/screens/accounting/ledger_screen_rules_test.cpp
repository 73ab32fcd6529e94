/*
 * Drives the accounting screens' rules directly, with no screen on show: the form for a new
 * ledger, the search and paging of the journal list, the texts of its cards and of the hub's rows,
 * and the account type tabs. The tests on forms and lists build their own object, change it as a
 * user would and read back what it derives. The form needs its groups set before one of them is
 * chosen, and the ledger is built from it last. No state passes from one test to the next.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/screens/accounting/account_type_tabs.h"
#include "core/screens/accounting/journal_list_state.h"
#include "core/screens/accounting/ledger_hub_texts.h"
#include "core/screens/accounting/new_ledger_form.h"

namespace quellix {
namespace {

AccountGroup formGroup(int64_t id, const std::string& name) {
  AccountGroup group;
  group.id = id;
  group.name = name;
  return group;
}

TEST(NewLedgerFormTest, ValidatesNameAndGroup) {
  NewLedgerForm form;
  EXPECT_EQ(form.type(), AccountType::asset);
  EXPECT_EQ(form.nameError(), "Required");
  EXPECT_EQ(form.groupError(), "Required");
  form.name = "  ";  // blanks count as a name
  EXPECT_FALSE(form.nameError());

  form.setGroups({formGroup(4, "Current Assets"), formGroup(5, "Fixed Assets")});
  form.chooseGroup(form.groups()[1]);
  EXPECT_TRUE(form.isValid());
  // A new type's groups let the chosen one go.
  form.setType(AccountType::income);
  // Group 5 was chosen and is not in this list, so the form reports a missing group again. Nothing
  // is checked between setType and setGroups, so the test leaves open which of the two calls drops
  // the choice.
  form.setGroups({formGroup(9, "Income")});
  EXPECT_EQ(form.groupError(), "Required");
}

TEST(NewLedgerFormTest, BuildsTheLedgerFromWhatWasTyped) {
  struct Row {
    std::string opening;
    double stored;
  };
  // Empty and unreadable text both store 0, and a minus sign is kept. 1500.75 has an exact binary
  // form, so comparing doubles with EXPECT_EQ holds.
  const Row rows[] = {{"", 0}, {"abc", 0}, {"-250", -250}, {"1500.75", 1500.75}};
  for (const Row& row : rows) {
    NewLedgerForm form;
    form.name = "  HDFC Bank ";
    form.openingBalance = row.opening;
    form.setGroups({formGroup(4, "Current Assets")});
    form.chooseGroup(form.groups()[0]);
    const Ledger ledger = form.toLedger("org-1");
    EXPECT_EQ(ledger.orgId, "org-1");
    EXPECT_EQ(ledger.name, "HDFC Bank");
    EXPECT_EQ(ledger.groupId, 4);
    EXPECT_EQ(ledger.openingBalance, row.stored) << row.opening;
    // A new ledger has no entries behind it yet, so its current balance has to start at the
    // opening one.
    EXPECT_EQ(ledger.currentBalance, row.stored) << row.opening;
    EXPECT_FALSE(ledger.isSystemLedger);
    EXPECT_EQ(ledger.notes, "");  // empty, not absent
    EXPECT_FALSE(ledger.bankName || ledger.accountNumber || ledger.updatedAt);
  }
  EXPECT_EQ(NewLedgerForm::typeLabel(AccountType::liability), "Liability");
}

TEST(JournalListStateTest, SearchIsTrimmedAndStartsOnPageOne) {
  JournalListState state;
  // Leaving page one first is what makes the reset by submitSearch visible.
  state.setPage(3);
  state.submitSearch("  JE- ");
  EXPECT_EQ(state.search(), "JE-");
  EXPECT_EQ(state.page(), 1);
  state.setPage(2);
  state.submitSearch("   ");
  EXPECT_FALSE(state.search());
  EXPECT_EQ(state.page(), 1);
  EXPECT_EQ(state.params(), (JournalEntryParams{1, 20, std::nullopt}));
}

TEST(JournalListStateTest, PageCountRoundsUpAndKeepsOnePage) {
  // At the 20 a page seen in params, 45 entries need 2.25 pages, so 3. Exactly 40 must not gain an
  // empty third page, and no entries still give one page.
  EXPECT_EQ(JournalListState::pageCount(45), 3);
  EXPECT_EQ(JournalListState::pageCount(40), 2);
  EXPECT_EQ(JournalListState::pageCount(0), 1);
}

TEST(JournalListStateTest, CardShowsTheFirstTwoLines) {
  JournalEntry entry;
  entry.lines = {{1, 50, 0, {}}, {2, 0, 0, {}}, {3, 0, 50, {}}};
  const auto shown = JournalListState::cardLines(entry);
  ASSERT_EQ(shown.size(), 2U);
  EXPECT_EQ(shown[0], (JournalListState::CardLine{1, true, 50}));
  EXPECT_EQ(shown[1], (JournalListState::CardLine{2, false, 0}));  // zeros read as a credit
  EXPECT_EQ(JournalListState::hiddenLineCount(entry), 1U);
  entry.lines.pop_back();
  EXPECT_EQ(JournalListState::hiddenLineCount(entry), 0U);
}

TEST(LedgerHubTextsTest, RowTextsAndLayout) {
  JournalEntry entry;
  entry.id = 42;
  entry.voucherNumber = "JE-1741150000123";
  // Ten minutes before midnight, local time: a conversion to UTC would print the 6th in zones west
  // of Greenwich.
  entry.date = DateTime::local(2025, 3, 5, 23, 50);
  EXPECT_EQ(LedgerHubTexts::recentTitle(entry), "Transaction #42");
  EXPECT_EQ(LedgerHubTexts::recentSubtitle(entry), "2025-3-5 | JE-1741150000123");
  entry.narration = "Rent";
  EXPECT_EQ(LedgerHubTexts::recentTitle(entry), "Rent");

  // The limit itself, 720, still counts as wide enough.
  EXPECT_TRUE(LedgerHubTexts::cardsInOneRow(720));
  EXPECT_FALSE(LedgerHubTexts::cardsInOneRow(719));
}

TEST(AccountTypeTabsTest, TabsInTheirOrder) {
  const auto& tabs = AccountTypeTabs::tabs();
  ASSERT_EQ(tabs.size(), 5U);
  EXPECT_EQ(tabs[3].label, "Income");
  EXPECT_EQ(AccountTypeTabs::typeAt(3), AccountType::income);
  EXPECT_EQ(AccountTypeTabs::typeAt(4), AccountType::expense);
  EXPECT_EQ(AccountTypeTabs::groupImage(AccountType::equity), "assets/ui_icons/equity.png");
  EXPECT_EQ(AccountTypeTabs::ledgerCountText(1), "1 Ledgers");
}

}  // namespace
}  // namespace quellix
