#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "app/kit/contact_list_page.h"
#include "app/kit/custom_button.h"
#include "app/kit/custom_text_field.h"
#include "app/kit/quell_empty_state.h"
#include "app/kit/quell_pagination.h"
#include "app/kit/quell_search_field.h"
#include "app/parties/customer_history_dialog.h"
#include "app/parties/customer_screen.h"
#include "app/parties/party_list_view.h"
#include "core/inventory/party_list_providers.h"
#include "core/model/customer.h"
#include "core/model/journal_entry.h"
#include "core/storage/local_storage_service.h"
#include "core/util/scheduler.h"
#include "../kit/kit_screenshot.h"
#include "party_test_support.h"
#include "screen_test_environment.h"

namespace quellix::app {

namespace {

CustomTextField* customerField(QWidget* screen, const char* name) {
  return screen->window()->findChild<CustomTextField*>(QString::fromLatin1(name));
}

int customerRowNamed(const PartyListModel& model, const std::string& name) {
  for (int i = 0; i < model.rowCount(); ++i) {
    if (model.row(i).text.name == name) return i;
  }
  return -1;
}

std::vector<Customer> customersNamed(ScreenTestEnvironment& env, const std::string& name) {
  std::vector<Customer> found;
  for (Customer& c : env.storage().database().collection<Customer>().filter().orgIdEqualTo(env.orgId()).findAll()) {
    if (c.name == name) found.push_back(std::move(c));
  }
  return found;
}

}  // namespace

// The customer list over a seeded shop: rows with what their balances mean, adding and editing
// through the form, a search that goes back to page 1, and the history a row opens.
class CustomerScreenTest : public QObject {
  Q_OBJECT

 private slots:
  void listsCustomersAndAddsOneWithAnAdvance() {
    ScreenTestEnvironment env;
    auto* screen = qobject_cast<CustomerScreen*>(env.open("/customers"));
    QVERIFY(screen);
    env.settle();
    QVERIFY(screen->model());
    QCOMPARE(screen->model()->rowCount(), 3);
    env.forEachLook(*screen, QStringLiteral("customer_list"), [&]() -> QWidget* {
      screen = qobject_cast<CustomerScreen*>(env.open("/customers"));
      env.settle();
      return screen;
    });

    qobject_cast<QPushButton*>(screen->addButton())->click();
    env.settle();
    QWidget* dialog = topPartyDialog(screen);
    QVERIFY(dialog);
    QVERIFY(customerField(screen, "customerOpeningField"));
    // A name of blanks is refused and nothing is written.
    QTest::keyClicks(customerField(screen, "customerNameField")->input(), QStringLiteral("   "));
    QVERIFY(pressInTopPartyDialog(screen, QStringLiteral("customerSave")));
    env.settle();
    QCOMPARE(customerField(screen, "customerNameField")->errorLabel()->text(), QStringLiteral("Name is required"));
    customerField(screen, "customerNameField")->input()->setText(QStringLiteral("  Hari Bahadur "));
    QTest::keyClicks(customerField(screen, "customerPhoneField")->input(), QStringLiteral("   "));
    QTest::keyClicks(customerField(screen, "customerEmailField")->input(), QStringLiteral(" hari@example.com "));
    QTest::keyClicks(customerField(screen, "customerOpeningField")->input(), QStringLiteral("-500"));
    saveKitScreenshot(*dialog, QStringLiteral("customer_form_light"));
    QVERIFY(pressInTopPartyDialog(screen, QStringLiteral("customerSave")));
    env.settle();
    QCOMPARE(QString::fromStdString(takePartyToast(screen)), QStringLiteral("Customer added successfully"));
    QVERIFY(!topPartyDialog(screen));

    const auto stored = customersNamed(env, "Hari Bahadur");
    QCOMPARE(stored.size(), size_t{1});
    QVERIFY(!stored[0].phone);
    QCOMPARE(stored[0].email, std::optional<std::string>("hari@example.com"));
    QCOMPARE(stored[0].openingBalance, -500.0);
    QCOMPARE(stored[0].currentBalance, -500.0);
    QVERIFY(env.storage().database().collection<JournalEntry>().filter().voucherNumberEqualTo(
        "OP-BAL-" + std::to_string(stored[0].id)).findFirst());
    const int row = customerRowNamed(*screen->model(), "Hari Bahadur");
    QVERIFY(row >= 0);
    QCOMPARE(screen->model()->row(row).text.balanceLabel, std::string("You Owe (Adv)"));
    QCOMPARE(screen->model()->row(row).text.tone, BalanceTone::error);
    QCOMPARE(screen->model()->row(row).text.subtitleLines, std::vector<std::string>{"hari@example.com"});
  }

  void editsNameAndContactsButNeverTheBalance() {
    ScreenTestEnvironment env;
    auto* screen = qobject_cast<CustomerScreen*>(env.open("/customers"));
    env.settle();
    const Customer before = *env.storage().database().collection<Customer>().get(env.books().customerIds[0]);
    screen->showAddCustomerDialog(before);
    env.settle();
    QVERIFY(!customerField(screen, "customerOpeningField"));
    QCOMPARE(customerField(screen, "customerNameField")->text(), QString::fromStdString(before.name));
    customerField(screen, "customerNameField")->input()->setText(QStringLiteral("Ramesh K. Shrestha"));
    QVERIFY(pressInTopPartyDialog(screen, QStringLiteral("customerSave")));
    env.settle();
    QCOMPARE(QString::fromStdString(takePartyToast(screen)), QStringLiteral("Customer updated successfully"));
    const Customer after = *env.storage().database().collection<Customer>().get(before.id);
    QCOMPARE(after.name, std::string("Ramesh K. Shrestha"));
    QCOMPARE(after.currentBalance, before.currentBalance);
    QCOMPARE(after.openingBalance, before.openingBalance);
    QVERIFY(customerRowNamed(*screen->model(), "Ramesh K. Shrestha") >= 0);

    // Dismissing the form writes nothing and says nothing.
    screen->showAddCustomerDialog();
    env.settle();
    QVERIFY(pressInTopPartyDialog(screen, QStringLiteral("customerCancel")));
    env.settle();
    QCOMPARE(takePartyToast(screen), std::string());
  }

  void searchGoesBackToTheFirstPageAfterTheDebounce() {
    ScreenTestEnvironment env;
    env.seed([](LocalStorageService& storage, const std::string& orgId) {
      storage.database().write([&] {
        for (int i = 0; i < 31; ++i) {
          Customer c;
          c.orgId = orgId;
          c.name = "Zz Bulk " + std::to_string(100 + i);
          storage.database().collection<Customer>().put(c);
        }
      });
    });
    auto* screen = qobject_cast<CustomerScreen*>(env.open("/customers"));
    env.settle();
    QVERIFY(screen->page()->pagination()->isVisibleTo(screen));
    QCOMPARE(screen->page()->pageCount(), 2);  // 34 customers
    screen->page()->pagination()->nextButton()->click();
    env.settle();
    QCOMPARE(env.container().read(customerPageProvider), int64_t{2});
    QCOMPARE(screen->model()->rowCount(), 4);

    QTest::keyClicks(screen->page()->searchField()->input(), QStringLiteral("sita"));
    QCOMPARE(env.container().read(customerPageProvider), int64_t{1});
    env.scheduler().advance(std::chrono::milliseconds(399));
    env.settle();
    QVERIFY(screen->model()->rowCount() != 1);  // the list still shows the unsearched page
    env.scheduler().advance(std::chrono::milliseconds(1));
    env.settle();
    QCOMPARE(screen->model()->rowCount(), 1);
    QCOMPARE(screen->model()->row(0).text.name, std::string("Sita Gurung"));
    QVERIFY(!screen->page()->pagination()->isVisibleTo(screen));

    QTest::keyClicks(screen->page()->searchField()->input(), QStringLiteral("zzz"));
    env.scheduler().advance(std::chrono::milliseconds(400));
    env.settle();
    auto* empty = qobject_cast<QuellEmptyState*>(screen->page()->body());
    QVERIFY(empty);
    QCOMPARE(empty->titleLabel()->text(), QStringLiteral("No Matches Found"));

    // The search and the page outlast the screen.
    screen = qobject_cast<CustomerScreen*>(env.open("/customers"));
    env.settle();
    QCOMPARE(env.container().read(customerSearchQueryProvider), std::string("sitazzz"));
    QVERIFY(screen->page()->searchField()->input()->text().isEmpty());
  }

  void withoutAnOrganizationNothingIsSaved() {
    ScreenTestEnvironment env(ScreenTestEnvironment::Options{.signedIn = false});
    CustomerScreen screen(env.context());
    screen.resize(1280, 800);
    screen.show();
    env.settle();
    screen.showAddCustomerDialog();
    env.settle();
    customerField(&screen, "customerNameField")->input()->setText(QStringLiteral("Gita"));
    QVERIFY(pressInTopPartyDialog(&screen, QStringLiteral("customerSave")));
    env.settle();
    QCOMPARE(takePartyToast(&screen), std::string("Error: Organization not found"));
    QVERIFY(topPartyDialog(&screen));
  }

  void rowOpensThePurchaseHistory() {
    ScreenTestEnvironment env;
    auto* screen = qobject_cast<CustomerScreen*>(env.open("/customers"));
    env.settle();
    const int row = customerRowNamed(*screen->model(), "Sita Gurung");
    QVERIFY(row >= 0);
    screen->showHistory(row);
    env.settle();
    auto* history = qobject_cast<CustomerHistoryDialog*>(topPartyDialog(screen));
    QVERIFY(history);
    QCOMPARE(history->query().customerId, env.books().customerIds[1]);
  }
};

}  // namespace quellix::app

QTEST_MAIN(quellix::app::CustomerScreenTest)
#include "customer_screen_test.moc"
