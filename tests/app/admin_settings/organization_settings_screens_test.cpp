#include <QCheckBox>
#include <QLabel>
#include <QPixmap>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "admin_settings_test_support.h"
#include "app/admin_settings/financial_settings_screen.h"
#include "app/admin_settings/profile_settings_screen.h"
#include "app/admin_settings/tax_settings_section.h"
#include "app/admin_settings/year_end_close_dialog.h"
#include "app/kit/custom_button.h"
#include "app/kit/custom_text_field.h"
#include "app/settings/settings_tile.h"
#include "core/accounting/accounting_providers.h"
#include "core/accounting/accounting_service.h"
#include "core/accounting/reports_service.h"
#include "core/accounting/reports_providers.h"
#include "core/model/journal_entry.h"
#include "core/model/ledger.h"
#include "core/state/provider_container.h"
#include "core/storage/local_storage_service.h"
#include "core/storage/storage_providers.h"

namespace quellix::app {

// Profile, financial and tax settings and the year-end close over the seeded shop.
class OrganizationSettingsScreensTest : public QObject {
  Q_OBJECT

  static void typeInto(QLineEdit* input, const QString& text) {
    input->selectAll();
    QTest::keyClick(input, Qt::Key_Backspace);
    if (!text.isEmpty()) QTest::keyClicks(input, text);
  }

  static Organization storedOrganization(ScreenTestEnvironment& env) { return *env.storage().getOrganization(); }

  // Another page saves a change while this one is open.
  static void renameElsewhere(ScreenTestEnvironment& env, const std::string& name) {
    Organization organization = storedOrganization(env);
    organization.name = name;
    env.storage().saveOrganization(organization);
    env.settle();
  }

 private slots:
  void profileSavesTheBusinessDetailsAndTheLogo() {
    ScreenTestEnvironment env;
    ScriptedAdminHooks hooks;
    auto* screen = qobject_cast<ProfileSettingsScreen*>(env.open("/settings/profile"));
    QVERIFY(screen);
    QCOMPARE(screen->businessNameField()->text(), QString::fromStdString(storedOrganization(env).name));
    env.forEachLook(*screen, QStringLiteral("profile_settings"));
    screen = qobject_cast<ProfileSettingsScreen*>(env.shownScreen());

    typeInto(screen->businessNameField()->input(), QStringLiteral("   "));
    typeInto(screen->adminNameField()->input(), QStringLiteral("Maya Owner"));
    const std::string nameBefore = storedOrganization(env).name;
    screen->saveChanges();
    QCOMPARE(screen->businessNameField()->errorLabel()->text(), QStringLiteral("Business name cannot be empty"));
    QCOMPARE(storedOrganization(env).name, nameBefore);

    // A logo picked from anywhere is copied into the logos folder.
    const std::filesystem::path picture = std::filesystem::temp_directory_path() / "quellix_admin_logo_test.png";
    QPixmap(40, 40).save(QString::fromStdString(picture.string()));
    hooks.openAnswer = QString::fromStdString(picture.string());
    screen->pickLogo();
    QVERIFY(screen->form().editedLogoPath.has_value());
    const std::filesystem::path copy = *screen->form().editedLogoPath;
    QVERIFY(std::filesystem::exists(copy));
    QCOMPARE(copy.parent_path(), env.storage().directories().getCompanyLogosDir(std::string("user-1")));
    QVERIFY(screen->removeLogoButton()->isVisible());

    typeInto(screen->businessNameField()->input(), QStringLiteral("  Himalayan Traders  "));
    typeInto(screen->phoneField()->input(), QString());
    screen->setEstablishmentDate(DateTime::local(2019, 4, 14));
    Organization withTax = storedOrganization(env);
    withTax.taxNumber = "601234567";  // saved meanwhile by the tax card
    env.storage().saveOrganization(withTax);
    screen->saveChanges();
    env.settle();
    Organization saved = storedOrganization(env);
    QCOMPARE(saved.name, std::string("Himalayan Traders"));
    QCOMPARE(saved.phone, std::optional<std::string>());
    QCOMPARE(saved.logoPath, std::optional<std::string>(copy.string()));
    QCOMPARE(saved.establishmentDate.microsecondsSinceEpoch(), DateTime::local(2019, 4, 14).microsecondsSinceEpoch());
    QCOMPARE(saved.taxNumber, std::optional<std::string>("601234567"));
    QCOMPARE(env.storage().getUserProfile("user-1")->name, std::string("Maya Owner"));

    screen->removeLogo();
    screen->saveChanges();
    QCOMPARE(storedOrganization(env).logoPath, std::optional<std::string>());
    QVERIFY2(std::filesystem::exists(copy), "the file stays in the logos folder");
    std::filesystem::remove(picture);
  }

  void financialSavesCurrencyStartAndTaxOnlyAsTheirOwnFields() {
    ScreenTestEnvironment env;
    auto* screen = qobject_cast<FinancialSettingsScreen*>(env.open("/settings/financial"));
    QVERIFY(screen);
    env.forEachLook(*screen, QStringLiteral("financial_settings"));
    screen = qobject_cast<FinancialSettingsScreen*>(env.shownScreen());

    screen->updateCurrency("USD");
    env.settle();
    QCOMPARE(storedOrganization(env).currency, std::string("USD"));
    QCOMPARE(screen->currencyTile()->subtitleLabel()->text(), QStringLiteral("US Dollar ($)"));

    renameElsewhere(env, "Renamed Elsewhere");
    screen->selectMonth(4);
    typeInto(screen->dayField()->input(), QStringLiteral("31"));
    screen->saveSettings();
    QCOMPARE(screen->dayField()->errorLabel()->text(),
             QStringLiteral("The fiscal year cannot start on 31 April: April has 30 days."));
    QCOMPARE(storedOrganization(env).fiscalYearStartMonth, int64_t{1});
    typeInto(screen->dayField()->input(), QStringLiteral("15"));
    screen->saveSettings();
    env.settle();
    Organization saved = storedOrganization(env);
    QCOMPARE(saved.fiscalYearStartMonth, int64_t{4});
    QCOMPARE(saved.fiscalYearStartDay, int64_t{15});
    QCOMPARE(saved.name, std::string("Renamed Elsewhere"));
    QCOMPARE(saved.currency, std::string("USD"));

    TaxSettingsSection* tax = screen->taxSection();
    tax->setTaxEnabled(true);
    typeInto(tax->rateField()->input(), QStringLiteral("13"));
    QCOMPARE(tax->previewTaxLabel()->text(), QStringLiteral("VAT (13%)"));
    QVERIFY(tax->previewTaxAmount()->text().contains(QStringLiteral("130")));
    QVERIFY(tax->previewTotal()->text().contains(QStringLiteral("1,130")));
    tax->chooseLabel("GST");
    typeInto(tax->numberField()->input(), QStringLiteral("  "));
    renameElsewhere(env, "Renamed Again");
    tax->saveTaxSettings();
    saved = storedOrganization(env);
    QVERIFY(saved.enableTax);
    QCOMPARE(saved.defaultTaxRate, std::optional<double>(13));
    QCOMPARE(saved.taxLabel, std::string("GST"));
    QCOMPARE(saved.taxNumber, std::optional<std::string>());
    QCOMPARE(saved.name, std::string("Renamed Again"));
    QCOMPARE(saved.fiscalYearStartMonth, int64_t{4});
    env.forEachLook(*env.open("/settings/financial"), QStringLiteral("financial_settings_tax_on"));
  }

  void yearEndCloseZeroesIncomeAndExpenseAndKeepsTheBalanceSheetBalanced() {
    ScreenTestEnvironment env;
    auto* screen = qobject_cast<FinancialSettingsScreen*>(env.open("/settings/financial"));
    QVERIFY(screen);
    screen->openYearEndClose();
    env.settle();
    QuellDialogOverlay* overlay = topDialog(screen->window());
    QVERIFY(overlay);
    QVERIFY(!overlay->isDismissible());
    auto* dialog = qobject_cast<YearEndCloseDialog*>(overlay->dialog());
    QVERIFY(dialog);
    // The seeded shop's year starts on 1 January: the proposal is the last moment of the year.
    QCOMPARE(dialog->proposal().closingDate, std::optional<DateTime>(DateTime::local(2024, 12, 31, 23, 59, 59, 999)));
    QVERIFY(dialog->proposal().selectedLedger.has_value());
    const Ledger receiving = dialog->proposal().equityLedgers[*dialog->proposal().selectedLedger];
    QCOMPARE(receiving.name, std::string("Retained Earnings"));
    QVERIFY(dialog->executeButton()->isEnabled());
    const auto openClosing = [&env]() -> QWidget* {
      auto* again = qobject_cast<FinancialSettingsScreen*>(env.open("/settings/financial"));
      again->openYearEndClose();
      env.settle();
      return again->window();
    };
    env.forEachLook(*screen->window(), QStringLiteral("year_end_close_dialog"), openClosing);
    screen = qobject_cast<FinancialSettingsScreen*>(env.shownScreen());
    dialog = qobject_cast<YearEndCloseDialog*>(topDialog(screen->window())->dialog());

    dialog->performClose();
    env.settle();
    QVERIFY(answerTopDialog(screen->window(), QVariant(true)));  // "Proceed"
    env.settle();

    const std::string& orgId = env.orgId();
    const auto accounting = env.container().read(accountingServiceProvider);
    for (AccountType type : {AccountType::income, AccountType::expense}) {
      for (const Ledger& ledger : accounting->getLedgersByType(orgId, type)) {
        QVERIFY2(std::abs(ledger.currentBalance) < 0.01, ledger.name.c_str());
      }
    }
    const BalanceSheetData sheet =
        env.container().read(reportsServiceProvider)->getBalanceSheet(orgId, DateTime::local(2024, 12, 31));
    QVERIFY(sheet.isBalanced());
    QVERIFY(std::abs(sheet.incomeExpenseNet) < 0.01);
    bool closingEntry = false;
    for (const JournalEntry& entry : env.storage().database().collection<JournalEntry>().filter().findAll()) {
      closingEntry = closingEntry || entry.voucherNumber == "YEC-2024";
    }
    QVERIFY(closingEntry);
    QVERIFY2(!topDialog(screen->window()), "the dialog closes after the close");

    // A second close of the same year is refused and leaves the dialog open.
    screen->openYearEndClose();
    env.settle();
    dialog = qobject_cast<YearEndCloseDialog*>(topDialog(screen->window())->dialog());
    dialog->performClose();
    env.settle();
    QVERIFY(answerTopDialog(screen->window(), QVariant(true)));
    env.settle();
    QVERIFY(topDialog(screen->window()));
  }
};

}  // namespace quellix::app

QTEST_MAIN(quellix::app::OrganizationSettingsScreensTest)
#include "organization_settings_screens_test.moc"
