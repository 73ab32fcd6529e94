/*
 * Sells from the seeded shop and follows one amount through the cart, the payment dialog, the
 * stored invoice and journal, the receipt on screen and the saved PDF. The helpers act as a user
 * would: they tap products, open the payment, type amounts and pick from dropdowns, with settle()
 * letting each step take effect. Invoices are found again by the test clock's milliseconds, so the
 * clock must stand still between confirming and looking up. Where a look or language changes,
 * screens are opened anew and older pointers to them are given up. The last test skips the sale
 * and hands the receipt screen a hand-made invoice.
 */
#include <QApplication>
#include <QImage>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPrintDialog>
#include <QPointer>
#include <QProcess>
#include <QScrollArea>
#include <QStandardPaths>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <memory>

#include "app/kit/app_toast.h"
#include "app/kit/quell_card.h"
#include "app/kit/quell_dialog_overlay.h"
#include "app/kit/quell_dropdown.h"
#include "app/pos/batch_selector_dialog.h"
#include "app/pos/cart_pane.h"
#include "app/pos/payment_dialog.h"
#include "app/pos/pos_screen.h"
#include "app/pos/product_grid_model.h"
#include "app/pos/product_view.h"
#include "app/receipts/receipt_preview_screen.h"
#include "core/inventory/cart/cart_providers.h"
#include "core/formatting/money_format.h"
#include "core/formatting/org_date_formatters.h"
#include "core/l10n/app_localizations.h"
#include "core/model/invoice.h"
#include "core/model/organization.h"
#include "core/model/journal_entry.h"
#include "core/model/product.h"
#include "core/screens/pos/pos_money.h"
#include "core/state/provider_container.h"
#include "core/storage/local_storage_service.h"
#include "core/storage/storage_providers.h"
#include "core/util/clock.h"
#include "support/screen_test_environment.h"

namespace quellix::app {

// A sale from the point of sale through the payment dialog to the saved receipt, on the seeded
// shop: what the dialog shows, what the books record and what the PDF says must agree.
class PaymentFlowTest : public QObject {
  Q_OBJECT

  std::unique_ptr<ScreenTestEnvironment> env_;
  // Shared by the tests of this class for the saved PDF and the logo image; the folder is deleted
  // along with the test object.
  QTemporaryDir dir_;

  // Reads the provider on every call, so a check made after a step sees the cart as that step left
  // it.
  const CartState& cart() { return env_->container().read(cartProvider); }
  // Gives null when the page that opened is not a POSScreen.
  POSScreen* openPos() { return qobject_cast<POSScreen*>(env_->open("/pos")); }

  // Finds the first product with exactly this name in the order the grid shows, so the index also
  // serves as the model row. Returns -1 when there is none.
  static int rowOfProduct(POSScreen& screen, const std::string& name) {
    const auto& products = screen.productModel()->products();
    for (size_t i = 0; i < products.size(); ++i) {
      if (products[i].name == name) return static_cast<int>(i);
    }
    return -1;
  }

  // A tap on the product's card, then its first batch.
  void addByTap(POSScreen& screen, const std::string& name) {
    const int row = rowOfProduct(screen, name);
    QVERIFY(row >= 0);
    ProductView* view = screen.productView();
    const QModelIndex index = screen.productModel()->index(row);
    // A card scrolled out of sight has its rectangle outside the viewport, where the click would
    // miss it, so the view is scrolled first.
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
    env_->settle();
    // The batch dialog is searched for from the window, since it lies over the whole window and
    // not inside the screen.
    auto* batches = screen.window()->findChild<BatchSelectorDialog*>();
    QVERIFY(batches);
    auto cards = batches->findChildren<QuellCard*>();
    QVERIFY(!cards.isEmpty());
    QTest::mouseClick(cards.first(), Qt::LeftButton);
    env_->settle();
  }

  // Returns null when the pay button is disabled, because click() on a disabled button does
  // nothing. Otherwise it gives the dialog found in the screen's window, or null if none opened.
  PaymentDialog* openPayment(POSScreen& screen) {
    QPushButton* pay = screen.cartPane()->payButton();
    if (!pay->isEnabled()) return nullptr;
    pay->click();
    env_->settle();
    return screen.window()->findChild<PaymentDialog*>();
  }

  // Closes the dialogs still open over the window (an open screen's dialogs outlive it there).
  void closeDialogs() {
    if (QWidget* screen = env_->shownScreen()) {
      // Finishing with nullopt closes an overlay without a result, so nothing is confirmed on the
      // way out.
      for (QuellDialogOverlay* overlay : screen->window()->findChildren<QuellDialogOverlay*>()) overlay->finish(std::nullopt);
    }
    env_->settle();
  }

  // Cash 600 and the rest by the bank, over-paid.
  void fillSplitPayment(PaymentDialog& dialog) {
    // The order counts: the second row must exist before its method is set, and its account can be
    // picked once the method is BANK. rowWidgets() is asked again at each step so that the current
    // widgets are used. With a total of 853.15, the 600 and 300 come to 900, which is 46.85 too
    // much.
    typeAmount(dialog, 0, QStringLiteral("600"));
    dialog.addSplitPaymentButton()->click();
    env_->settle();
    choose(dialog.rowWidgets().at(1).method, QStringLiteral("BANK"));
    env_->settle();
    choose(dialog.rowWidgets().at(1).account, QStringLiteral("Nabil Bank"));
    env_->settle();
    typeAmount(dialog, 1, QStringLiteral("300"));
    env_->settle();
  }

  // Whether the dialog's list of rows is tall enough for a row's amount field, before anything
  // is typed.
  static bool rowShows(PaymentDialog& dialog, size_t row) {
    // Climbs from the field to the scroll area around it and maps the field's rectangle into that
    // area's viewport. A field that is partly cut off counts as not shown, and so does one without
    // a scroll area.
    QWidget* amount = dialog.rowWidgets().at(row).amount;
    QWidget* rows = amount->parentWidget();
    while (rows && !qobject_cast<QScrollArea*>(rows)) rows = rows->parentWidget();
    if (!rows) return false;
    QWidget* viewport = static_cast<QScrollArea*>(rows)->viewport();
    const QRect field(amount->mapTo(viewport, QPoint(0, 0)), amount->size());
    return viewport->rect().contains(field);
  }

  // Whether no scrolling ancestor hides any part of `widget`.
  static bool shownWhole(QWidget* widget) {
    // visibleRegion leaves out what ancestors clip, so its bounds equal the widget's own rectangle
    // only when no edge is cut off.
    return widget->isVisible() && widget->visibleRegion().boundingRect() == widget->rect();
  }

  // Clears the field with select-all and Backspace before typing, because a row may come with an
  // amount already filled in. Real key events are used so that the dialog reacts as it does to a
  // user.
  static void typeAmount(PaymentDialog& dialog, size_t row, const QString& text) {
    QLineEdit* field = dialog.rowWidgets().at(row).amount;
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
  }

  // Picks an entry by its exact label. The list is fetched after open(), and the choice is made by
  // emitting itemClicked, so the entry need not be scrolled into view.
  static void choose(QuellDropdown* dropdown, const QString& label) {
    dropdown->open();
    QListWidget* list = dropdown->list();
    const auto found = list->findItems(label, Qt::MatchExactly);
    QVERIFY2(!found.isEmpty(), qPrintable(label));
    emit list->itemClicked(found.first());
  }

  // Formats as the point of sale does, with the currency currently set, so expected texts follow
  // the shop's settings.
  QString money(double amount) {
    return QString::fromStdString(posMoneyFormat(env_->container().read(currencyProvider)).format(amount));
  }

  // Returns what the tool printed, or an empty string if it did not finish within 30 seconds or
  // ended with an error code. A search for expected words in that empty result then fails the
  // test.
  static QString runTool(const QString& tool, const QStringList& arguments) {
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0) return {};
    return QString::fromUtf8(process.readAllStandardOutput());
  }

  // Reads a fresh copy from the database, so calls before and after a sale show the change in
  // stock. The id must exist, since the result is dereferenced unchecked.
  Product product(int64_t id) { return *env_->storage().database().collection<Product>().get(id); }

 private slots:
  // A new environment for every test, so the stock and books changed by one sale do not carry over
  // to the next.
  void init() { env_ = std::make_unique<ScreenTestEnvironment>(); }
  void cleanup() { env_.reset(); }

  void sellsTwoProductsAndSavesTheReceipt() {
    QVERIFY(dir_.isValid());
    POSScreen* screen = openPos();
    QVERIFY(screen);
    const int64_t teaId = env_->books().productIds.at(4);  // Ilam Tea 500 g
    const int64_t dalId = env_->books().productIds.at(1);  // Masoor Dal 1 kg
    // Noted before the sale, to be compared with the stock afterwards.
    const double teaStock = product(teaId).currentStock;
    const double dalStock = product(dalId).currentStock;
    addByTap(*screen, "Ilam Tea 500 g");
    addByTap(*screen, "Masoor Dal 1 kg");
    addByTap(*screen, "Masoor Dal 1 kg");
    // Three taps make two lines: the second tap on the dal raises the quantity of its line.
    QCOMPARE(cart().items.size(), size_t{2});
    const double total = cart().grandTotal();  // 395 + 2 × 180, with the shop's 13 % VAT
    // 395 + 360 = 755 before tax, 98.15 of tax and 853.15 in all. The PDF is searched for these
    // same figures below.
    QCOMPARE(total, (395.0 + 360.0) * 1.13);

    PaymentDialog* dialog = openPayment(*screen);
    QVERIFY(dialog);
    QCOMPARE(dialog->state().rows().size(), size_t{1});  // cash, the whole amount
    QCOMPARE(dialog->customerNameLabel()->text(), QStringLiteral("Walk-in Customer"));
    QCOMPARE(dialog->totalPaidLabel()->text(), money(total));

    // Cash 600 and the rest by the bank, over-paid by 46.85: change, and the bank row capped.
    typeAmount(*dialog, 0, QStringLiteral("600"));
    // 600 of 853.15 leaves 253.15 unpaid.
    QVERIFY(dialog->balanceDueLabel()->isVisible());
    QVERIFY(dialog->creditNotice()->isVisible());  // a walk-in may not owe the rest
    QVERIFY(!dialog->confirmButton()->isEnabled());
    dialog->addSplitPaymentButton()->click();
    env_->settle();
    QCOMPARE(dialog->rowWidgets().size(), size_t{2});
    QVERIFY2(rowShows(*dialog, 0) && rowShows(*dialog, 1), "both rows show once the second is added");
    // The second row takes up the open 253.15, so nothing is owed any more and the sale may be
    // confirmed before a method is chosen.
    QVERIFY(!dialog->creditNotice()->isVisible());
    QVERIFY(dialog->confirmButton()->isEnabled());
    choose(dialog->rowWidgets()[1].method, QStringLiteral("BANK"));
    env_->settle();
    QVERIFY(dialog->rowWidgets()[1].account);
    choose(dialog->rowWidgets()[1].account, QStringLiteral("Nabil Bank"));
    env_->settle();
    // The label picked in the list must lead to the seeded bank's ledger, since the journal is
    // posted by ledger id and not by name.
    QVERIFY(dialog->state().rows()[1].allocation.ledgerId == env_->books().bankLedgerId);
    QVERIFY2(rowShows(*dialog, 1), "the row shows again after its method and account changed");
    typeAmount(*dialog, 1, QStringLiteral("300"));
    QVERIFY(dialog->changeReturnLabel()->isVisible());
    // 900 handed over for 853.15 gives 46.85 back.
    QCOMPARE(dialog->changeReturnLabel()->text(), money(600 + 300 - total));
    env_->settle();
    // The change line made the body taller than a 1280 × 800 window leaves it: the rows and Add
    // Split Payment stay in view, whole.
    QVERIFY2(shownWhole(dialog->addSplitPaymentButton()), "Add Split Payment shows once the change does");
    for (const PaymentDialog::RowWidgets& row : dialog->rowWidgets()) QVERIFY2(shownWhole(row.amount), "every row shows");
    env_->forEachLook(*screen->window(), QStringLiteral("payment_dialog"), [this] {
      // The dialog keeps the look it was opened with: open it again in the new one.
      closeDialogs();
      POSScreen* again = openPos();
      if (PaymentDialog* reopened = openPayment(*again)) fillSplitPayment(*reopened);
      return again->window();
    });
    // The looks closed the dialog and opened the screen again, so both pointers from before are
    // stale and are fetched anew, and the split is typed in once more.
    closeDialogs();
    screen = openPos();
    dialog = openPayment(*screen);
    QVERIFY(dialog);
    fillSplitPayment(*dialog);
    QCOMPARE(dialog->state().plan().allocations.size(), size_t{2});

    // The invoice number is the clock's time in milliseconds. One step forward moves it off the
    // moment the environment started at, and the clock is left alone until the invoice has been
    // looked up.
    env_->clock().advanceMilliseconds(1);
    dialog->confirmAndPrintButton()->click();
    env_->settle();
    QVERIFY(!screen->window()->findChild<PaymentDialog*>());
    QVERIFY(cart().items.empty());

    // The books.
    db::Database& db = env_->storage().database();
    const std::vector<Invoice> sales = db.collection<Invoice>()
                                           .filter()
                                           .orgIdEqualTo(env_->orgId())
                                           .typeEqualTo(InvoiceType::sale)
                                           .invoiceNumberEqualTo(std::to_string(env_->clock().now().millisecondsSinceEpoch()))
                                           .findAll();
    // Exactly one: a second invoice with this number would mean that the sale was saved twice.
    QCOMPARE(sales.size(), size_t{1});
    const Invoice& sale = sales[0];
    QCOMPARE(sale.partyType, std::string("walkin"));
    QCOMPARE(sale.grandTotal, total);
    // The invoice records 853.15 as paid, not the 900 handed over; the 46.85 of change is no part
    // of the sale.
    QCOMPARE(sale.paidAmount, total);
    QCOMPARE(sale.balanceDue, 0.0);
    QVERIFY(sale.status == InvoiceStatus::paid);
    QVERIFY(sale.paymentMethod == PaymentMethod::split);
    QCOMPARE(sale.items.size(), size_t{2});
    const auto entry = db.collection<JournalEntry>().filter().voucherNumberEqualTo("INV-" + sale.invoiceNumber).findFirst();
    QVERIFY(entry);
    double debits = 0;
    double credits = 0;
    double cashDebit = 0;
    double bankDebit = 0;
    // Both sides of the entry are summed, and the debits to cash and to the bank are picked out by
    // ledger id.
    for (const JournalLine& line : entry->lines) {
      debits += line.debit;
      credits += line.credit;
      if (line.ledgerId == env_->books().cashLedgerId) cashDebit += line.debit;
      if (line.ledgerId == env_->books().bankLedgerId) bankDebit += line.debit;
    }
    // Sums of doubles may be off in the last digits, so anything under half a cent counts as
    // equal.
    QVERIFY(std::abs(debits - total) < 0.005);
    QVERIFY(std::abs(credits - total) < 0.005);
    QCOMPARE(cashDebit, 600.0);
    // The bank gets 853.15 - 600 = 253.15 although 300 was typed: the change is taken off the bank
    // row, and cash keeps its full 600.
    QVERIFY(std::abs(bankDebit - (total - 600)) < 0.005);
    // The cost of the goods sold is posted as an entry of its own, under the same number with
    // another prefix.
    QVERIFY(db.collection<JournalEntry>().filter().voucherNumberEqualTo("COGS-" + sale.invoiceNumber).findFirst());
    QCOMPARE(product(teaId).currentStock, teaStock - 1);
    QCOMPARE(product(dalId).currentStock, dalStock - 2);

    // "Confirm & Print" opened the receipt over the window.
    auto* preview = screen->window()->findChild<ReceiptPreviewScreen*>();
    QVERIFY(preview);
    QVERIFY(preview->isVisible());
    // The preview covers the window completely, so the point of sale cannot be used from behind
    // it.
    QCOMPARE(preview->geometry(), screen->window()->rect());
    QCOMPARE(preview->businessName(), env_->books().organizationName);
    // The on-screen receipt: amounts with the currency's symbol, the long date and the time with
    // seconds, the tax row, and the walk-in customer the PDF leaves out.
    {
      const Organization org = *env_->storage().getOrganization();
      // This local hides the fixture's money() inside the block. The receipt is compared with the
      // currency's own number format, not with that of the point of sale.
      const MoneyFormat money = moneyNumberFormat(org.currency);
      const OrgDateFormatters dates(org.dateType);
      const auto shown = [](const std::string& text) { return QString::fromStdString(text); };
      // Every row is read as its label and value joined by a bar, which ties a value to the right
      // label.
      const QStringList rows = preview->rowTexts();
      for (const QString& expected :
           {QStringLiteral("RECEIPT NO.|") + shown(sale.invoiceNumber),
            QStringLiteral("DATE|") + shown(dates.formatDate(sale.date, "dd MMM yyyy")),
            QStringLiteral("TIME|") + shown(dates.formatDate(sale.date, "hh:mm:ss a")),
            QStringLiteral("BILLED TO|Walk-in Customer"), QStringLiteral("Subtotal|") + shown(money.format(sale.subtotal)),
            QStringLiteral("Tax|") + shown(money.format(sale.taxAmount)),
            QStringLiteral("TOTAL|") + shown(money.format(sale.grandTotal)), QStringLiteral("Payment:|SPLIT")}) {
        QVERIFY2(rows.contains(expected), qPrintable(expected + QStringLiteral(" in ") + rows.join(QStringLiteral(", "))));
      }
      QVERIFY(!money.symbol().empty());
      // The expected texts come from the same kind of formatter as the receipt, so a symbol
      // missing from both would go unnoticed above. This looks for it directly.
      QVERIFY(rows.filter(QStringLiteral("TOTAL|")).first().contains(shown(money.symbol())));
      QCOMPARE(preview->itemTexts().size(), qsizetype(2));
      QVERIFY(preview->itemTexts().filter(QStringLiteral("Ilam Tea 500 g|")).size() == 1);
      QVERIFY(!preview->showsOwnLogo());  // the seeded shop has no logo: the building stands in
      QVERIFY(preview->logoView()->isVisible());
      QCOMPARE(preview->findChild<QLabel*>(QStringLiteral("receiptToday"))->text(),
               shown(dates.formatDate(env_->clock().now(), "dd MMM yyyy")));
    }
    QPointer<ReceiptPreviewScreen> restyled;
    env_->forEachLook(*preview, QStringLiteral("receipt_preview"), [&]() -> QWidget* {
      // Removes the preview of the previous look before opening one in the new look. In the first
      // round the pointer is null and delete does nothing; QPointer also turns null if the preview
      // was destroyed elsewhere.
      delete restyled.data();
      restyled = ReceiptPreviewScreen::open(screen, env_->container(), *env_->context().theme, *env_->context().l10n,
                                            sale, *env_->storage().getOrganization(), sale.items,
                                            env_->books().organizationName);
      env_->settle();
      return restyled.data();
    });
    // The last restyled copy goes too, leaving the original preview as the one used from here on
    // and looked for at the end.
    delete restyled.data();

    // Save PDF: the save dialog, then the file.
    preview->savePdfButton()->click();
    // The click returns while the save dialog is still open, so the test can find it as a child
    // and operate it.
    auto* save = preview->findChild<QFileDialog*>(QStringLiteral("receiptSaveDialog"));
    QVERIFY(save);
    QVERIFY(preview->isSaving());
    // The button stays disabled while the dialog is open, which prevents a second save from
    // starting.
    QVERIFY(!preview->savePdfButton()->isEnabled());
    QVERIFY(save->selectedFiles().value(0).endsWith(QStringLiteral("Receipt_") + QString::fromStdString(sale.invoiceNumber) +
                                                     QStringLiteral(".pdf")));
    const QString path = dir_.filePath(QStringLiteral("saved_receipt.pdf"));
    save->selectFile(path);
    // QFileDialog declares accept() as protected, while it is public in QDialog. The call through
    // the base class still reaches the file dialog's own version.
    static_cast<QDialog*>(save)->accept();  // as the dialog's Save button does
    env_->settle();
    QVERIFY(!preview->isSaving());
    QVERIFY(QFile::exists(path));
    // QSKIP returns from the test, so the remaining steps, the print dialog's included, run only
    // where this tool is installed.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) QSKIP("poppler-utils is not installed");
    // simplified() turns line breaks and runs of blanks into single spaces, so a text such as
    // "Ilam Tea 500 g" is found however the tool spaced it.
    const QString words = runTool(QStringLiteral("pdftotext"), {path, QStringLiteral("-")}).simplified();
    for (const QString& expected :
         {QString::fromStdString(sale.invoiceNumber), QString::fromStdString(env_->books().organizationName),
          QStringLiteral("Ilam Tea 500 g"), QStringLiteral("Masoor Dal 1 kg"), QStringLiteral("395.00"),
          QStringLiteral("360.00"), QStringLiteral("755.00"), QStringLiteral("853.15"), QStringLiteral("Tax (13.0%)"),
          QStringLiteral("98.15"), QStringLiteral("SPLIT"), QStringLiteral("Powered by Quellix Ledger")})
      QVERIFY2(words.contains(expected), qPrintable(expected + QStringLiteral(" in ") + words));
    // The sale was paid in full, so the receipt must not speak of a balance.
    QVERIFY(!words.contains(QStringLiteral("Balance Due")));
    QVERIFY(runTool(QStringLiteral("pdfinfo"), {path}).contains(QStringLiteral("226.77")));

    // Print Receipt opens the print dialog; cancelling it prints nothing and changes nothing.
    bool printDialogShown = false;
    // The print dialog is modal and keeps click() from returning. The timer is therefore queued
    // beforehand and fires inside the dialog's own event loop, where it rejects the dialog;
    // without it the test would wait there forever.
    QTimer::singleShot(0, this, [&printDialogShown] {
      // Any other modal widget is left alone, and the flag then stays false, so the check after
      // the click tells whether it was the print dialog that appeared.
      if (auto* print = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget())) {
        printDialogShown = true;
        print->reject();
      }
    });
    preview->printButton()->click();
    QVERIFY(printDialogShown);
    QVERIFY(preview->savePdfButton()->isEnabled());

    preview->backButton()->click();
    env_->settle();
    QVERIFY(!screen->window()->findChild<ReceiptPreviewScreen*>());
  }

  // Credit needs a customer, a bad amount blocks, a refusal of the cart keeps the dialog and the
  // cart; a plain Confirm offers the receipt in a toast.
  void refusalsKeepTheSaleOpen() {
    POSScreen* screen = openPos();
    QVERIFY(screen);
    addByTap(*screen, "Ilam Tea 500 g");
    const double total = cart().grandTotal();
    PaymentDialog* dialog = openPayment(*screen);
    QVERIFY(dialog);

    typeAmount(*dialog, 0, QStringLiteral("-5"));
    QVERIFY(!dialog->confirmButton()->isEnabled());
    QVERIFY(!dialog->confirmAndPrintButton()->isEnabled());
    QVERIFY(dialog->rowWidgets()[0].refusal->isVisible());
    QCOMPARE(dialog->rowWidgets()[0].refusal->text(), QStringLiteral("Enter a number that is not negative"));
    // Infinity is not negative but is no usable amount either, so it gets a message of its own.
    typeAmount(*dialog, 0, QStringLiteral("Infinity"));
    QCOMPARE(dialog->rowWidgets()[0].refusal->text(), QStringLiteral("Enter a finite amount"));
    QVERIFY(!dialog->confirmButton()->isEnabled());

    // Short by a cent: a walk-in cannot owe it, so the dialog does not confirm; closing changes nothing.
    typeAmount(*dialog, 0, QString::number(total - 0.01, 'f', 2));
    QVERIFY(!dialog->confirmButton()->isEnabled());
    dialog->closeButton()->click();
    env_->settle();
    QVERIFY(!screen->window()->findChild<PaymentDialog*>());
    // Closing the dialog leaves the cart with its one line, and the sale can be taken up again
    // below.
    QCOMPARE(cart().items.size(), size_t{1});

    // A typed new customer may owe the rest; the sale is part-paid and the customer stored.
    QTest::keyClicks(screen->cartPane()->customerField(), QStringLiteral("Gita Rai"));
    env_->settle();
    dialog = openPayment(*screen);
    QVERIFY(dialog);
    QCOMPARE(dialog->customerNameLabel()->text(), QStringLiteral("Gita Rai"));
    typeAmount(*dialog, 0, QStringLiteral("100"));
    // The same shortfall that stopped the walk-in is accepted now that the cart names a customer.
    QVERIFY(!dialog->creditNotice()->isVisible());
    // Gives the sale a number of its own, which the lookup below rebuilds from the unchanged
    // clock.
    env_->clock().advanceMilliseconds(5);
    dialog->confirmButton()->click();
    env_->settle();
    QVERIFY(cart().items.empty());
    const auto sale = env_->storage()
                          .database()
                          .collection<Invoice>()
                          .filter()
                          .invoiceNumberEqualTo(std::to_string(env_->clock().now().millisecondsSinceEpoch()))
                          .findFirst();
    QVERIFY(sale);
    QCOMPARE(sale->partyName, std::string("Gita Rai"));
    QVERIFY(sale->status == InvoiceStatus::partiallyPaid);
    // 446.35 - 100 = 346.35 stays owed, compared to within half a cent.
    QVERIFY(std::abs(sale->balanceDue - (total - 100)) < 0.005);

    // The toasts: the sale, then the offer of its receipt.
    QVERIFY(!screen->window()->findChild<ReceiptPreviewScreen*>());
    QPushButton* printAction = nullptr;
    // Toasts may follow one another, so each round takes the action button of a visible toast or
    // closes a toast without one to make way for the next. Three rounds bound the wait, and the
    // check after the loop fails if no offer came.
    for (int attempt = 0; attempt < 3 && !printAction; ++attempt) {
      for (AppToast* toast : screen->window()->findChildren<AppToast*>()) {
        if (toast->isVisible() && toast->actionButton()) printAction = toast->actionButton();
        else if (toast->isVisible()) toast->closeButton()->click();
      }
      env_->settle();
    }
    QVERIFY(printAction);
    QCOMPARE(printAction->text(), QStringLiteral("Print Receipt"));
    printAction->click();
    env_->settle();
    auto* preview = screen->window()->findChild<ReceiptPreviewScreen*>();
    QVERIFY(preview);
    QVERIFY(preview->rowTexts().contains(QStringLiteral("BILLED TO|Gita Rai")));
  }

  // What the receipt screen shows of sales the printed receipt treats otherwise: no tax, a walk-in
  // customer, a logo that is gone, a shop without a name; and in another language and script.
  void previewShowsWhatThePrintedReceiptLeavesOut() {
    // This copy of the organization is changed in memory and passed to the preview; it is not
    // written back to the storage. The empty name and the path to a file that does not exist force
    // both fallbacks.
    Organization org = *env_->storage().getOrganization();
    org.name.clear();
    org.logoPath = dir_.filePath(QStringLiteral("gone.png")).toStdString();
    // The invoice is made by hand and handed straight to the screen, so no sale is stored. Tax and
    // discount are not set, to see how the receipt treats them.
    Invoice sale;
    sale.invoiceNumber = "INV-7";
    sale.partyName = "Walk-in Customer";
    sale.date = DateTime::local(2025, 3, 10, 9, 5, 7);
    InvoiceLine tea;
    tea.productName = "Ilam Tea 500 g";
    tea.sku = "TEA-500";
    // A fractional quantity: 2.5 at 10 makes 25, and the item text below must show it as 2.50.
    tea.quantity = 2.5;
    tea.rate = 10;
    tea.lineTotal = 25;
    sale.items = {tea};
    sale.subtotal = 25;
    sale.grandTotal = 25;
    sale.paidAmount = 25;
    sale.paymentMethod = PaymentMethod::upi;
    QWidget* host = env_->open("/dashboard");
    for (const char* language : {"en", "ne"}) {
      env_->setLanguage(language);
      // The page is opened again after the language change, and `host` is replaced so that the
      // preview is opened from the current page.
      host = env_->open("/dashboard");
      env_->settle();
      auto* preview = ReceiptPreviewScreen::open(host, env_->container(), *env_->context().theme, *env_->context().l10n,
                                                 sale, org, sale.items, "Himal Grocery & Sons");
      env_->settle();
      const MoneyFormat money = moneyNumberFormat(org.currency);
      const OrgDateFormatters dates(org.dateType);
      const AppLocalizations& l10n = *env_->context().l10n;
      // A string_view need not end in a zero byte, so its length is passed along; the bytes are
      // read as UTF-8, which the Nepali texts need.
      const auto text = [](std::string_view t) { return QString::fromUtf8(t.data(), static_cast<qsizetype>(t.size())); };
      const QStringList rows = preview->rowTexts();
      // toUpper() changes the English label to capitals and leaves Devanagari as it is, since that
      // script has no upper case.
      QVERIFY2(rows.contains(text(l10n.billedTo()).toUpper() + QStringLiteral("|Walk-in Customer")), qPrintable(rows.join(',')));
      // The tax row appears even at zero, while the discount row checked further down is left out
      // when there is no discount.
      QVERIFY(rows.contains(text(l10n.tax()) + QStringLiteral("|") + QString::fromStdString(money.format(0))));
      QVERIFY(rows.contains(text(l10n.payment()) + QStringLiteral(":|UPI")));
      QVERIFY(rows.filter(text(l10n.discount())).isEmpty());
      QVERIFY(rows.contains(text(l10n.timeLabel()).toUpper() + QStringLiteral("|") +
                            QString::fromStdString(dates.formatDate(sale.date, "hh:mm:ss a"))));
      // The whole item text in order: name, SKU label with its code, quantity, rate and line
      // total. Comparing the full list also proves that there is just one item.
      QCOMPARE(preview->itemTexts(), QStringList{QStringLiteral("Ilam Tea 500 g|") + text(l10n.sku()) +
                                                 QStringLiteral(": TEA-500|2.50|") + QString::fromStdString(money.format(10)) +
                                                 QStringLiteral("|") + QString::fromStdString(money.format(25))});
      QVERIFY(!preview->showsOwnLogo());
      // The organization's name is empty, so the name passed to open() as the last argument is
      // what shows.
      QCOMPARE(preview->findChild<QLabel*>(QStringLiteral("receiptBusinessName"))->text(),
               QStringLiteral("Himal Grocery & Sons"));
      QPointer<ReceiptPreviewScreen> shot;
      // Every look gets a new page and a new preview on top of it, and the window is returned so
      // that the picture includes both.
      env_->forEachLook(*preview, QStringLiteral("receipt_preview_walk_in_") + QString::fromLatin1(language), [&]() -> QWidget* {
        delete shot.data();
        QWidget* page = env_->open("/dashboard");
        env_->settle();
        shot = ReceiptPreviewScreen::open(page, env_->container(), *env_->context().theme, *env_->context().l10n, sale,
                                          org, sale.items, "Himal Grocery & Sons");
        env_->settle();
        return shot->window();
      });
      // Both previews are deleted so that none from this language lies over the window when the
      // next one is opened.
      delete shot.data();
      delete preview;
    }
    env_->setLanguage("en");

    // A logo that exists is shown instead of the building.
    QImage logo(64, 64, QImage::Format_ARGB32);
    logo.fill(Qt::darkGreen);
    const QString logoFile = dir_.filePath(QStringLiteral("logo.png"));
    QVERIFY(logo.save(logoFile));
    org.logoPath = logoFile.toStdString();
    host = env_->open("/dashboard");
    env_->settle();
    // Now both the organization's name and the passed name are empty. The name label must still
    // exist; its text is not checked.
    auto* preview = ReceiptPreviewScreen::open(host, env_->container(), *env_->context().theme, *env_->context().l10n,
                                               sale, org, sale.items, "");
    env_->settle();
    QVERIFY(preview->showsOwnLogo());
    QVERIFY(preview->findChild<QLabel*>(QStringLiteral("receiptBusinessName")));
    delete preview;
  }
};

}  // namespace quellix::app

QTEST_MAIN(quellix::app::PaymentFlowTest)
#include "payment_flow_test.moc"
