/*
 * Drives the purchase invoice form through typed keys and button clicks, then checks both what the
 * page shows and what the database holds afterwards. Each test slot builds its own
 * ScreenTestEnvironment, so stock, balances, drafts and invoice counts do not carry over from one
 * test to the next. The static helpers open the page, fill fields, format expected amounts and
 * read toasts, and postedFor sums the journal by ledger. Reopening the page gives a new screen
 * pointer, so line cards and dialogs have to be fetched from it again before they are used.
 */
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

#include "app/kit/app_toast.h"
#include "app/kit/app_toast_host.h"
#include "app/kit/toast_queue.h"
#include "app/kit/custom_button.h"
#include "app/kit/custom_text_field.h"
#include "app/kit/eliding_label.h"
#include "app/kit/quell_dialog_overlay.h"
#include "app/kit/searchable_dropdown.h"
#include "app/kit/tab_selection_controller.h"
#include "app/purchases/purchase_invoice_screen.h"
#include "app/purchases/purchase_line_card.h"
#include "core/accounting/accounting_providers.h"
#include "core/inventory/invoices/invoice_providers.h"
#include "core/model/journal_entry.h"
#include "core/model/ledger.h"
#include "core/model/stock_entry.h"
#include "core/navigation/app_router.h"
#include "core/screens/purchases/purchase_invoice_draft_provider.h"
#include "core/state/provider_container.h"
#include "core/storage/formatting_providers.h"
#include "core/storage/local_storage_service.h"
#include "core/storage/storage_providers.h"
#include "core/util/money.h"
#include "core/util/scheduler.h"
#include "kit/kit_screenshot.h"
#include "screen_test_environment.h"

namespace quellix::app {

// The purchase invoice over the seeded books of a small shop: a credit purchase with tax and a
// discount that lands in stock, batches, the vendor's balance and the journal; held drafts parked
// and brought back through the header's buttons; the submit's refusals.
class PurchaseInvoiceScreenTest : public QObject {
  Q_OBJECT

  // What the purchase numbered `number` posted, by ledger name: (debits, credits).
  static std::map<std::string, std::pair<double, double>> postedFor(db::Database& db, const std::string& number) {
    // Lines on the same ledger add up, because operator[] starts an unseen name at (0, 0) and
    // returns the existing pair after that. A number with no matching entry gives an empty map.
    // Each line is expected to carry a ledger id that exists in the database, since both are
    // dereferenced without a check.
    std::map<std::string, std::pair<double, double>> posted;
    for (const JournalEntry& entry : db.collection<JournalEntry>().filter().findAll()) {
      if (entry.voucherNumber != "PUR-" + number) continue;
      for (const JournalLine& l : entry.lines) {
        auto& [debit, credit] = posted[db.collection<Ledger>().get(*l.ledgerId)->name];
        debit += l.debit;
        credit += l.credit;
      }
    }
    return posted;
  }

  static PurchaseInvoiceScreen* openScreen(ScreenTestEnvironment& env) {
    // The cast gives null when the route shows some other kind of page.
    auto* screen = qobject_cast<PurchaseInvoiceScreen*>(env.open("/inventory/purchase-invoice"));
    env.settle();
    return screen;
  }

  // Types into the picker as the user would (its options open only while it has the focus) and
  // takes the first option shown.
  static void choose(SearchableDropdown* picker, const QString& typed) {
    QWidget* window = picker->window();
    // A widget holds the keyboard focus only while its window is the active one, so the wait has
    // to come before setFocus; without it the options might not open and Return would have nothing
    // to take.
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    picker->input()->setFocus();
    QTest::keyClicks(picker->input(), typed);
    QTest::keyClick(picker->input(), Qt::Key_Return);
  }

  static void type(CustomTextField* field, const QString& text) {
    // Clearing and typing go through key events, so the field's input rules apply to every
    // character as they do for a user; QLineEdit::setText would bypass them. The old content is
    // selected and deleted first, so the new text replaces it instead of being appended.
    field->input()->selectAll();
    QTest::keyClick(field->input(), Qt::Key_Backspace);
    QTest::keyClicks(field->input(), text);
  }

  static QString money(ScreenTestEnvironment& env, double amount) {
    // Expected amounts pass through the formatter held by the same container, so a comparison with
    // a label tests the figure and not a currency format written into the test.
    return QString::fromStdString(env.container().read(orgMoneyFormattersProvider)->format(amount));
  }

  // The toast on show now, closed so that the next one can show.
  static QString takeToast(ScreenTestEnvironment& env, QWidget* screen) {
    AppToastHost* host = AppToastHost::forWidget(screen);
    AppToast* toast = host->currentToast();
    // The text is copied before the toast is closed. With no toast on show the result is an empty
    // string, which fails a comparison with an expected message instead of crashing.
    const QString text = toast ? toast->messageLabel()->text() : QString();
    if (const auto id = host->queue().currentId()) host->queue().close(*id);
    env.settle();
    return text;
  }

  // Quantity 10 at 10 with 13 % tax on the first line, 10 off the invoice.
  static void fillTaxedLine(PurchaseInvoiceScreen* screen, const QString& product) {
    // Goods come to 10 × 10 = 100. The discount of 10 leaves 90 to be taxed, so the tax is 11.70
    // and the invoice total 101.70. The product is chosen before the cost is typed because
    // choosing one fills in its own cost, which the typed 10 then replaces.
    PurchaseLineCard* line = screen->lineCards().at(0);
    choose(line->productPicker(), product);
    type(line->quantityField(), QStringLiteral("10"));
    type(line->unitCostField(), QStringLiteral("10"));
    type(line->taxField(), QStringLiteral("13"));
    type(screen->discountField(), QStringLiteral("10"));
  }

 private slots:
  // A line's quantity field reads in both themes, in the page of a 1366 px window beside the
  // sidebar: outlined where it stands on the card, the digits whole beside the unit selector that
  // sits inside it, the row still 2 : 3 : 2 : 2.
  void theQuantityFieldReadsInBothThemes() {
    for (const bool dark : {false, true}) {
      ScreenTestEnvironment env({.language = "ne", .dark = dark});
      PurchaseInvoiceScreen* screen = openScreen(env);
      QVERIFY(screen);
      // 1366 less 250 for the sidebar leaves 1116 px, the width the page has to work with here.
      screen->window()->resize(1366 - 250, 720);
      env.settle();
      PurchaseLineCard* line = screen->lineCards().at(0);
      choose(line->productPicker(), QStringLiteral("Sunflower"));
      env.settle();
      CustomTextField* quantity = line->quantityField();
      type(quantity, QStringLiteral("12345.75"));
      env.settle();
      QLineEdit* input = quantity->input();
      QCOMPARE(input->text(), QStringLiteral("12345.75"));

      auto* box = quantity->findChild<QFrame*>(QStringLiteral("textFieldBox"));
      auto* selector = quantity->findChild<QComboBox*>(QStringLiteral("unitSelector"));
      QVERIFY(box && selector && selector->isVisible());
      QCOMPARE(selector->count(), 2);
      QCOMPARE(selector->currentText(), QStringLiteral("pcs"));
      // The selector's corner is mapped into the box's coordinates, so the check fails if any side
      // of it sticks out of the outline. The width check after it makes sure the unit's text has
      // the room it asks for.
      QVERIFY(box->rect().contains(QRect(selector->mapTo(box, QPoint()), selector->size())));
      QVERIFY(selector->width() >= selector->sizeHint().width());
      // The digits and the 10 px on either side of them fit the field's input.
      const int digits = input->fontMetrics().horizontalAdvance(input->text());
      QVERIFY2(input->width() >= digits + 22, qPrintable(QStringLiteral("%1 px of digits in %2").arg(digits).arg(input->width())));

      // The outline stands off the card it is on, and the digits off the field's ground.
      const QImage shot = screen->window()->grab().toImage();
      // The grab covers the whole window, so points on the box are mapped to window coordinates
      // before a pixel is read. The sample is taken on the left edge, halfway down.
      const QPoint edge = box->mapTo(screen->window(), QPoint(0, box->height() / 2));
      // Sum of the differences in red, green and blue: 0 for equal colours, 765 between black and
      // white.
      auto distance = [](QColor a, QColor b) {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
      };
      // Compares the pixel on the box's left edge with the one 4 px further left, which lies on
      // the card.
      const int outline = distance(shot.pixelColor(edge), shot.pixelColor(edge - QPoint(4, 0)));
      QVERIFY2(outline >= 90, qPrintable(QStringLiteral("the outline differs from the card by %1").arg(outline)));
      const QColor ground = shot.pixelColor(box->mapTo(screen->window(), QPoint(4, box->height() / 2)));
      // The ink comes from the palette and not from the image, where antialiased glyph edges are
      // blended with the ground. The ground is a real pixel, 4 px inside the box.
      const QColor ink = input->palette().color(QPalette::Text);
      QVERIFY2(distance(ink, ground) >= 300, qPrintable(ink.name() + QStringLiteral(" on ") + ground.name()));

      // 2 : 3 : 2 : 2.
      const double unit = line->unitCostField()->width() / 3.0;
      // One unit is a third of the cost field's width. With a cost field of 300 px the unit is
      // 100, and the quantity and tax fields may each be 184 to 216 px wide, 8 % either side of
      // 200.
      QVERIFY(std::abs(quantity->width() - 2 * unit) <= 0.08 * 2 * unit);
      QVERIFY(std::abs(line->taxField()->width() - 2 * unit) <= 0.08 * 2 * unit);
      saveKitScreenshot(*screen->window(), dark ? QStringLiteral("purchase_quantity_field_ne_dark")
                                                : QStringLiteral("purchase_quantity_field_ne_light"));
    }
  }

  void aCreditPurchaseLandsInStockBatchesVendorAndBooks() {
    ScreenTestEnvironment env;
    PurchaseInvoiceScreen* screen = openScreen(env);
    QVERIFY(screen);
    QVERIFY(!screen->form().isLoading());
    QCOMPARE(screen->lineCards().size(), size_t(1));
    // A single line cannot be removed, so its button is hidden; it appears once there is a second
    // line. Hold is disabled as long as the form has nothing worth keeping.
    QVERIFY(screen->lineCards()[0]->removeButton()->isHidden());
    QVERIFY(!screen->holdButton()->isEnabled());

    const std::string orgId = env.orgId();
    const int64_t vendorId = env.books().vendorIds[0];  // Everest Wholesale
    db::Database& db = env.storage().database();
    // The balance and the invoice count are read before anything is saved, because the checks at
    // the end are made on the difference and the new invoice's number is this count plus one.
    const double balanceBefore = db.collection<Vendor>().get(vendorId)->currentBalance;
    const int64_t count = env.container().read(invoiceServiceProvider)->getPurchaseInvoiceCount(orgId);
    // The product is copied out of the form's list, so its stock and stock value stay those from
    // before the purchase and can serve as the baseline later.
    const Product cheese = [&] {
      for (const Product& p : screen->form().products()) {
        if (p.name == "Yak Cheese 250 g") return p;
      }
      return Product{};
    }();
    QVERIFY(cheese.isPerishable);

    choose(screen->vendorPicker(), QStringLiteral("Everest"));
    QCOMPARE(screen->form().selectedVendor()->id, vendorId);
    // Choosing the vendor moved the payment to credit by itself; the test has not touched the
    // tabs.
    QCOMPARE(screen->paymentTabs()->index(), 1);
    QCOMPARE(screen->paymentNote()->text(), QStringLiteral("Full amount on credit to Everest Wholesale"));
    fillTaxedLine(screen, QStringLiteral("Yak Cheese"));
    PurchaseLineCard* line = screen->lineCards()[0];
    QVERIFY(line->perishableRow()->isVisibleTo(screen));
    type(line->batchField(), QStringLiteral("LOT-77"));
    // The card shows the line before the invoice discount: 100 + 13 = 113. Tax and grand total
    // below it are worked out after the discount, as 13 % of 90 = 11.70 and 90 + 11.70 = 101.70.
    QCOMPARE(line->totalLabel()->fullText(), money(env, 113));
    QCOMPARE(screen->taxLabel()->text(), money(env, 11.70));
    QCOMPARE(screen->grandTotalLabel()->text(), money(env, 101.70));
    QVERIFY(screen->holdButton()->isEnabled());

    screen->addItemButton()->click();
    env.settle();
    QCOMPARE(screen->lineCards().size(), size_t(2));
    QVERIFY(screen->lineCards()[1]->removeButton()->isVisibleTo(screen));
    screen->lineCards()[1]->removeButton()->click();
    env.settle();
    QCOMPARE(screen->lineCards().size(), size_t(1));
    QCOMPARE(screen->lineCards()[0], line);  // the remaining card is the same widget

    // The page is built again for each look; the form, parked as the active draft, comes back.
    auto& drafts = env.container().notifier(purchaseInvoiceDraftProvider);
    drafts.setActiveDraft(screen->form().buildDraftSnapshot(drafts));
    auto pageOf = [](QWidget* shown) { return shown->findChild<QWidget*>(QStringLiteral("purchaseInvoicePage")); };
    // The callback assigns the captured screen, so the lines after this call work on the page
    // opened last. Cards fetched earlier belong to a former page, which is why the batch field is
    // looked up anew below.
    env.forEachLook(*pageOf(screen), QStringLiteral("purchase_invoice"), [&]() -> QWidget* {
      screen = openScreen(env);
      return pageOf(screen);
    });
    env.forEachLook(*screen, QStringLiteral("purchase_invoice_frame"), [&]() -> QWidget* {
      screen = openScreen(env);
      return screen;
    });
    QCOMPARE(screen->lineCards()[0]->batchField()->text(), QStringLiteral("LOT-77"));
    QCOMPARE(screen->grandTotalLabel()->text(), money(env, 101.70));

    screen->createButton()->click();
    env.settle();
    const std::string number = InvoiceService::purchaseInvoiceNumber(count + 1);
    QCOMPARE(takeToast(env, screen), QString::fromStdString("Purchase Invoice " + number + " created successfully!"));
    env.settle();
    QCOMPARE(env.router().currentLocation(), std::string("/inventory"));

    // The invoice, its batch, the product's stock, the vendor's balance and the entry agree.
    std::optional<Invoice> stored;
    for (const Invoice& invoice : db.collection<Invoice>().filter().findAll()) {
      if (invoice.invoiceNumber == number) stored = invoice;
    }
    QVERIFY(stored);
    QCOMPARE(stored->partyId, vendorId);
    QCOMPARE(stored->paymentMethod, std::optional<PaymentMethod>(PaymentMethod::credit));
    QVERIFY(qAbs(stored->grandTotal - 101.70) < 1e-9);
    QCOMPARE(stored->items.size(), size_t(1));
    // The stored line keeps its goods at the full 100 but carries the tax after the discount,
    // 11.70. That gives 111.70, not the 113 shown on the card.
    QVERIFY(qAbs(stored->items[0].lineTotal - 111.70) < 1e-9);
    const Product after = *db.collection<Product>().get(cheese.id);
    QCOMPARE(after.currentStock, cheese.currentStock + 10);
    // Stock value grows by the goods less the discount, 100 - 10 = 90. The tax stays out of it and
    // goes to its own ledger. Spread over 10 pieces this is the batch's unit cost of 9.
    QVERIFY(qAbs(after.stockValue - (cheese.stockValue + 90)) < 1e-9);
    // The comparisons inside the loop run only for a matching entry, so without this flag a
    // purchase that created no batch would pass unnoticed.
    bool batchFound = false;
    for (const StockEntry& e : db.collection<StockEntry>().filter().findAll()) {
      if (e.referenceId == number) {
        batchFound = true;
        QCOMPARE(e.batchNumber, std::optional<std::string>("LOT-77"));
        QCOMPARE(e.remainingQuantity, 10.0);
        QCOMPARE(e.unitCost, 9.0);
      }
    }
    QVERIFY(batchFound);
    QVERIFY(qAbs(db.collection<Vendor>().get(vendorId)->currentBalance - (balanceBefore + 101.70)) < 1e-9);
    std::map<std::string, std::pair<double, double>> posted = postedFor(db, number);
    // The size is checked before the lookups below, because operator[] on this map would add any
    // missing ledger with zeros. Debits of 90 and 11.70 balance the credit of 101.70.
    QCOMPARE(posted.size(), size_t(3));
    QVERIFY(qAbs(posted["Inventory"].first - 90) < 1e-9);
    QVERIFY(qAbs(posted["Tax Receivable"].first - 11.70) < 1e-9);
    QVERIFY(qAbs(posted["Everest Wholesale (Vendor)"].second - 101.70) < 1e-9);
    // The draft parked before the looks was still active; saving the invoice has to clear it, or
    // the next visit would bring back a purchase already posted.
    QVERIFY(!env.container().read(purchaseInvoiceDraftProvider).activeDraft);
  }

  // Typed as the screen allows, the figures fall between cents (1.25 × 10.05 is 12.5625 and its
  // tax 1.633125): the screen shows the cents the purchase posts, a cash purchase is saved with
  // nothing left payable, and on credit the vendor is owed exactly the total shown.
  void figuresBetweenCentsArePostedAsShown() {
    ScreenTestEnvironment env;
    db::Database& db = env.storage().database();
    auto fill = [&](PurchaseInvoiceScreen* screen, const QString& quantity) {
      PurchaseLineCard* line = screen->lineCards().at(0);
      choose(line->productPicker(), QStringLiteral("Masoor"));
      type(line->quantityField(), quantity);
      type(line->unitCostField(), QStringLiteral("10.05"));
      type(line->taxField(), QStringLiteral("13"));
      env.settle();
    };
    auto save = [&](PurchaseInvoiceScreen* screen) {
      // The count has to be read before the click, since the saved invoice is numbered one above
      // it.
      const int64_t count = env.container().read(invoiceServiceProvider)->getPurchaseInvoiceCount(env.orgId());
      screen->createButton()->click();
      env.settle();
      const std::string number = InvoiceService::purchaseInvoiceNumber(count + 1);
      return std::make_pair(takeToast(env, screen), number);
    };

    PurchaseInvoiceScreen* screen = openScreen(env);
    fill(screen, QStringLiteral("1.25"));
    // Goods and tax are rounded to cents first and then added: 12.56 + 1.63 = 14.19. Rounding the
    // exact sum of 14.195625 instead would show 14.20, a cent more than its parts.
    QCOMPARE(screen->lineCards()[0]->totalLabel()->fullText(), money(env, 14.19));
    QCOMPARE(screen->subtotalLabel()->text(), money(env, 12.56));
    QCOMPARE(screen->taxLabel()->text(), money(env, 1.63));
    QCOMPARE(screen->grandTotalLabel()->text(), money(env, 14.19));
    // No draft is parked in this test, so the callback fills each new page again.
    env.forEachLook(*screen, QStringLiteral("purchase_invoice_cents"), [&]() -> QWidget* {
      screen = openScreen(env);
      fill(screen, QStringLiteral("1.25"));
      return screen;
    });
    const auto [cashToast, cashNumber] = save(screen);
    QCOMPARE(cashToast, QString::fromStdString("Purchase Invoice " + cashNumber + " created successfully!"));
    const auto cash = postedFor(db, cashNumber);
    // Exactly three ledgers means that no payable was posted beside the cash. QCOMPARE allows
    // doubles only a tiny relative difference, so an unrounded 12.5625 would fail against 12.56.
    QCOMPARE(cash.size(), size_t(3));
    QCOMPARE(cash.at("Inventory").first, 12.56);
    QCOMPARE(cash.at("Tax Receivable").first, 1.63);
    QCOMPARE(cash.at("Cash").second, 14.19);

    // 15.075 of goods and 1.95975 of tax, on credit: 17.04 shown, 17.04 owed.
    screen = openScreen(env);
    const int64_t vendorId = env.books().vendorIds[0];
    const double owedBefore = db.collection<Vendor>().get(vendorId)->currentBalance;
    choose(screen->vendorPicker(), QStringLiteral("Everest"));
    fill(screen, QStringLiteral("1.5"));
    // 15.075 rounds to 15.08 and 1.95975 to 1.96, which add up to 17.04. The exact sum, 17.03475,
    // would have rounded to 17.03.
    QCOMPARE(screen->grandTotalLabel()->text(), money(env, 17.04));
    const auto [creditToast, creditNumber] = save(screen);
    QVERIFY(creditToast.endsWith(QStringLiteral("created successfully!")));
    const auto credit = postedFor(db, creditNumber);
    QCOMPARE(credit.at("Everest Wholesale (Vendor)").second, 17.04);
    QVERIFY(!credit.count("Accounts Payable"));
    // Both balances are turned into whole cents before the subtraction, so the difference can be
    // compared exactly without floating-point residue.
    QCOMPARE(money::toCents(db.collection<Vendor>().get(vendorId)->currentBalance) - money::toCents(owedBefore),
             int64_t(1704));
  }

  void heldDraftsAreParkedAndBroughtBack() {
    ScreenTestEnvironment env;
    PurchaseInvoiceScreen* screen = openScreen(env);
    QVERIFY(screen->recallButton()->isHidden());

    // Only the payment mode: enough to hold; the form comes back blank.
    screen->paymentTabs()->animateTo(1);
    QCOMPARE(screen->paymentNote()->text(), QStringLiteral("Select a vendor above for credit purchase"));
    QVERIFY(screen->holdButton()->isEnabled());
    screen->holdButton()->click();
    // The credit mode went into the held draft and the form fell back to cash, which again leaves
    // nothing to hold.
    QCOMPARE(screen->form().paymentMode(), std::string("cash"));
    QVERIFY(!screen->holdButton()->isEnabled());
    QVERIFY(screen->recallButton()->isVisibleTo(screen));
    // The button's text is the number of held drafts, and with none held the button is hidden.
    QCOMPARE(screen->recallButton()->text(), QStringLiteral("1"));

    PurchaseLineCard* line = screen->lineCards().at(0);
    choose(line->productPicker(), QStringLiteral("Masoor"));
    type(line->quantityField(), QStringLiteral("5"));
    type(line->unitCostField(), QStringLiteral("10"));
    type(line->taxField(), QStringLiteral("13"));
    screen->holdButton()->click();
    QCOMPARE(screen->recallButton()->text(), QStringLiteral("2"));
    QCOMPARE(screen->lineCards()[0]->quantityField()->text(), QString());

    // Leaving the page keeps them.
    screen = openScreen(env);
    QCOMPARE(screen->recallButton()->text(), QStringLiteral("2"));
    QuellDialogOverlay* dialog = screen->showHeldDraftsDialog();
    QVERIFY(dialog);
    env.settle();
    QCOMPARE(dialog->findChildren<QWidget*>(QStringLiteral("heldDraft")).size(), 2);
    // The open dialog is finished before the page is opened again, and both captured variables are
    // then set to the new page and its dialog, which the steps below go on using.
    env.forEachLook(*dialog->window(), QStringLiteral("purchase_held_drafts"), [&]() -> QWidget* {
      dialog->finish(std::nullopt);
      screen = openScreen(env);
      dialog = screen->showHeldDraftsDialog();
      env.settle();
      return dialog->window();
    });
    // Restoring the second draft onto a blank form shortens the list by one.
    dialog->findChildren<QWidget*>(QStringLiteral("heldDraft"))[1]->findChild<QToolButton*>(QStringLiteral("restoreDraft"))->click();
    env.settle();
    line = screen->lineCards().at(0);
    QCOMPARE(line->productPicker()->input()->text(), QStringLiteral("Masoor Dal 1 kg"));
    // The fields are written from the draft's numbers, not from the typed text: 5 comes back as
    // 5.0, 10 as 10.00 and 13 as 13.0. A discount that was never entered comes back empty, not as
    // a zero.
    QCOMPARE(line->quantityField()->text(), QStringLiteral("5.0"));
    QCOMPARE(line->unitCostField()->text(), QStringLiteral("10.00"));
    QCOMPARE(line->taxField()->text(), QStringLiteral("13.0"));
    QCOMPARE(screen->discountField()->text(), QString());
    QCOMPARE(screen->recallButton()->text(), QStringLiteral("1"));

    // Restoring with content on the form swaps it in at the end of the list.
    dialog = screen->showHeldDraftsDialog();
    env.settle();
    dialog->findChild<QToolButton*>(QStringLiteral("restoreDraft"))->click();
    env.settle();
    // The one draft left was the first one held, with only the credit mode set, so the form now
    // has that mode and a single line without a product. The Masoor purchase took its place in the
    // held list, which therefore stays at one.
    QCOMPARE(screen->form().paymentMode(), std::string("credit"));
    QCOMPARE(screen->lineCards().size(), size_t(1));
    QVERIFY(!screen->lineCards()[0]->productPicker()->value());
    // This refers to the provider's own state, so it is read before the next action on the drafts;
    // the check after the discard reads the provider again.
    const auto& held = env.container().read(purchaseInvoiceDraftProvider).heldDrafts;
    QCOMPARE(held.size(), size_t(1));
    QCOMPARE(held[0].lines.size(), size_t(1));

    // The restored draft stays active: the page opens with it again.
    screen = openScreen(env);
    QCOMPARE(screen->form().paymentMode(), std::string("credit"));

    dialog = screen->showHeldDraftsDialog();
    env.settle();
    dialog->findChild<QToolButton*>(QStringLiteral("discardDraft"))->click();
    env.settle();
    // Discarding the last draft leaves the dialog open with its empty notice, so it still has to
    // be closed by its button.
    QVERIFY(dialog->findChild<QWidget*>(QStringLiteral("noHeldDrafts")));
    QVERIFY(env.container().read(purchaseInvoiceDraftProvider).heldDrafts.empty());
    dialog->findChild<QPushButton*>(QStringLiteral("closeHeldDrafts"))->click();
    env.settle();
    QVERIFY(screen->recallButton()->isHidden());
  }

  void aVendorAddedOnTheSpotIsChosenOnCredit() {
    ScreenTestEnvironment env;
    PurchaseInvoiceScreen* screen = openScreen(env);
    // Leaves the form open and filled in but not saved. Its first click on save is made while the
    // name is empty, to bring up the error.
    auto openVendorForm = [&] {
      screen->addVendorButton()->click();
      env.settle();
      QWidget* window = screen->window();
      window->findChild<CustomButton*>(QStringLiteral("vendorSave"))->click();  // no name yet: nothing is stored
      type(window->findChild<CustomTextField*>(QStringLiteral("vendorNameField")), QStringLiteral("  Himal Traders "));
      type(window->findChild<CustomTextField*>(QStringLiteral("vendorOpeningField")), QStringLiteral("250"));
    };
    openVendorForm();
    auto* name = screen->window()->findChild<CustomTextField*>(QStringLiteral("vendorNameField"));
    // The message from the refused save is still on the field after the name has been typed.
    QCOMPARE(name->errorLabel()->text(), QStringLiteral("Name is required"));
    env.forEachLook(*screen->window(), QStringLiteral("purchase_add_vendor"), [&]() -> QWidget* {
      // The overlay is finished without a result before the page is opened again, so none of the
      // forms filled for the looks stores a vendor. Only the save after the looks does.
      screen->window()->findChild<QuellDialogOverlay*>()->finish(std::nullopt);
      env.settle();
      screen = openScreen(env);
      openVendorForm();
      return screen->window();
    });
    screen->window()->findChild<CustomButton*>(QStringLiteral("vendorSave"))->click();
    env.settle();

    // The name was typed with spaces around it and is stored without them. The opening amount of
    // 250 becomes the vendor's current balance, and the new vendor is chosen at once, which puts
    // the payment on credit.
    QCOMPARE(screen->form().selectedVendor()->name, std::string("Himal Traders"));
    QCOMPARE(screen->form().selectedVendor()->currentBalance, 250.0);
    QCOMPARE(screen->form().paymentMode(), std::string("credit"));
    QCOMPARE(screen->vendorPicker()->input()->text(), QStringLiteral("Himal Traders"));
    QVERIFY(!screen->window()->findChild<CustomButton*>(QStringLiteral("vendorSave")));
  }

  void theSubmitRefusesWhatItCannotStore() {
    ScreenTestEnvironment env;
    PurchaseInvoiceScreen* screen = openScreen(env);
    // Every refusal below is measured against this count: an attempt that is turned down must not
    // leave an invoice behind.
    const int64_t before = env.storage().database().collection<Invoice>().count();

    screen->createButton()->click();
    QCOMPARE(takeToast(env, screen), QStringLiteral("Add at least one product line"));

    PurchaseLineCard* line = screen->lineCards().at(0);
    choose(line->productPicker(), QStringLiteral("Ilam"));
    type(line->quantityField(), QStringLiteral("3"));
    QCOMPARE(line->unitCostField()->text(), QStringLiteral("310.00"));  // the product's cost
    // Typed amounts keep two decimals and no letters.
    QTest::keyClicks(line->quantityField()->input(), QStringLiteral(".456x"));
    // Typed after the 3, the keys .45 are taken, while the 6 would be a third decimal and the x is
    // no digit, so both are dropped.
    QCOMPARE(line->quantityField()->text(), QStringLiteral("3.45"));
    type(line->quantityField(), QStringLiteral("0"));
    screen->createButton()->click();
    QCOMPARE(takeToast(env, screen), QStringLiteral("Enter quantity for Ilam Tea 500 g"));
    type(line->quantityField(), QStringLiteral("2"));

    // A second line without a product but with an amount would be dropped: refused.
    screen->addItemButton()->click();
    PurchaseLineCard* stray = screen->lineCards().at(1);
    type(stray->quantityField(), QStringLiteral("4"));
    type(stray->unitCostField(), QStringLiteral("50"));
    // 2 × 310 = 620. The 4 × 50 on the line without a product is left out of the total, so saving
    // would lose it silently if the submit did not refuse.
    QCOMPARE(screen->grandTotalLabel()->text(), money(env, 620));  // the stray line does not count
    screen->createButton()->click();
    QCOMPARE(takeToast(env, screen), QStringLiteral("Select a product"));
    stray->removeButton()->click();
    env.settle();

    // Split: the amount paid must be above 0 and below the total.
    screen->paymentTabs()->animateTo(2);
    screen->createButton()->click();
    // Errors in the split amount appear on the field itself, not as a toast. An amount equal to
    // the total, 620, is refused as well, because nothing would remain on credit; 200 leaves 420.
    QCOMPARE(screen->amountPaidField()->errorLabel()->text(), QStringLiteral("Enter amount paid"));
    type(screen->amountPaidField(), QStringLiteral("620"));
    screen->createButton()->click();
    QCOMPARE(screen->amountPaidField()->errorLabel()->text(), QStringLiteral("Use \"Cash\" for full payment"));
    type(screen->amountPaidField(), QStringLiteral("200"));
    QCOMPARE(screen->remainingLabel()->text(), QStringLiteral("Remaining ") + money(env, 420) + QStringLiteral(" on credit"));
    QCOMPARE(env.storage().database().collection<Invoice>().count(), before);

    // A discount above the subtotal is the engine's to refuse; the form keeps everything.
    screen->paymentTabs()->animateTo(0);
    type(screen->discountField(), QStringLiteral("1000"));
    screen->createButton()->click();
    env.settle();
    // Only the prefix is compared, as the rest of the text comes from the engine. The discount of
    // 1000 stands against a subtotal of 620.
    QVERIFY(takeToast(env, screen).startsWith(QStringLiteral("Error: ")));
    QCOMPARE(env.storage().database().collection<Invoice>().count(), before);
    QCOMPARE(screen->lineCards()[0]->quantityField()->text(), QStringLiteral("2"));
    // The saving state has to end after a failure too, so that the user can correct the form and
    // submit again.
    QVERIFY(!screen->isSaving());
  }

};

}  // namespace quellix::app

// Supplies the main function, which creates the application object and runs the private slots as
// tests. The moc output is included below because the Q_OBJECT class is defined in this source
// file and not in a header.
QTEST_MAIN(quellix::app::PurchaseInvoiceScreenTest)
#include "purchase_invoice_screen_test.moc"
