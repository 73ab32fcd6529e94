/*
 * Drives the voucher list and form as a user would, through tabs, buttons and typed text, and
 * checks the screen, the router and the database. Every test slot builds its own
 * ScreenTestEnvironment, so no voucher or toast carries over to the next. Screens come from
 * env.open() with a route; after a click that navigates, the test opens the new location itself.
 * env.settle() lets an action take effect before its results are read. takeShownToast() also
 * closes the toast it reads, so the next check sees only a newer message.
 */
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedLayout>
#include <QTest>

#include "app/kit/app_toast_host.h"
#include "app/kit/custom_button.h"
#include "app/kit/custom_text_field.h"
#include "app/kit/quell_dialog_overlay.h"
#include "app/kit/quell_pagination.h"
#include "app/kit/quell_search_field.h"
#include "app/kit/tab_selection_controller.h"
#include "app/vouchers/add_voucher_screen.h"
#include "app/vouchers/voucher_list_model.h"
#include "app/vouchers/voucher_list_screen.h"
#include "core/accounting/voucher_providers.h"
#include "core/model/journal_entry.h"
#include "core/model/voucher.h"
#include "core/navigation/app_router.h"
#include "core/storage/local_storage_service.h"
#include "screen_test_environment.h"
#include "voucher_test_support.h"

namespace quellix::app {

namespace {

// Presses the confirm button of the dialog on top.
void confirmTopDialog(QWidget* screen) {
  // Takes the last overlay in child order as the one on top. A failed QVERIFY returns from this
  // helper only: the failure is recorded, but the calling test goes on.
  auto overlays = screen->window()->findChildren<QuellDialogOverlay*>();
  QVERIFY(!overlays.isEmpty());
  auto* confirm = overlays.last()->findChild<QPushButton*>(QStringLiteral("dialogConfirm"));
  QVERIFY(confirm);
  QTest::mouseClick(confirm, Qt::LeftButton);
}

// Stores count receipts dated one day apart from 1 January 2024. Their numbers are not set here
// but follow the order of creation, so i = 0 becomes RCPT-00001. Only even i carry a reference:
// with a count of 41 the first has R-0 and the last R-40.
void seedReceipts(ScreenTestEnvironment& env, int count) {
  env.seed([&env, count](LocalStorageService&, const std::string& orgId) {
    auto service = env.container().read(voucherServiceProvider);
    for (int i = 0; i < count; ++i) {
      Voucher v;
      v.orgId = orgId;
      v.type = VoucherType::receipt;
      v.date = DateTime::local(2024, 1, 1).addDays(i);
      v.amount = 100 + i;
      v.mainLedgerId = env.books().cashLedgerId;
      v.oppositeLedgerId = env.books().rentLedgerId;
      if (i % 2 == 0) v.referenceNumber = "R-" + std::to_string(i);
      service->createVoucher(v);
    }
  });
}

}  // namespace

// The voucher list and form over a seeded shop: a payment recorded and voided, the checks the
// form makes before saving, and a long list paged and searched.
class VoucherScreensTest : public QObject {
  Q_OBJECT

 private slots:
  // Follows one payment from the list to the form, into the database, back to the list and through
  // voiding. The later steps count on it being the only voucher, in row 0 of tab 1.
  void recordsAPaymentAndVoidsIt() {
    ScreenTestEnvironment env;
    auto* list = qobject_cast<VoucherListScreen*>(env.open("/vouchers"));
    QVERIFY(list);
    list->tabs()->animateTo(1);
    env.settle();
    QCOMPARE(list->addButton()->text(), QStringLiteral("Add Payment"));
    QTest::mouseClick(list->addButton(), Qt::LeftButton);
    env.settle();
    QCOMPARE(env.router().currentLocation(), std::string("/vouchers/add?type=payment"));
    // The click only moved the router. Opening exactly that location proves that the route made by
    // the button is enough to give the form its type.
    auto* form = qobject_cast<AddVoucherScreen*>(env.open(env.router().currentLocation()));
    QVERIFY(form);
    QCOMPARE(form->type(), VoucherType::payment);
    QCOMPARE(form->saveButton()->label(), QStringLiteral("Save Record Payment"));

    // Fills a form without saving it. keyClicks adds to the text already in a field, so this suits
    // only a freshly opened form.
    const auto fill = [&env](AddVoucherScreen* f) {
      f->chooseMain(env.books().cashLedgerId);
      f->chooseOpposite(env.books().rentLedgerId);
      QTest::keyClicks(f->amountField()->input(), QStringLiteral("500"));
      QTest::keyClicks(f->referenceField()->input(), QStringLiteral("CHQ-7"));
    };
    fill(form);
    // Screens take the look they are built with: each look gets a form of its own.
    env.forEachLook(*form, QStringLiteral("voucher_form"), [&]() -> QWidget* {
      form = qobject_cast<AddVoucherScreen*>(env.open("/vouchers/add?type=payment"));
      fill(form);
      return form;
    });
    // Taken before the click, because saving leaves the form for /vouchers and the toast is then
    // looked up through the window. By now form points to the last one opened for a look.
    QWidget* window = form->window();
    QTest::mouseClick(form->saveButton(), Qt::LeftButton);
    env.settle();
    QCOMPARE(takeShownToast(window), std::string("Record Payment saved successfully"));
    QCOMPARE(env.router().currentLocation(), std::string("/vouchers"));

    db::Database& db = env.storage().database();
    const auto vouchers = db.collection<Voucher>().filter().orgIdEqualTo(env.orgId()).findAll();
    // One voucher, however many forms were filled for the looks: only the form whose save button
    // was clicked stores anything.
    QCOMPARE(vouchers.size(), size_t(1));
    QCOMPARE(vouchers[0].voucherNumber, std::string("PAY-00001"));
    QCOMPARE(vouchers[0].referenceNumber, std::optional<std::string>("CHQ-7"));
    // Notes that were never typed are stored as no value.
    QVERIFY(!vouchers[0].notes);
    const auto entry = db.collection<JournalEntry>().get(*vouchers[0].journalEntryId);
    QCOMPARE(entry->narration, std::string("Voucher: PAY-00001 (Ref: CHQ-7)"));

    // Back on the list, under the payments tab.
    const auto openPayments = [&env]() {
      auto* shown = qobject_cast<VoucherListScreen*>(env.open("/vouchers"));
      shown->tabs()->animateTo(1);
      env.settle();
      return shown;
    };
    list = openPayments();
    // Bound to the page of the list opened just above. forEachLook puts a newly opened screen in
    // list, so the checks after it call list->tabPage(1) again instead of using this reference.
    const auto& payments = list->tabPage(1);
    QCOMPARE(payments.model->rowCount(), 1);
    QCOMPARE(payments.model->row(0).number, QStringLiteral("PAY-00001"));
    QVERIFY(payments.model->row(0).subtitle.endsWith(QStringLiteral("No notes \nRef: CHQ-7")));
    env.forEachLook(*list, QStringLiteral("voucher_list"), [&]() -> QWidget* {
      list = openPayments();
      return list;
    });

    // Cancelling the confirmation keeps it; confirming voids it.
    list->requestVoid(1, 0);
    env.settle();
    auto overlays = list->window()->findChildren<QuellDialogOverlay*>();
    QVERIFY(!overlays.isEmpty());
    // Ends the dialog directly with the answer false; the second round presses the real confirm
    // button.
    overlays.last()->finish(QVariant(false));
    env.settle();
    QCOMPARE(list->tabPage(1).model->rowCount(), 1);
    list->requestVoid(1, 0);
    env.settle();
    confirmTopDialog(list);
    env.settle();
    QCOMPARE(takeShownToast(list), std::string("Voucher voided successfully"));
    // A voided voucher is not deleted: it keeps its record with isCancelled set, and the journal
    // holds an entry under VOID- plus its number. The list leaves it out, so the tab falls back to
    // its empty page.
    QVERIFY(db.collection<Voucher>().get(vouchers[0].id)->isCancelled);
    QVERIFY(db.collection<JournalEntry>().filter().voucherNumberEqualTo("VOID-PAY-00001").findFirst());
    QCOMPARE(list->tabPage(1).stack->currentWidget(), list->tabPage(1).empty);
    QCOMPARE(list->tabPage(1).emptyTitle->text(), QStringLiteral("No Vouchers Yet"));
  }

  // Goes through the refusals in the order the form makes them: the amount, then both ledgers
  // chosen, then two different ledgers. An unknown type in the route falls back to receipt.
  void theFormChecksBeforeSaving() {
    ScreenTestEnvironment env;
    auto* form = qobject_cast<AddVoucherScreen*>(env.open("/vouchers/add?type=bogus"));
    QVERIFY(form);
    QCOMPARE(form->type(), VoucherType::receipt);
    db::Database& db = env.storage().database();
    // Returns the error under the amount field, or an empty text when the label is hidden. setText
    // replaces the whole amount, so each call is judged by its own value.
    const auto saveWith = [&](const QString& amount) {
      form->amountField()->input()->setText(amount);
      QTest::mouseClick(form->saveButton(), Qt::LeftButton);
      env.settle();
      return form->amountField()->errorLabel()->isVisible() ? form->amountField()->errorLabel()->text() : QString();
    };
    // Only the amount's message shows while it is invalid, before any ledger check.
    QCOMPARE(saveWith({}), QStringLiteral("Required"));
    QCOMPARE(takeShownToast(form), std::string());
    QCOMPARE(saveWith(QStringLiteral("12abc")), QStringLiteral("Invalid number"));
    QCOMPARE(saveWith(QStringLiteral("0")), QStringLiteral("Must be greater than 0"));
    QCOMPARE(saveWith(QStringLiteral("-5")), QStringLiteral("Must be greater than 0"));
    // 250 passes the amount check, so the save gets as far as the ledgers and complains by toast.
    QCOMPARE(saveWith(QStringLiteral("250")), QString());
    QCOMPARE(takeShownToast(form), std::string("Please select both accounts"));

    // The ledgers named exactly "Cash" and "Bank" are offered only on the cash-or-bank side.
    form->chooseMain(env.books().cashLedgerId);
    // Cash is not on offer on this side of a receipt, so the choice has no effect and the save
    // fails as if nothing had been picked.
    form->chooseOpposite(env.books().cashLedgerId);
    QTest::mouseClick(form->saveButton(), Qt::LeftButton);
    env.settle();
    QCOMPARE(takeShownToast(form), std::string("Please select both accounts"));

    // A contra voucher offers cash on both sides, so the same ledger can be chosen twice and needs
    // a check of its own.
    form = qobject_cast<AddVoucherScreen*>(env.open("/vouchers/add?type=contra"));
    form->chooseMain(env.books().cashLedgerId);
    form->chooseOpposite(env.books().cashLedgerId);
    form->amountField()->input()->setText(QStringLiteral("10"));
    QTest::mouseClick(form->saveButton(), Qt::LeftButton);
    env.settle();
    QCOMPARE(takeShownToast(form), std::string("Cannot select the same account for both fields"));
    QCOMPARE(db.collection<Voucher>().count(), int64_t(0));
  }

  void pagesAndSearchesALongList() {
    ScreenTestEnvironment env;
    // 41 receipts make pages of 20, 20 and 1. The newest come first, so page 3 holds only the
    // oldest, RCPT-00001.
    seedReceipts(env, 41);
    auto* list = qobject_cast<VoucherListScreen*>(env.open("/vouchers"));
    QVERIFY(list);
    const auto& receipts = list->tabPage(0);
    QCOMPARE(receipts.model->rowCount(), 20);
    QVERIFY(receipts.pagination->isVisible());
    QCOMPARE(receipts.pagination->showingText(), QStringLiteral("Showing 1 - 20 of 41"));
    QTest::mouseClick(receipts.pagination->pageButton(3), Qt::LeftButton);
    env.settle();
    QCOMPARE(list->state().page(), int64_t(3));
    QCOMPARE(receipts.model->rowCount(), 1);
    QCOMPARE(receipts.model->row(0).number, QStringLiteral("RCPT-00001"));
    QVERIFY(receipts.model->row(0).subtitle.endsWith(QStringLiteral("Ref: R-0")));

    // Typed while page 3 is open: a new search has to start at page 1, or a short result would be
    // looked for past its end.
    QTest::keyClicks(list->searchField()->input(), QStringLiteral("zzz"));
    env.settle();
    QCOMPARE(list->state().page(), int64_t(1));
    QCOMPARE(receipts.emptyTitle->text(), QStringLiteral("No Matches Found"));
    // Selecting first makes the typed text replace the old search. Blanks alone count as no
    // search, so the first 20 rows return.
    list->searchField()->input()->selectAll();
    QTest::keyClicks(list->searchField()->input(), QStringLiteral("   "));
    env.settle();
    QCOMPARE(receipts.model->rowCount(), 20);

    list->searchField()->input()->selectAll();
    // Case is ignored and part of a number is enough. RCPT-00004 stays out, since it has one zero
    // too many before the 4.
    QTest::keyClicks(list->searchField()->input(), QStringLiteral("rcpt-0004"));
    env.settle();
    QCOMPARE(receipts.model->rowCount(), 2);  // RCPT-00040 and RCPT-00041
    list->tabs()->animateTo(1);
    env.settle();
    // Changing tabs drops the search from both the field and the state, which is why the payments
    // tab says it has no vouchers rather than no matches.
    QVERIFY(list->searchField()->input()->text().isEmpty());
    QVERIFY(!list->state().search());
    QCOMPARE(list->tabPage(1).emptyTitle->text(), QStringLiteral("No Vouchers Yet"));
    QTest::mouseClick(list->addButton(), Qt::LeftButton);
    env.settle();
    QCOMPARE(env.router().currentLocation(), std::string("/vouchers/add?type=payment"));
  }
};

}  // namespace quellix::app

// Runs the private slots in the order they are declared. The Q_OBJECT class is defined in this
// .cpp, so its moc output has to be included here as well.
QTEST_MAIN(quellix::app::VoucherScreensTest)
#include "voucher_screens_test.moc"
