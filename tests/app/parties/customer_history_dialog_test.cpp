#include <QLabel>
#include <QTest>

#include "app/kit/quell_pagination.h"
#include "app/parties/customer_history_dialog.h"
#include "app/parties/history_row_view.h"
#include "core/model/customer.h"
#include "core/model/invoice.h"
#include "core/model/journal_entry.h"
#include "core/storage/local_storage_service.h"
#include "core/util/clock.h"
#include "party_test_support.h"
#include "screen_test_environment.h"

namespace quellix::app {

namespace {

Customer storedCustomer(ScreenTestEnvironment& env, size_t index) {
  return *env.storage().database().collection<Customer>().get(env.books().customerIds.at(index));
}

// Opens the dialog over a blank page of the environment's window.
CustomerHistoryDialog* openCustomerHistory(ScreenTestEnvironment& env, const Customer& customer) {
  QWidget* page = env.open("/customers");
  env.settle();
  closePartyDialogs(page);
  env.settle();
  CustomerHistoryDialog::open(page, env.context(), customer);
  env.settle();
  return qobject_cast<CustomerHistoryDialog*>(topPartyDialog(page));
}

int historyRowOf(const CustomerHistoryDialog& dialog, const std::string& number) {
  for (size_t i = 0; i < dialog.invoices().size(); ++i) {
    if (dialog.invoices()[i].invoiceNumber == number) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace

// A customer's invoices: badges by status, a void of this month's sale, a second question for a
// sale of last month, and the empty and paged lists.
class CustomerHistoryDialogTest : public QObject {
  Q_OBJECT

 private slots:
  void voidsASaleOfThisMonth() {
    ScreenTestEnvironment env;
    const Invoice sale = seedPartySale(env, env.books().customerIds[0], 0, 2);
    CustomerHistoryDialog* dialog = openCustomerHistory(env, storedCustomer(env, 0));
    QVERIFY(dialog);
    QVERIFY(dialog->contactBlock());  // the seeded customers have phones
    const int row = historyRowOf(*dialog, sale.invoiceNumber);
    QVERIFY(row >= 0);
    QCOMPARE(dialog->model()->row(row).chip, QStringLiteral("PAID"));
    QVERIFY(dialog->model()->row(row).hasMenu);
    partyScreenshots(env, QStringLiteral("customer_history"),
                     [&]() -> QWidget* { return dialog = openCustomerHistory(env, storedCustomer(env, 0)); });

    dialog->requestVoid(row);
    env.settle();
    QVERIFY(pressInTopPartyDialog(dialog, QStringLiteral("dialogConfirm")));
    env.settle();
    QCOMPARE(takePartyToast(dialog), std::string("Invoice voided successfully"));
    const Invoice stored = *env.storage().database().collection<Invoice>().get(sale.id);
    QCOMPARE(stored.status, InvoiceStatus::cancelled);
    const int after = historyRowOf(*dialog, sale.invoiceNumber);
    QCOMPARE(dialog->model()->row(after).chip, QStringLiteral("CANCELLED"));
    QVERIFY(!dialog->model()->row(after).hasMenu);

    // A voided row asks nothing more.
    dialog->requestVoid(after);
    env.settle();
    QVERIFY(!pressInTopPartyDialog(dialog, QStringLiteral("dialogConfirm")));
  }

  void asksAgainForASaleOfLastMonth() {
    ScreenTestEnvironment env;
    const DateTime today = env.clock().now();
    env.clock().set(today.addDays(-40));
    const Invoice old = seedPartySale(env, env.books().customerIds[2], 1, 1);
    env.clock().set(today);
    CustomerHistoryDialog* dialog = openCustomerHistory(env, storedCustomer(env, 2));
    const int row = historyRowOf(*dialog, old.invoiceNumber);
    QVERIFY(row >= 0);

    // Cancel at the second question leaves the invoice alone.
    dialog->requestVoid(row);
    env.settle();
    QVERIFY(pressInTopPartyDialog(dialog, QStringLiteral("dialogConfirm")));
    env.settle();
    QWidget* warning = topPartyDialog(dialog);
    QVERIFY(warning);
    QCOMPARE(warning->objectName(), QStringLiteral("priorPeriodDialog"));
    QVERIFY(warning->findChild<QLabel*>(QStringLiteral("voidDialogMessage"))->text().startsWith(
        QStringLiteral("Invoice #") + QString::fromStdString(old.invoiceNumber)));
    QVERIFY(pressInTopPartyDialog(dialog, QStringLiteral("priorPeriodCancel")));
    env.settle();
    QCOMPARE(env.storage().database().collection<Invoice>().get(old.id)->status, old.status);

    dialog->requestVoid(row);
    env.settle();
    QVERIFY(pressInTopPartyDialog(dialog, QStringLiteral("dialogConfirm")));
    env.settle();
    QVERIFY(pressInTopPartyDialog(dialog, QStringLiteral("priorPeriodProceed")));
    env.settle();
    QCOMPARE(QString::fromStdString(takePartyToast(dialog)), QStringLiteral("Invoice voided (prior period)"));
    QCOMPARE(env.storage().database().collection<Invoice>().get(old.id)->status, InvoiceStatus::cancelled);
    QVERIFY(env.storage().database().collection<JournalEntry>().filter().voucherNumberEqualTo(
        "VOID-INV-" + old.invoiceNumber).findFirst());
  }

  void emptyAndPagedHistories() {
    ScreenTestEnvironment env;
    Customer fresh;
    env.seed([&fresh](LocalStorageService& storage, const std::string& orgId) {
      fresh.orgId = orgId;
      fresh.name = "Nobody Yet";
      fresh.email = "only@mail.example";
      storage.database().write([&] { storage.database().collection<Customer>().put(fresh); });
    });
    CustomerHistoryDialog* dialog = openCustomerHistory(env, fresh);
    QCOMPARE(dialog->shownView(), dialog->emptyView());
    QVERIFY(!dialog->contactBlock());  // an e-mail alone shows no contact block
    QVERIFY(!dialog->pagination()->isVisibleTo(dialog));
    partyScreenshots(env, QStringLiteral("customer_history_empty"),
                     [&]() -> QWidget* { return dialog = openCustomerHistory(env, fresh); });

    for (int i = 0; i < 21; ++i) {
      env.clock().advanceMicroseconds(DateTime::kMicrosPerSecond);
      seedPartySale(env, fresh.id, 0, 1);
    }
    dialog = openCustomerHistory(env, fresh);
    QCOMPARE(dialog->model()->rowCount(), 20);
    QVERIFY(dialog->pagination()->isVisibleTo(dialog));
    QCOMPARE(dialog->pagination()->showingText(), QStringLiteral("Showing 1 - 20 of 21"));
    dialog->setPage(2);
    env.settle();
    QCOMPARE(dialog->model()->rowCount(), 1);
  }
};

}  // namespace quellix::app

QTEST_MAIN(quellix::app::CustomerHistoryDialogTest)
#include "customer_history_dialog_test.moc"
