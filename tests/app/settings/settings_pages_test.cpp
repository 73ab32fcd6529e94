/*
 * Opens the settings screens by their routes, with a new environment for each case, and checks
 * that what is done there reaches the preferences, the providers or the stored organisation.
 * Actions are followed by a settle before their results are read, and pages are reopened where a
 * case needs to see what was kept. The looks helper receives a callback that opens the screen
 * again, so page and editor pointers used after it are fetched anew. The receipt, language and
 * unit cases also read the newest toast.
 */
#include <QLabel>
#include <QLineEdit>
#include <QTimeEdit>
#include <QtTest>

#include "app/kit/custom_button.h"
#include "app/kit/quell_dialog_overlay.h"
#include "app/settings/general_settings_screen.h"
#include "app/settings/inventory_settings_screen.h"
#include "app/settings/reminders_settings_screen.h"
#include "app/settings/settings_chip_list.h"
#include "app/settings/settings_switch.h"
#include "app/settings/settings_tile.h"
#include "app/theme/display_preference_providers.h"
#include "core/inventory/product_category_providers.h"
#include "core/inventory/product_category_service.h"
#include "core/model/organization.h"
#include "core/platform/memory_preferences.h"
#include "core/screens/settings/reminder_settings_providers.h"
#include "core/shell/receipt_settings_notifier.h"
#include "core/state/provider_container.h"
#include "core/storage/local_storage_service.h"
#include "settings_test_support.h"

namespace quellix::app {

// The general, reminder and inventory settings pages over the owner's seeded books.
class SettingsPagesTest : public QObject {
  Q_OBJECT

  static GeneralSettingsScreen* openGeneral(ScreenTestEnvironment& env) {
    // Null when the route shows a screen of another class; the same holds for the two openers
    // below.
    return qobject_cast<GeneralSettingsScreen*>(env.open("/settings/general"));
  }
  static RemindersSettingsScreen* openReminders(ScreenTestEnvironment& env) {
    return qobject_cast<RemindersSettingsScreen*>(env.open("/settings/reminders"));
  }
  static InventorySettingsScreen* openInventory(ScreenTestEnvironment& env) {
    return qobject_cast<InventorySettingsScreen*>(env.open("/settings/inventory"));
  }
  // The time row's text with the narrow no-break space some locale tables put before "AM".
  static QString shownTime(RemindersSettingsScreen* page) {
    return page->timeTile()->subtitleLabel()->text().replace(QChar(0x202F), QLatin1Char(' '));
  }
  static std::vector<std::string> storedUnits(ScreenTestEnvironment& env) {
    // Reads the storage and not the dialog, so it tells saved units from ones merely typed. An
    // organisation must exist, since the result is dereferenced directly.
    return env.storage().getOrganization()->customUnits;
  }
  static void typeAndAdd(ScreenTestEnvironment& env, InventorySettingsScreen* page, const QString& text) {
    // Replaces whatever the field holds, so text left by a refused entry does not run into the
    // next one. Return then submits it.
    page->dialogInput()->setText(text);
    QTest::keyClick(page->dialogInput(), Qt::Key_Return);
    env.settle();
  }

 private slots:
  void darkModeSwitchesAndIsStored() {
    ScreenTestEnvironment env;
    GeneralSettingsScreen* page = openGeneral(env);
    QVERIFY(page);
    QVERIFY(!page->darkModeSwitch()->isChecked());
    page->darkModeSwitch()->click();
    env.settle();
    // The stored text and the live provider are checked separately, as either could change without
    // the other. Reopening the page then shows that a new switch starts from that state.
    QCOMPARE(env.preferences().getString("app_theme_mode"), std::optional<std::string>("dark"));
    QCOMPARE(env.container().read(themeModeProvider), ThemeMode::dark);
    page = openGeneral(env);
    QVERIFY(page->darkModeSwitch()->isChecked());
    page->darkModeTile()->activate();  // a tap on the row: back to light
    env.settle();
    QCOMPARE(env.preferences().getString("app_theme_mode"), std::optional<std::string>("light"));
    page = openGeneral(env);
    env.forEachLook(*page, QStringLiteral("settings_general"), [&] { return openGeneral(env); });
  }

  void receiptSizeIsChosenOnceAndStored() {
    ScreenTestEnvironment env;
    GeneralSettingsScreen* page = openGeneral(env);
    QCOMPARE(page->receiptSizeTile()->subtitleLabel()->text(), QStringLiteral("Thermal 80mm (Standard)"));
    // The current size again: nothing stored, no toast.
    page->chooseReceiptSize();
    env.settle();
    QVERIFY(settingsChoose(env, page, 0));
    // Asks whether the key exists instead of reading its value: writing the default size again
    // would leave a key behind, which a check of the value alone could miss.
    QVERIFY(!env.preferences().contains("receipt_printer_size"));
    QVERIFY(settingsShownToast(page).isEmpty());

    page->chooseReceiptSize();
    env.settle();
    // Row 2 is A4. One choice must show in four places: the preference, the provider, the toast
    // and the tile, the last on the same page without reopening it.
    QVERIFY(settingsChoose(env, page, 2));
    QCOMPARE(env.preferences().getString("receipt_printer_size"), std::optional<std::string>("a4"));
    QCOMPARE(env.container().read(receiptSettingsProvider), ReceiptPrinterSize::a4);
    QCOMPARE(settingsShownToast(page), QStringLiteral("Receipt size updated to A4 (Full Page)"));
    QCOMPARE(page->receiptSizeTile()->subtitleLabel()->text(), QStringLiteral("A4 (Full Page)"));
  }

  void languageIsStoredAndNamedInItsOwnScript() {
    ScreenTestEnvironment env;
    GeneralSettingsScreen* page = openGeneral(env);
    QCOMPARE(page->languageTile()->subtitleLabel()->text(), QStringLiteral("English"));
    page->chooseLanguage();
    env.settle();
    QVERIFY(settingsChoose(env, page, 0));  // English again: nothing happens
    // Checked before the next choice, because the helper returns only the newest toast and a later
    // one would hide this one.
    QVERIFY(settingsShownToast(page).isEmpty());
    page->chooseLanguage();
    env.settle();
    QVERIFY(settingsChoose(env, page, 1));
    // The short code is what gets stored; the readable name appears only on the tile of the
    // reopened page.
    QCOMPARE(env.preferences().getString("app_locale"), std::optional<std::string>("ne"));
    page = openGeneral(env);
    QCOMPARE(page->languageTile()->subtitleLabel()->text(), QString::fromUtf8("नेपाली (Nepali)"));
  }

  void launchAtLoginFollowsTheSystem() {
    ScreenTestEnvironment::Options options;
    // Has to be set before the environment is built, since the constructor takes the options.
    options.autostartRegistered = false;
    ScreenTestEnvironment env(options);
    GeneralSettingsScreen* page = openGeneral(env);
    // Before the program registered itself the system cannot answer: a red mark, and the row
    // does not react.
    QVERIFY(!page->startupSwitch());
    // In this state there is no switch at all, which is different from a switch that is off; the
    // error label is there instead.
    QVERIFY(page->findChild<QLabel*>(QStringLiteral("startupError")));
    QVERIFY(!page->startupTile()->isTappable());

    // Set up first, then invalidate: the provider has already given its answer for the
    // unregistered program, and the reopened page needs one worked out after the registration.
    env.container().read(launchAtStartupProvider)->setup("Quellix Ledger", "/opt/quellix/quellix-ledger");
    env.container().invalidate(startupProvider);
    page = openGeneral(env);
    QVERIFY(page->startupSwitch());
    QVERIFY(!page->startupSwitch()->isChecked());
    page->startupTile()->activate();
    env.settle();
    // The accessor can return null, as it did at the start, so it is checked again before the
    // switch is used.
    QVERIFY(page->startupSwitch());
    QVERIFY(page->startupSwitch()->isChecked());
    QVERIFY(*env.container().read(startupProvider).valueOrNull());
    page->startupSwitch()->click();
    env.settle();
    // The negation applies to the value held inside, so this means loaded and off, not without a
    // value.
    QVERIFY(!*env.container().read(startupProvider).valueOrNull());
  }

  void remindersLoadEditAndSaveInOrder() {
    ScreenTestEnvironment env;
    RemindersSettingsScreen* page = openReminders(env);
    QVERIFY(page);
    QVERIFY(!page->isLoading());
    QVERIFY(page->notificationsSwitch()->isChecked());
    QCOMPARE(shownTime(page), QStringLiteral("9:00 AM"));
    env.forEachLook(*page, QStringLiteral("settings_reminders"), [&] { return openReminders(env); });
    page = qobject_cast<RemindersSettingsScreen*>(env.shownScreen());

    page->pickTime();
    env.settle();
    // Searched from the window, because the dialog need not be a child of the page.
    auto* editor = page->window()->findChild<QTimeEdit*>(QStringLiteral("reminderTimeEditor"));
    QVERIFY(editor);
    // Reopening the page does not bring the time dialog with it, so the callback picks the time
    // again. The dialog it leaves open is the one edited below.
    env.forEachLook(*page->window(), QStringLiteral("settings_reminder_time"), [&]() -> QWidget* {
      RemindersSettingsScreen* shown = openReminders(env);
      shown->pickTime();
      env.settle();
      return shown->window();
    });
    page = qobject_cast<RemindersSettingsScreen*>(env.shownScreen());
    QVERIFY(page);
    editor = page->window()->findChild<QTimeEdit*>(QStringLiteral("reminderTimeEditor"));
    QVERIFY(editor);
    editor->setTime(QTime(18, 30));
    QVERIFY(settingsClick(env, page, QStringLiteral("dialogSave")));
    // The dialog's own save only changes the time shown on the page: 18:30 reads as 6:30 PM, while
    // the preferences still have no hour.
    QCOMPARE(shownTime(page), QStringLiteral("6:30 PM"));
    // Leaving without saving stores nothing; the next opening shows the stored time again.
    QVERIFY(!env.preferences().contains("reminder_hour"));
    page = openReminders(env);
    QCOMPARE(shownTime(page), QStringLiteral("9:00 AM"));

    // Sets hour 18 and minute 30 through the notifier, this time without the dialog. The same two
    // numbers are expected in the preferences after the page's save.
    env.container().notifier(reminderTimeProvider).setState({18, 30});
    env.settle();
    page->notificationsSwitch()->click();
    env.settle();
    QVERIFY(!env.container().read(areNotificationsEnabledProvider));
    // Switched off, the time row ignores taps.
    QVERIFY(!page->timeTile()->isTappable());
    // Called directly, past the tile, to show that the method itself refuses while notifications
    // are off.
    page->pickTime();
    env.settle();
    QVERIFY(!page->window()->findChild<QTimeEdit*>(QStringLiteral("reminderTimeEditor")));
    page->saveButton()->click();
    env.settle();
    // The time is stored even though notifications are off, so switching them off does not lose
    // the chosen hour.
    QCOMPARE(env.preferences().getInt("reminder_hour"), std::optional<int64_t>(18));
    QCOMPARE(env.preferences().getInt("reminder_minute"), std::optional<int64_t>(30));
    QCOMPARE(env.preferences().getBool("notifications_enabled"), std::optional<bool>(false));
    QCOMPARE(settingsShownToast(page), QStringLiteral("Settings saved successfully"));
  }

  void customUnitsAreEditedAsACopyAndSavedOnSave() {
    ScreenTestEnvironment env;
    InventorySettingsScreen* page = openInventory(env);
    QVERIFY(page);
    page->openUnitsDialog();
    env.settle();
    QVERIFY(page->dialog());
    QVERIFY(page->window()->findChild<QLabel*>(QStringLiteral("inventorySettingsEmpty"))->isVisible());
    // Four entries give three chips: the spaces around the first are trimmed, the exact repeat is
    // refused, and the lower-case spelling counts as a unit of its own. The chips keep the order
    // of typing.
    typeAndAdd(env, page, QStringLiteral("  Sack "));
    typeAndAdd(env, page, QStringLiteral("Sack"));
    QCOMPARE(page->dialogInput()->text(), QStringLiteral("Sack"));  // a repeat keeps its text
    typeAndAdd(env, page, QStringLiteral("sack"));
    typeAndAdd(env, page, QStringLiteral("Carton"));
    QCOMPARE(page->dialogChips()->names(), QStringList({"Sack", "sack", "Carton"}));
    // Each reopened dialog starts from the stored list, which is still empty, so the callback
    // types its units again.
    env.forEachLook(*page->window(), QStringLiteral("settings_custom_units"), [&] {
      InventorySettingsScreen* again = openInventory(env);
      again->openUnitsDialog();
      env.settle();
      typeAndAdd(env, again, QStringLiteral("Sack"));
      typeAndAdd(env, again, QStringLiteral("Carton"));
      return again->window();
    });
    page = qobject_cast<InventorySettingsScreen*>(env.shownScreen());

    // Cancel keeps the stored list.
    QVERIFY(settingsClick(env, page, QStringLiteral("dialogCancel")));
    QVERIFY(storedUnits(env).empty());

    page->openUnitsDialog();
    env.settle();
    // After the cancel the list starts empty, so Sack is chip 0 and Pair is chip 1. Removing chip
    // 0 leaves Pair alone to be stored.
    typeAndAdd(env, page, QStringLiteral("Sack"));
    typeAndAdd(env, page, QStringLiteral("Pair"));
    // The cross of the first chip removes it.
    QTest::mouseClick(page->dialogChips()->viewport(), Qt::LeftButton, {}, page->dialogChips()->crossRect(0).center());
    env.settle();
    QVERIFY(settingsClick(env, page, QStringLiteral("dialogSave")));
    // A save that succeeds closes the dialog; the next case covers the one that fails.
    QVERIFY(!page->dialog());
    QCOMPARE(storedUnits(env), std::vector<std::string>{"Pair"});
    QCOMPARE(settingsShownToast(page), QStringLiteral("Custom units saved successfully"));
  }

  void aFailedUnitSaveKeepsTheDialog() {
    ScreenTestEnvironment env;
    InventorySettingsScreen* page = openInventory(env);
    page->openUnitsDialog();
    env.settle();
    typeAndAdd(env, page, QStringLiteral("Crate"));
    // The organisation disappears under the open dialog (another window wiped the books).
    env.storage().database().write([&] { env.storage().database().collection<Organization>().clear(); });
    env.settle();
    page->saveDialog();
    env.settle();
    // The dialog and its chip survive, so the typed unit is not lost. Only the start of the toast
    // is compared, since the rest depends on the error.
    QVERIFY(page->dialog());
    QCOMPARE(page->dialogChips()->names(), QStringList({"Crate"}));
    QVERIFY(settingsShownToast(page).startsWith(QStringLiteral("Error: ")));
  }

  void categoriesChangeAtOnce() {
    ScreenTestEnvironment env;
    InventorySettingsScreen* page = openInventory(env);
    page->openCategoriesDialog();
    env.settle();
    // Counted and not written as a fixed number, so the case does not depend on how many
    // categories the books start with.
    const int before = page->dialogChips()->names().size();
    QVERIFY(before > 0);
    typeAndAdd(env, page, QStringLiteral("Special Tyres"));
    QVERIFY(page->dialogInput()->text().isEmpty());
    QVERIFY(page->dialogChips()->names().contains(QStringLiteral("Special Tyres")));
    // Unlike units, categories that differ only in case count as one, and the repeat also empties
    // the field. Starting from 5 names, for example, the count is 6 after both entries.
    typeAndAdd(env, page, QStringLiteral("special tyres"));
    QCOMPARE(page->dialogChips()->names().size(), before + 1);
    QVERIFY(page->dialogInput()->text().isEmpty());
    // Nothing is typed again here: the new category was stored when it was added, so a reopened
    // dialog already lists it.
    env.forEachLook(*page->window(), QStringLiteral("settings_custom_categories"), [&] {
      InventorySettingsScreen* again = openInventory(env);
      again->openCategoriesDialog();
      env.settle();
      return again->window();
    });
    page = qobject_cast<InventorySettingsScreen*>(env.shownScreen());

    // A deletion stays, also when the dialog is then cancelled.
    const int row = page->dialogChips()->names().indexOf(QStringLiteral("Special Tyres"));
    QVERIFY(row >= 0);
    page->removeFromDialog(row);
    env.settle();
    QVERIFY(!page->dialogChips()->names().contains(QStringLiteral("Special Tyres")));
    QVERIFY(settingsClick(env, page, QStringLiteral("dialogCancel")));
    // The dialog has been cancelled, so the service is asked for the organisation's categories,
    // which shows that the removal was stored.
    const auto active = env.container().read(productCategoryServiceProvider)->getCategories(env.orgId());
    QVERIFY(std::none_of(active.begin(), active.end(),
                         [](const ProductCategory& c) { return c.name == "Special Tyres"; }));
  }
};

}  // namespace quellix::app

// Defines main, so this file builds into a test program of its own.
QTEST_MAIN(quellix::app::SettingsPagesTest)
#include "settings_pages_test.moc"
