#include <QCheckBox>
#include <QLineEdit>
#include <QTest>

#include "admin_settings_test_support.h"
#include "app/admin_settings/reset_confirmation_dialog.h"
#include "app/admin_settings/reset_organization_screen.h"
#include "app/kit/custom_button.h"
#include "core/accounting/accounting_providers.h"
#include "core/model/employee.h"
#include "core/model/invoice.h"
#include "core/model/ledger.h"
#include "core/navigation/app_router.h"
#include "core/state/provider_container.h"
#include "core/storage/local_storage_service.h"
#include "core/storage/security_controller_providers.h"
#include "core/storage/storage_providers.h"

namespace quellix::app {

// The organisation reset over the seeded shop, with a backend that answers the refresh and the
// reset function: the whole confirmation road, the books left behind, the refusals.
class ResetOrganizationScreenTest : public QObject {
  Q_OBJECT

  static ScreenTestEnvironment::Options withBackend(const std::shared_ptr<ResetFunctionTransport>& transport) {
    ScreenTestEnvironment::Options options;
    options.client = adminSettingsClient(transport);
    return options;
  }

  static void turnPinOn(ScreenTestEnvironment& env) {
    QVERIFY(env.container().read(securityControllerProvider)->setPin("2468", 4, "recovery-hash"));
    env.container().invalidate(isPinEnabledProvider);
    env.settle();
  }

  template <class T>
  static size_t countOf(ScreenTestEnvironment& env) {
    return static_cast<size_t>(env.storage().database().collection<T>().count());
  }

  // Skips the export, goes on without it, and types the confirmation.
  static void confirmEveryStep(ScreenTestEnvironment& env, QWidget* window, const std::string& name) {
    QVERIFY(answerTopDialog(window, QVariant(false)));  // "Export your data first?" -> Skip
    env.settle();
    QVERIFY(answerTopDialog(window, QVariant(true)));  // "No export created" -> Continue Without Export
    env.settle();
    QuellDialogOverlay* overlay = topDialog(window);
    QVERIFY(overlay);
    auto* confirmation = qobject_cast<ResetConfirmationDialog*>(overlay->dialog());
    QVERIFY(confirmation);
    QTest::keyClicks(confirmation->nameInput(), QStringLiteral("  ") + QString::fromStdString(name) + QStringLiteral(" "));
    QVERIFY(!confirmation->resetButton()->isEnabled());
    confirmation->acknowledgement()->setChecked(true);
    QVERIFY(confirmation->resetButton()->isEnabled());
    confirmation->resetButton()->click();
    env.settle();
  }

 private slots:
  void resetsServerThenLocalBooksAndLandsOnTheDashboard() {
    auto transport = std::make_shared<ResetFunctionTransport>();
    ScreenTestEnvironment env(withBackend(transport));
    ScriptedAdminHooks hooks;
    turnPinOn(env);
    QVERIFY(countOf<Invoice>(env) > 0);
    const size_t employees = countOf<Employee>(env);
    QVERIFY(employees > 0);

    auto* screen = qobject_cast<ResetOrganizationScreen*>(env.open("/settings/data-management/reset-organization"));
    QVERIFY(screen);
    QVERIFY(screen->windowStatusText().startsWith(QStringLiteral("Reset window: ")));
    QVERIFY(screen->resetButton()->isEnabled());
    env.forEachLook(*screen, QStringLiteral("reset_organization"));
    screen = qobject_cast<ResetOrganizationScreen*>(env.shownScreen());

    screen->handleReset();
    env.settle();
    QCOMPARE(hooks.pinChecks, 1);
    QuellDialogOverlay* first = topDialog(screen->window());
    QVERIFY(first);
    env.forEachLook(*screen->window(), QStringLiteral("reset_organization_export_question"));
    const std::string name = env.storage().getOrganization()->name;
    QVERIFY(answerTopDialog(screen->window(), QVariant(false)));
    env.settle();
    QVERIFY(answerTopDialog(screen->window(), QVariant(true)));
    env.settle();
    auto* confirmation = qobject_cast<ResetConfirmationDialog*>(topDialog(screen->window())->dialog());
    QVERIFY(confirmation);
    QTest::keyClicks(confirmation->nameInput(), QString::fromStdString(name).toUpper());
    confirmation->acknowledgement()->setChecked(true);
    QVERIFY2(!confirmation->resetButton()->isEnabled(), "another letter case does not match");
    confirmation->nameInput()->clear();
    QTest::keyClicks(confirmation->nameInput(), QStringLiteral(" ") + QString::fromStdString(name) + QStringLiteral(" "));
    QVERIFY(confirmation->resetButton()->isEnabled());
    env.forEachLook(*screen->window(), QStringLiteral("reset_organization_confirmation"));
    confirmation->resetButton()->click();
    env.settle();

    const auto calls = transport->requestsTo("/functions/v1/reset-organization-v4");
    QCOMPARE(calls.size(), size_t{1});
    QVERIFY(calls[0].body.find("\"org_id\":\"" + env.orgId() + "\"") != std::string::npos);
    bool bearer = false;
    for (const auto& [header, value] : calls[0].headers) bearer = bearer || (header == "Authorization" && value == "Bearer fresh-token");
    QVERIFY2(bearer, "the function is called with the refreshed token");

    QCOMPARE(countOf<Invoice>(env), size_t{0});
    QCOMPARE(countOf<Employee>(env), employees);
    const Organization organization = *env.storage().getOrganization();
    QCOMPARE(organization.lastExpenseSequence + organization.lastVoucherSequence + organization.lastReceiptSequence +
                 organization.lastPaymentSequence,
             int64_t{0});
    // Only the default chart: every ledger is a system ledger of the seeded defaults, at zero.
    const auto ledgers = env.storage().database().collection<Ledger>().filter().findAll();
    QVERIFY(!ledgers.empty());
    for (const Ledger& ledger : ledgers) {
      QVERIFY2(ledger.isSystemLedger, ledger.name.c_str());
      QCOMPARE(ledger.currentBalance, 0.0);
    }
    const auto* listed = env.container().read(allLedgersProvider).valueOrNull();
    QVERIFY(listed);
    QCOMPARE(listed->size(), ledgers.size());
    QCOMPARE(env.router().currentLocation(), std::string("/dashboard"));
  }

  void aRefusedServerResetLeavesTheLocalBooks() {
    auto transport = std::make_shared<ResetFunctionTransport>();
    transport->functionStatus = 202;
    transport->functionBody = R"({"error":"Organization is locked"})";
    ScreenTestEnvironment env(withBackend(transport));
    ScriptedAdminHooks hooks;
    turnPinOn(env);
    const size_t invoices = countOf<Invoice>(env);
    auto* screen = qobject_cast<ResetOrganizationScreen*>(env.open("/settings/data-management/reset-organization"));
    QVERIFY(screen);
    screen->handleReset();
    env.settle();
    confirmEveryStep(env, screen->window(), env.storage().getOrganization()->name);
    QCOMPARE(transport->requestsTo("/functions/v1/").size(), size_t{1});
    QCOMPARE(countOf<Invoice>(env), invoices);
    QVERIFY(!screen->isLoading());
    QCOMPARE(env.router().currentLocation(), std::string("/settings/data-management/reset-organization"));

    // A refused PIN stops before any question.
    hooks.pinAnswer = false;
    screen->handleReset();
    env.settle();
    QVERIFY(!topDialog(screen->window()));
  }

  void theWindowClosesAfterNinetyDays() {
    ScreenTestEnvironment env;
    turnPinOn(env);
    Organization organization = *env.storage().getOrganization();
    organization.createdAt = env.clock().now().addDays(-90);
    env.storage().saveOrganization(organization);
    env.settle();
    auto* screen = qobject_cast<ResetOrganizationScreen*>(env.open("/settings/data-management/reset-organization"));
    QVERIFY(screen);
    QCOMPARE(screen->windowStatusText(), QStringLiteral("Reset window expired"));
    QVERIFY(!screen->resetButton()->isEnabled());
    QVERIFY(screen->exportButton()->isEnabled());
    screen->exportButton()->click();
    env.settle();
    QCOMPARE(env.router().currentLocation(), std::string("/settings/data-management/backup"));
  }
};

}  // namespace quellix::app

QTEST_MAIN(quellix::app::ResetOrganizationScreenTest)
#include "reset_organization_screen_test.moc"
