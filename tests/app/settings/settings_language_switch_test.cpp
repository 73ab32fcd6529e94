/*
 * Takes one main window through two live switches, first the language and then the organisation's
 * calendar, and checks that the frame and the shown page follow. Each step acts through the page,
 * the router or a provider, lets the environment settle, and only then reads the labels. The
 * settings page is looked up again after each language choice, while the dashboard must stay the
 * same object across the calendar switch. Pictures are saved only when QUELLIX_SCREENSHOT_DIR is
 * set.
 */
#include <QLabel>
#include <QtTest>

#include "app/dashboard/user_greet.h"
#include "app/settings/general_settings_screen.h"
#include "app/settings/settings_tile.h"
#include "app/shell/animated_sidebar.h"
#include "app/shell/dashboard_shell.h"
#include "app/shell/main_window.h"
#include "app/shell/sidebar_entry_widget.h"
#include "app/shell/top_bar.h"
#include "core/l10n/app_localizations.h"
#include "core/l10n/app_localizations_delegate.h"
#include "core/model/organization.h"
#include "core/navigation/app_router.h"
#include "core/state/provider_container.h"
#include "core/storage/organization_sync_providers.h"
#include "core/storage/storage_providers.h"
#include "settings_test_support.h"

namespace quellix::app {

// The whole window: choosing Nepali in the general settings and switching the organisation to
// Bikram Sambat change the frame and the open page at once, without leaving them.
class SettingsLanguageSwitchTest : public QObject {
  Q_OBJECT

  // The open language chooser is as wide as its longest language name.
  static void checkLanguageNamesFit(QWidget& window, const QString& shot) {
    const QByteArray folder = qgetenv("QUELLIX_SCREENSHOT_DIR");
    // Taken before the width checks, so a name that fails them can still be seen in the picture.
    // The result of the save is ignored: a picture that cannot be written does not fail the test.
    if (!folder.isEmpty()) window.grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/") + shot + QStringLiteral(".png"));
    QStringList shownNames;
    for (QLabel* name : window.findChildren<QLabel*>(QStringLiteral("selectionLabel"))) {
      // The search also returns labels that are not on screen, whose widths say nothing about the
      // open chooser.
      if (!name->isVisible()) continue;
      shownNames << name->text();
      // Compares pixels in the label's own font; an exact fit passes. A failure returns from this
      // helper only, so the calling case still runs on, though it is marked as failed.
      QVERIFY2(name->width() >= name->fontMetrics().horizontalAdvance(name->text()),
               qPrintable(name->text() + QStringLiteral(" in %1 px").arg(name->width())));
    }
    // Keeps the loop from passing for want of labels: with no visible name the list is empty and
    // this fails.
    QVERIFY(shownNames.contains(QString::fromUtf8("Español (Spanish)")));
  }

 private slots:
  void nepaliAndBikramSambatReachEveryOpenScreen() {
    ScreenTestEnvironment env;
    // The window works on the environment's own container, so the provider call further down
    // reaches the widgets shown here.
    MainWindow window(env.container(), env.registry());
    window.start();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    env.router().go("/settings/general");
    env.settle();
    auto* general = qobject_cast<GeneralSettingsScreen*>(window.currentPage());
    QVERIFY(general);
    QCOMPARE(window.shell()->topBar()->titleLabel()->text(), QStringLiteral("General Settings"));

    general->chooseLanguage();
    env.settle();
    checkLanguageNamesFit(window, QStringLiteral("settings_language_chooser_en_light"));
    QVERIFY(settingsChoose(env, general, 1));  // नेपाली (Nepali)
    const std::unique_ptr<AppLocalizations> ne = lookupAppLocalizations("ne");
    // The localized texts come as string views, which need not end in a null, so the length is
    // passed along.
    const auto nepali = [](std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); };
    // The frame and the page speak Nepali at once, and the page is still the one the user is on.
    QCOMPARE(env.router().currentLocation(), std::string("/settings/general"));
    QCOMPARE(window.shell()->topBar()->titleLabel()->text(), nepali(ne->generalSettings()));
    QCOMPARE(window.shell()->sidebar()->entry(0)->label(), nepali(ne->dashboard()));
    general = qobject_cast<GeneralSettingsScreen*>(window.currentPage());
    QVERIFY(general);
    QCOMPARE(general->languageTile()->titleLabel()->text(), nepali(ne->language()));
    QCOMPARE(general->languageTile()->subtitleLabel()->text(), QString::fromUtf8("नेपाली (Nepali)"));
    QCOMPARE(settingsShownToast(&window), nepali(ne->languageChanged("नेपाली (Nepali)")));
    // Chosen again in Nepali, with the Nepali name marked.
    general->chooseLanguage();
    env.settle();
    checkLanguageNamesFit(window, QStringLiteral("settings_language_chooser_ne_light"));
    QVERIFY(settingsChoose(env, general, 1));
    general = qobject_cast<GeneralSettingsScreen*>(window.currentPage());
    QVERIFY(general);
    const QByteArray folder = qgetenv("QUELLIX_SCREENSHOT_DIR");
    if (!folder.isEmpty()) window.grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/settings_general_ne_light.png"));

    // The calendar switch changes the shown dashboard in place.
    env.router().go("/dashboard");
    env.settle();
    // Kept to compare addresses after the switch: an equal pointer shows that the page was updated
    // and not replaced.
    QWidget* dashboard = window.currentPage();
    auto* greet = dashboard->findChild<UserGreet*>();
    QVERIFY(greet);
    const QString adDate = greet->dateLabel()->text();
    const QString adChip = greet->chipLabel()->text();
    // This is a copy; changing its date type alters nothing until the provider call stores it. The
    // check for AD makes sure the step to BS is a real change.
    Organization organization = *env.storage().getOrganization();
    QCOMPARE(organization.dateType, DateType::AD);
    organization.dateType = DateType::BS;
    env.container().read(updateOrganizationProvider)(organization);
    env.settle();
    QCOMPARE(window.currentPage(), dashboard);
    // Only a difference is asked for, not a particular date. The labels are read through the
    // pointer found earlier, so the existing greeting widget itself must have changed.
    QVERIFY(greet->dateLabel()->text() != adDate);
    QVERIFY(greet->chipLabel()->text() != adChip);
    QCOMPARE(window.shell()->sidebar()->entry(0)->label(), nepali(ne->dashboard()));
    if (!folder.isEmpty()) window.grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/settings_dashboard_ne_bs_light.png"));
  }
};

}  // namespace quellix::app

QTEST_MAIN(quellix::app::SettingsLanguageSwitchTest)
#include "settings_language_switch_test.moc"
