/*
 * Checks the rules behind the settings pages: how long a reset stays open, what the fiscal year,
 * tax and profile forms accept and store, and what a year-end close proposes. The forms follow one
 * path: they open on a stored organization, are edited through their fields, and write their own
 * fields back. One test runs that path through real storage to show that a page leaves alone what
 * another page has saved meanwhile.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "core/accounting/fiscal_year_utils.h"
#include "core/screens/admin_settings/fiscal_year_form.h"
#include "core/screens/admin_settings/organization_patch.h"
#include "core/screens/admin_settings/profile_form.h"
#include "core/screens/admin_settings/reset_window.h"
#include "core/screens/admin_settings/tax_settings_form.h"
#include "core/screens/admin_settings/year_end_close_proposal.h"
#include "support/storage_fixture.h"

namespace quellix {
namespace {

TEST(ResetWindowTest, OpenForNinetyWholeDaysFromCreation) {
  const DateTime now = DateTime::local(2025, 6, 1, 12);
  // 89 days and 23 hours have passed. Only whole days count, so 90 - 89 leaves 1 and the window is
  // still open; an hour later it closes.
  const DateTime almost = now.addSeconds(-(int64_t{89} * 86400 + 23 * 3600));
  EXPECT_EQ(ResetWindow::daysRemaining(almost, now), 1);
  EXPECT_TRUE(ResetWindow::isOpen(almost, now));
  EXPECT_EQ(ResetWindow::daysRemaining(now.addDays(-90), now), 0);
  EXPECT_FALSE(ResetWindow::isOpen(now.addDays(-90), now));
  EXPECT_EQ(ResetWindow::daysRemaining(now, now), 90);
  // No creation date gives -1, which a caller can tell from the 0 of a window that has run out.
  // Both count as closed.
  EXPECT_EQ(ResetWindow::daysRemaining(std::nullopt, now), -1);
  EXPECT_FALSE(ResetWindow::isOpen(std::nullopt, now));
}

TEST(ResetWindowTest, TheTypedNameMustMatchExactlyApartFromSurroundingBlanks) {
  EXPECT_TRUE(resetConfirmationMatches("  Himalayan Traders \t", "Himalayan Traders"));
  EXPECT_FALSE(resetConfirmationMatches("himalayan traders", "Himalayan Traders"));
  EXPECT_FALSE(resetConfirmationMatches("Himalayan", "Himalayan Traders"));
  // The stored name is not trimmed: one with a trailing blank can never be typed.
  EXPECT_FALSE(resetConfirmationMatches("Shop ", "Shop "));
}

TEST(FiscalYearFormTest, OpensOnTheStoredStartOrTheFirstOfJanuary) {
  Organization organization;
  // Both values lie just past their ranges, and the form falls back to 1 for each instead of
  // showing them.
  organization.fiscalYearStartMonth = 13;
  organization.fiscalYearStartDay = 32;
  FiscalYearForm outOfRange(organization);
  EXPECT_EQ(outOfRange.selectedMonth(), 1);
  EXPECT_EQ(outOfRange.selectedDay(), 1);
  EXPECT_EQ(outOfRange.dayText(), "1");
  organization.fiscalYearStartMonth = 7;
  organization.fiscalYearStartDay = 16;
  FiscalYearForm stored(organization);
  EXPECT_EQ(stored.selectedMonth(), 7);
  EXPECT_EQ(stored.dayText(), "16");
  // With no organization the day starts empty, not at 1, so the user has to enter it.
  EXPECT_EQ(FiscalYearForm().dayText(), "");
}

TEST(FiscalYearFormTest, RefusesEmptyUnreadableAndImpossibleDays) {
  struct Case {
    int64_t month;
    std::string day;
    std::optional<std::string> error;
  };
  // The checks run in this order: empty, then a whole number from 1 to 31, then the length of the
  // month. No year is known here, so February is given 29 days: 29 passes and 30 does not.
  const std::vector<Case> cases = {
      {1, "", "Required"},
      {1, "32", "Invalid (1\u201331)"},
      {1, "0", "Invalid (1\u201331)"},
      {1, "1x", "Invalid (1\u201331)"},
      {1, "31", std::nullopt},
      {2, "29", std::nullopt},
      {2, "30", "The fiscal year cannot start on 30 February: February has 29 days."},
      {4, "31", "The fiscal year cannot start on 31 April: April has 30 days."},
  };
  for (const Case& c : cases) {
    FiscalYearForm form;
    form.selectMonth(c.month);
    form.editDay(c.day);
    EXPECT_EQ(form.dayError(), c.error) << c.month << "/" << c.day;
  }
  // Letters keep the last whole number as the selected day, but the form will not save.
  FiscalYearForm form;
  form.editDay("15");
  form.editDay("fifteen");
  EXPECT_EQ(form.selectedDay(), 15);
  EXPECT_TRUE(form.dayError().has_value());
}

TEST(TaxSettingsFormTest, TakesTheStoredFieldsAndPreviewsTheTaxOnAThousand) {
  Organization organization;
  organization.enableTax = true;
  organization.defaultTaxRate = 13;
  // This label does not reach the form, which opens on VAT and uses that in the preview too.
  organization.taxLabel = "Imported Label";
  organization.taxNumber = "301234567";
  TaxSettingsForm form(organization);
  EXPECT_EQ(form.rateText, "13.0");
  EXPECT_EQ(form.taxLabel, "VAT");
  EXPECT_EQ(form.previewTaxLabel(), "VAT (13.0%)");
  // The preview works on a fixed 1000: 1000 * 13 / 100 is 130, and the total is 1130.
  EXPECT_DOUBLE_EQ(form.preview().tax, 130);
  EXPECT_DOUBLE_EQ(form.preview().total, 1130);

  form.rateText = "150";
  EXPECT_TRUE(form.rateOutOfRange());
  // Text that is no number is not out of range; it counts as a rate of 0 in the preview.
  form.rateText = "abc";
  EXPECT_FALSE(form.rateOutOfRange());
  EXPECT_DOUBLE_EQ(form.preview().tax, 0);
  form.rateText = "";
  EXPECT_EQ(form.previewTaxLabel(), "VAT (0%)");
}

TEST(TaxSettingsFormTest, SavesItsFourFieldsAsEditedWithBlanksAsNone) {
  Organization organization;
  organization.name = "Kept";
  TaxSettingsForm form(organization);
  form.enableTax = false;
  form.taxLabel = "GST";
  // The range is judged by rateOutOfRange alone, so applyTo stores 150 as it stands.
  form.rateText = "150";
  form.numberText = "   ";
  form.applyTo(organization);
  EXPECT_FALSE(organization.enableTax);
  EXPECT_EQ(organization.taxLabel, "GST");
  EXPECT_EQ(organization.defaultTaxRate, 150);
  EXPECT_EQ(organization.taxNumber, std::nullopt);
  // The 150 stored a moment ago is cleared, not kept, when the text cannot be read as a number.
  form.rateText = "1.2.3";
  form.applyTo(organization);
  EXPECT_EQ(organization.defaultTaxRate, std::nullopt);
  EXPECT_EQ(organization.name, "Kept");
}

TEST(ProfileFormTest, ValidatesBothNamesAndStoresBlanksAsNone) {
  Organization organization;
  organization.name = "Old";
  organization.phone = "01-4000000";
  organization.logoPath = "/logos/a.png";
  ProfileForm form = ProfileForm::of(organization);
  form.businessName = "   ";
  EXPECT_EQ(form.businessNameError(), "Business name cannot be empty");
  // The organization holds no admin name, so this field is still empty after ProfileForm::of.
  EXPECT_EQ(form.adminNameError(), "Name is required");
  form.businessName = "  New Name ";
  form.adminName = " Owner ";
  form.phone = "  ";
  // An empty edited path means that the logo is removed, not that the stored one stays.
  form.editedLogoPath.reset();
  EXPECT_FALSE(form.businessNameError());
  form.applyTo(organization);
  EXPECT_EQ(organization.name, "New Name");
  EXPECT_EQ(organization.phone, std::nullopt);
  EXPECT_EQ(organization.logoPath, std::nullopt);
  UserProfile profile;
  form.ownerAvatar = "";
  // One form feeds two records: this overload writes the owner's name and avatar, the other one
  // the business fields. The empty avatar text is stored as none.
  form.applyTo(profile);
  EXPECT_EQ(profile.name, "Owner");
  EXPECT_EQ(profile.avatarPath, std::nullopt);
}

TEST(ProfileFormTest, ALogoReplacesAnEarlierOneOfTheSameName) {
  testing::TempDir dir;
  const std::filesystem::path logos = dir.path() / "logos";
  const auto writeFile = [](const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    // The unnamed stream closes at once, so the text is on disk before the file is copied.
    std::ofstream(path) << text;
  };
  writeFile(dir.path() / "a" / "logo.png", "first");
  writeFile(dir.path() / "b" / "logo.png", "second");
  // The copy keeps the source's file name, so both logos land on the same path and the second has
  // to overwrite the first. Nothing here creates the logos folder; the copy has to do that.
  const std::filesystem::path first = copyCompanyLogo(dir.path() / "a" / "logo.png", logos);
  const std::filesystem::path second = copyCompanyLogo(dir.path() / "b" / "logo.png", logos);
  EXPECT_EQ(first, second);
  std::ifstream in(second);
  // The extra parentheses around the first argument keep this line from being parsed as a function
  // declaration.
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "second");
  // Choosing the copy itself again keeps it.
  EXPECT_EQ(copyCompanyLogo(second, logos), second);
}

TEST(OrganizationPatchTest, APageSavesOnlyItsOwnFieldsOverWhatIsStoredNow) {
  testing::StorageFixture fixture;
  // The financial page opened with this copy...
  const Organization openedWith = fixture.organization();
  // ...while another page saved a new name and currency.
  Organization elsewhere = fixture.organization();
  elsewhere.name = "Renamed Elsewhere";
  elsewhere.currency = "USD";
  fixture.service().saveOrganization(elsewhere);

  TaxSettingsForm tax(openedWith);
  tax.enableTax = true;
  tax.rateText = "13";
  // The edit is applied to the organization as stored at this moment, not to the older copy the
  // form opened with. Saving openedWith as a whole would bring back the old name and currency.
  saveOrganizationFields(fixture.service(), [&tax](Organization& stored) { tax.applyTo(stored); });

  const Organization stored = fixture.organization();
  EXPECT_EQ(stored.name, "Renamed Elsewhere");
  EXPECT_EQ(stored.currency, "USD");
  EXPECT_TRUE(stored.enableTax);
  EXPECT_EQ(stored.defaultTaxRate, 13);
}

TEST(YearEndCloseProposalTest, ProposesTheFiscalYearEndAndAnEquityLedger) {
  std::vector<Ledger> ledgers(3);
  ledgers[0].name = "Owner Capital";
  ledgers[1].name = "Accumulated NET SURPLUS";
  ledgers[2].name = "Retained Earnings";
  EXPECT_EQ(YearEndCloseProposal::preferredLedger(ledgers), 1u);
  ledgers.erase(ledgers.begin() + 1);
  // The index is the same but the ledger is not: with the surplus ledger erased, Retained Earnings
  // has moved up to 1 and is still preferred to the capital ledger. When that goes too, the first
  // ledger is taken, and an empty list gives none.
  EXPECT_EQ(YearEndCloseProposal::preferredLedger(ledgers), 1u);
  ledgers.pop_back();
  EXPECT_EQ(YearEndCloseProposal::preferredLedger(ledgers), 0u);
  EXPECT_EQ(YearEndCloseProposal::preferredLedger({}), std::nullopt);

  Organization organization;
  organization.orgId = "org";
  organization.fiscalYearStartMonth = 7;
  organization.fiscalYearStartDay = 16;
  // The year starts on 16 July, so it ends on the 15th in the last millisecond. 1 March comes
  // before that start and belongs to the year ending in 2025; 20 July comes after it, so its year
  // ends in 2026.
  EXPECT_EQ(FiscalYearUtils::getFiscalYearEnd(DateTime::local(2025, 3, 1), organization),
            DateTime::local(2025, 7, 15, 23, 59, 59, 999));
  EXPECT_EQ(FiscalYearUtils::getFiscalYearEnd(DateTime::local(2025, 7, 20), organization),
            DateTime::local(2026, 7, 15, 23, 59, 59, 999));
}

}  // namespace
}  // namespace quellix
