/*
 * Checks the message catalogues: which class a locale name leads to, which plural form a count
 * picks, and where a language's texts are translated or kept in English. Catalogues come from
 * lookupAppLocalizations, and the English one is also built directly to compare with. The key
 * tables pair a message's name with a way to call it, so one test can walk them in each language.
 * catalogueFile tells whether a language has been written; where it has not, tests expect English
 * or skip the check. The three sets of keys hold the agreed exceptions and have to change along
 * with the translations.
 */
#include <memory>
#include <set>
#include <string>
#include <typeindex>
#include <vector>

#include <gtest/gtest.h>

#include "core/l10n/app_localizations_bn.h"
#include "core/l10n/app_localizations_delegate.h"
#include "core/l10n/app_localizations_en.h"
#include "core/l10n/app_localizations_es.h"
#include "core/l10n/app_localizations_hi.h"
#include "core/l10n/app_localizations_key_table.h"
#include "core/l10n/app_localizations_ne.h"
#include "core/l10n/catalogue_files.h"
#include "core/l10n/plural_rule.h"
#include "core/util/error.h"

namespace quellix {
namespace {

using l10n_test::kMessageKeys;
using l10n_test::kPlainKeys;
using testing::catalogueFile;

// The languages compared with English, which is itself left out because it is the text they are
// compared to.
const char* const kTranslations[] = {"ne", "hi", "bn", "es"};

TEST(LookupAppLocalizations, ChoosesTheLanguageByItsCodeAlone) {
  struct Case {
    const char* locale;
    // The language code alone: what follows the first separator is dropped, as in es_Latn_MX, and
    // bn-BD shows that the separator may be a hyphen.
    const char* localeName;
    // A type_info cannot be copied; std::type_index wraps one so that it can be stored in a table.
    std::type_index type;
  };
  const Case cases[] = {
      {"en", "en", typeid(AppLocalizationsEn)},     {"en_US", "en", typeid(AppLocalizationsEn)},
      {"ne", "ne", typeid(AppLocalizationsNe)},     {"ne_NP", "ne", typeid(AppLocalizationsNe)},
      {"ne_IN", "ne", typeid(AppLocalizationsNe)},  {"hi_IN", "hi", typeid(AppLocalizationsHi)},
      {"bn-BD", "bn", typeid(AppLocalizationsBn)},  {"es", "es", typeid(AppLocalizationsEs)},
      {"es_419", "es", typeid(AppLocalizationsEs)}, {"es_Latn_MX", "es", typeid(AppLocalizationsEs)},
  };
  for (const auto& c : cases) {
    // Adds the locale to failure messages, since the line number is the same on each pass of the
    // loop.
    SCOPED_TRACE(c.locale);
    EXPECT_TRUE(supportsLocale(c.locale));
    const auto catalogue = lookupAppLocalizations(c.locale);
    // Has to stop the test here, because the lines below dereference the pointer.
    ASSERT_NE(catalogue, nullptr);
    EXPECT_EQ(catalogue->localeName(), c.localeName);
    // Applied to the object, typeid gives its real class. A lookup that returned the wrong class
    // would be caught even where the texts happen to agree.
    EXPECT_EQ(std::type_index(typeid(*catalogue)), c.type);
  }
  // Compares the order as well as the content. The parentheses around the second vector keep the
  // macro from splitting its arguments at the commas.
  EXPECT_EQ(std::vector<std::string_view>(supportedLanguageCodes().begin(), supportedLanguageCodes().end()),
            (std::vector<std::string_view>{"en", "ne", "hi", "es", "bn"}));
  EXPECT_FALSE(shouldReloadLocalizations());
}

TEST(LookupAppLocalizations, RefusesAnyOtherLanguageNamingTheLocale) {
  // Language codes are compared as written: "EN" is not a code of the catalogue.
  for (const std::string locale : {"fr", "fr_FR", "", "EN", "english", "_US", "nep"}) {
    SCOPED_TRACE(locale);
    // The check and the lookup have to agree on what is refused. The empty name and _US have no
    // language code, while "english" and "nep" begin with a known code but are not equal to one.
    EXPECT_FALSE(supportsLocale(locale));
    try {
      lookupAppLocalizations(locale);
      // Records the failure and goes on, so the other locales are still tried.
      ADD_FAILURE() << "no error";
    } catch (const Error& e) {
      const std::string message = e.what();
      const std::string start = "AppLocalizations.delegate failed to load unsupported locale \"" + locale + "\". ";
      // An ASSERT, because the substr below throws when the message is shorter than start.
      ASSERT_EQ(message.substr(0, start.size()), start);
      const std::string rest = message.substr(start.size());
      // The stem matches generate, generated and generation alike, which leaves the rest of the
      // wording free.
      EXPECT_NE(rest.find("generat"), std::string::npos) << rest;
      // A full stop followed by a space would mean a second sentence; the closing one has no space
      // after it and is not found.
      EXPECT_EQ(rest.find(". "), std::string::npos) << "one sentence: " << rest;
      EXPECT_EQ(rest.back(), '.');
    }
  }
}

TEST(PluralRule, SingularForExactlyOneAndForTheLanguagesOneCategory) {
  // Decides which wording the Spanish rows expect: Spanish when the catalogue is written, English
  // when it is not.
  const bool spanishWritten = catalogueFile("es").has_value();
  struct Case {
    const char* locale;
    std::int64_t count;
    bool singular;
  };
  // Hindi and Bengali count 0 as singular; the other three languages do not.
  const Case cases[] = {
      {"en", 1, true}, {"en", 0, false}, {"en", 2, false}, {"en", 3, false}, {"en", 1000000, false},
      {"ne", 1, true}, {"ne", 0, false}, {"ne", 2, false}, {"ne", 3, false}, {"ne", 1000000, false},
      {"hi", 1, true}, {"hi", 0, true},  {"hi", 2, false}, {"hi", 3, false}, {"hi", 1000000, false},
      {"bn", 1, true}, {"bn", 0, true},  {"bn", 2, false}, {"bn", 3, false}, {"bn", 1000000, false},
      {"es", 1, true}, {"es", 0, false}, {"es", 2, false}, {"es", 3, false}, {"es", 1000000, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.locale) + " " + std::to_string(c.count));
    // Checks the rule by itself and then through a real message, so a failure shows whether the
    // rule or the text is at fault.
    EXPECT_EQ(l10n::choosesOneForm(c.locale, c.count), c.singular);
    // c.locale is a const char*, and == on it would compare addresses; the std::string makes it a
    // comparison of characters.
    const bool spanish = std::string(c.locale) == "es" && spanishWritten;
    // Nepali, Hindi and Bengali expect the English wording because this message is in
    // kEnglishExceptInSpanish: ne with 3 gives "3 attempts remaining before lockout". Translating
    // it there means changing both places.
    const std::string expected =
        c.singular ? (spanish ? "1 intento restante antes del bloqueo" : "1 attempt remaining before lockout")
                   : std::to_string(c.count) +
                         (spanish ? " intentos restantes antes del bloqueo" : " attempts remaining before lockout");
    EXPECT_EQ(lookupAppLocalizations(c.locale)->pinAttemptsRemainingBeforeLockout(c.count), expected);
  }
  // Spanish puts a million in "many", which still takes the plural text.
  EXPECT_EQ(l10n::pluralCategory("es", 1000000), "many");
}

TEST(EnglishMessages, InsertTheArgumentsBetweenTheConstantPieces) {
  const AppLocalizationsEn en;
  EXPECT_EQ(en.noProductsMatchingQuery("abc"), "No products found matching \"abc\".");
  // The first argument goes in twice, so three arguments fill four places.
  EXPECT_EQ(en.secondaryUnitSummary("Box", "12", "pcs"), "Secondary unit: Box (1 Box = 12 pcs)");
  EXPECT_EQ(en.lineCountCreated(3, "2024-05-01"), "3 line(s) • 2024-05-01");
  // The unit is passed twice, once for the quantity and once for the price, so the two can differ.
  EXPECT_EQ(en.availableCostSummary("2.5", "kg", "Rs. 1,200.00", "kg"), "Available: 2.5 kg • Cost: Rs. 1,200.00/kg");
  EXPECT_EQ(en.nLeft(0), "0 left");
  EXPECT_EQ(en.nLeft(12), "12 left");
  // Counts are written without grouping; the comma in "Rs. 1,200.00" above was already in the
  // argument.
  EXPECT_EQ(en.nLeft(1234567), "1234567 left");
  EXPECT_EQ(en.payingTo(""), "Paying to: ");
  // Arguments go in as they are, never read as placeholders or escaped.
  EXPECT_EQ(en.payingTo("{partyName} \"A\\B\"\n"), "Paying to: {partyName} \"A\\B\"\n");
  // The underscore is needed because delete is a C++ keyword and cannot name a method.
  EXPECT_EQ(en.delete_(), "Delete");
}

TEST(Catalogue, KeysNepaliLeavesUntranslatedReadInEnglish) {
  EXPECT_EQ(lookupAppLocalizations("ne_NP")->runPayroll(), "Run Payroll");
}

// Keys that Nepali, Hindi and Bengali keep in English; Spanish keeps all but the last three.
const std::set<std::string> kEnglishEverywhere = {"dataSynced",
                                                  "syncWithCloud",
                                                  "upi",
                                                  "sku",
                                                  "addEmployee",
                                                  "addFirstEmployeeToGetStarted",
                                                  "baseMonthlySalary",
                                                  "editEmployee",
                                                  "egEmail",
                                                  "egIncludesPerformanceBonus",
                                                  "egPhoneNumber",
                                                  "egSalesManager",
                                                  "emailOptional",
                                                  "employeeAndPeriod",
                                                  "employees",
                                                  "enterValidNumber",
                                                  "gross",
                                                  "grossSalary",
                                                  "grossText",
                                                  "jobTitleOptional",
                                                  "joined",
                                                  "minusOther",
                                                  "minusTds",
                                                  "netAmountCannotBeNegative",
                                                  "netPayableAmount",
                                                  "noEmployeesYet",
                                                  "noPayrollRunsYet",
                                                  "ofAmount",
                                                  "otherDeductions",
                                                  "paid",
                                                  "paymentAccount",
                                                  "paymentDate",
                                                  "paymentDetails",
                                                  "payrollHistory",
                                                  "payrollProcessedSuccessfully",
                                                  "perMonth",
                                                  "phoneNumberOptional",
                                                  "pleaseSelectEmployee",
                                                  "pleaseSelectPaymentAccount",
                                                  "processPayrollAndRecordEntry",
                                                  "reactivate",
                                                  "runFirstPayrollToSeeHistory",
                                                  "runPayroll",
                                                  "salaryBreakdown",
                                                  "salaryMonth",
                                                  "saveEmployee",
                                                  "selectAnEmployee",
                                                  "selectCashBankAccount",
                                                  "selectEmployee",
                                                  "tdsRate",
                                                  "tdsRateRangeError",
                                                  "tdsWithheld",
                                                  "terminate",
                                                  "terminateContract",
                                                  "terminated",
                                                  "tryDifferentSearchTerm",
                                                  "unknownEmployee",
                                                  "yyyyMm",
                                                  "accountAndOrganization",
                                                  "adminAndOrganizationDetails",
                                                  "appearanceAndLocalization",
                                                  "appSecurity",
                                                  "appSettings",
                                                  "appVersion",
                                                  "backupExportAndReset",
                                                  "businessAndAccounting",
                                                  "currencyTaxAndFiscalYear",
                                                  "financialSettings",
                                                  "generalPreferences",
                                                  "pinLockAndRecovery",
                                                  "privacyPolicy",
                                                  "profileAndBusiness",
                                                  "securityAndData",
                                                  "termsOfService",
                                                  "unitsAndCategories",
                                                  "employeeReactivated",
                                                  "employeeTerminated",
                                                  "terminateContractConfirmText"};
// Once another language translates one of these, the key has to leave this set, and the total of
// 81 checked further down changes with it.
const std::set<std::string> kEnglishExceptInSpanish = {"pinTemporarilyLockedShort", "pinAttemptsRemainingBeforeLockout",
                                                       "pinLockoutTryAgain"};
// Words Spanish writes exactly as English does.
const std::set<std::string> kSpanishSameAsEnglish = {
    "appTitle", "error", "ok", "pin", "subtotal", "total", "cheque", "manual", "stockSkuSummary"};

// Looks in the set shared by the four translations first, then in the one for the language.
// "total" gives true for es and false for ne; "pinLockoutTryAgain" gives false for es and true for
// ne.
bool keepsEnglish(const std::string& code, const std::string& key) {
  if (kEnglishEverywhere.count(key)) return true;
  if (code == "es") return kSpanishSameAsEnglish.count(key) > 0;
  return kEnglishExceptInSpanish.count(key) > 0;
}

TEST(Catalogue, EachLanguageKeepsEnglishExactlyWhereItShould) {
  const AppLocalizationsEn en;
  for (const std::string code : kTranslations) {
    SCOPED_TRACE(code);
    const auto catalogue = lookupAppLocalizations(code);
    const bool written = catalogueFile(code).has_value();
    // Works in both directions. A listed key has to equal the English text, so a new translation
    // fails until the sets are updated; an unlisted one has to differ, so a forgotten translation
    // fails too. A word spelled the same in both languages therefore needs an entry, as "error"
    // has for Spanish. Without a catalogue file just the first half applies.
    auto check = [&](std::string_view key, const std::string& text, const std::string& english) {
      const std::string k(key);
      if (keepsEnglish(code, k)) {
        EXPECT_EQ(text, english) << k << " keeps the English text";
      } else if (written) {
        EXPECT_NE(text, english) << k << " is translated";
      }
    };
    // p.text is a pointer to a member function. The inner parentheses are needed because a call
    // binds tighter than .* does.
    for (const auto& p : kPlainKeys) {
      check(p.key, std::string(((*catalogue).*p.text)()), std::string((en.*p.text)()));
    }
    for (const auto& m : kMessageKeys) {
      // Counts 1 and 4 reach the singular and the plural text, so a message with just one of them
      // translated is noticed.
      for (const std::int64_t count : {1, 4}) check(m.key, m.call(*catalogue, count), m.call(en, count));
    }
  }
  // A misspelt name in the lists above would otherwise check nothing.
  std::set<std::string> keys;
  for (const auto& p : kPlainKeys) keys.insert(std::string(p.key));
  for (const auto& m : kMessageKeys) keys.insert(std::string(m.key));
  // Holds pointers, because an initializer list of the sets themselves would copy them.
  for (const auto* list : {&kEnglishEverywhere, &kEnglishExceptInSpanish, &kSpanishSameAsEnglish}) {
    for (const auto& key : *list) EXPECT_TRUE(keys.count(key)) << key;
  }
  // That is 78 and 3. A set drops duplicates, so a key written twice counts once, and a key lost
  // by accident lowers the sum. kSpanishSameAsEnglish is not part of it.
  EXPECT_EQ(kEnglishEverywhere.size() + kEnglishExceptInSpanish.size(), 81u);
}

TEST(Catalogue, LineBreaksKeepTheirStructureInEveryLanguage) {
  for (const std::string code : {"en", "ne", "hi", "bn", "es"}) {
    SCOPED_TRACE(code);
    const auto catalogue = lookupAppLocalizations(code);
    const std::string thoughts(catalogue->captureQuickThoughts());
    const auto lineBreak = thoughts.find('\n');
    // Guards the search further down: npos + 1 wraps to 0, which would start it at the beginning
    // again.
    ASSERT_NE(lineBreak, std::string::npos);
    EXPECT_GT(lineBreak, 0u);
    EXPECT_LT(lineBreak, thoughts.size() - 1);
    EXPECT_EQ(thoughts.find('\n', lineBreak + 1), std::string::npos);

    // Three paragraphs with a blank line between each.
    const std::string signOut(catalogue->secureSignOutMessage());
    const auto first = signOut.find("\n\n");
    ASSERT_NE(first, std::string::npos);
    // Starts behind the first separator, since a search from first would find the same one again.
    const auto second = signOut.find("\n\n", first + 2);
    ASSERT_NE(second, std::string::npos);
    // Cuts out the text around the two separators, each 2 characters long. For "a\n\nb\n\nc" first
    // is 1 and second is 4, so the middle piece starts at 3 and has length 4 - 1 - 2 = 1.
    for (const std::string& paragraph :
         {signOut.substr(0, first), signOut.substr(first + 2, second - first - 2), signOut.substr(second + 2)}) {
      EXPECT_FALSE(paragraph.empty());
      // Also catches a further blank line or three breaks in a row, since the extra break falls
      // inside one of the pieces.
      EXPECT_EQ(paragraph.find('\n'), std::string::npos) << paragraph;
    }
  }
}

TEST(Catalogue, TranslationsPlaceArgumentsWhereTheirGrammarWants) {
  for (const std::string code : kTranslations) {
    // A language without its catalogue answers in English, whose word order would fail the checks
    // below.
    if (!catalogueFile(code)) continue;
    SCOPED_TRACE(code);
    const auto l = lookupAppLocalizations(code);
    // Nepali, Hindi and Bengali put the object before the verb, so the argument opens the
    // sentence, where English has it last, as in "Paying to: Hari".
    const bool indic = code != "es";
    // With position 0 rfind can match at the start alone, so this tests a prefix without searching
    // the rest of the text.
    auto startsWith = [](const std::string& text, const std::string& start) { return text.rfind(start, 0) == 0; };
    EXPECT_TRUE(startsWith(l->selectedName("Ram"), "Ram")) << l->selectedName("Ram");
    if (indic) {
      EXPECT_TRUE(startsWith(l->createdOn("2024-05-01"), "2024-05-01"));
      EXPECT_TRUE(startsWith(l->enterQuantityFor("Rice"), "Rice"));
      EXPECT_TRUE(startsWith(l->enterUnitCostFor("Rice"), "Rice"));
      EXPECT_TRUE(startsWith(l->payingTo("Hari"), "Hari"));
      EXPECT_TRUE(startsWith(l->noProductsMatchingQuery("abc"), "\"abc\"")) << l->noProductsMatchingQuery("abc");
    }
    const std::string secondary = l->secondaryUnitSummary("Box", "12", "pcs");
    const auto firstBox = secondary.find("Box");
    ASSERT_NE(firstBox, std::string::npos) << secondary;
    // Searches from 3 characters on, the length of "Box", so that the first one is not found
    // again.
    EXPECT_NE(secondary.find("Box", firstBox + 3), std::string::npos) << "the secondary unit twice: " << secondary;
    EXPECT_NE(std::string(l->poweredByQuellixLedger()).find("Quellix Ledger"), std::string::npos);
    // Quantity, unit and item stay together in this order; Spanish puts "de" between unit and
    // item.
    const std::string joined = indic ? "5 kg Rice" : "5 kg de Rice";
    for (const std::string& recorded :
         {l->openingStockRecorded("5", "kg", "Rice"), l->stockEntryRecorded("5", "kg", "Rice"),
          l->quickPurchaseRecorded("5", "kg", "Rice"), l->purchaseReturnRecorded("5", "kg", "Rice"),
          l->salesReturnRecorded("5", "kg", "Rice")}) {
      EXPECT_NE(recorded.find(joined), std::string::npos) << recorded;
    }
  }
}

}  // namespace
}  // namespace quellix
