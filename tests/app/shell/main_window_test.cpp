/*
 * Drives a real MainWindow over a seeded ScreenTestEnvironment and judges the frame from outside:
 * the router, the look and the providers are changed, clicks are sent to widgets, and the outcome
 * is read back from the sidebar, the top bar and the current page. Every test gets a fresh
 * environment and window from init(), so nothing carries over between tests. The usual order is a
 * change, then settle() to let it reach the widgets, then the comparison. Tests about how long a
 * page lives hold it in a QPointer, which turns null when the page is deleted, and so tell a kept
 * page from a rebuilt one.
 */
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVariantAnimation>
#include <QtTest>

#include "app/auth/profile_switcher_screen.h"
#include "app/dashboard/daily_summary.h"
#include "app/dashboard/dashboard_screen.h"
#include "app/dashboard/summary_card.h"
#include "app/kit/quell_dialog_overlay.h"
#include "app/kit/segmented_tab_bar.h"
#include "app/shell/animated_sidebar.h"
#include "app/shell/app_look.h"
#include "app/shell/dashboard_shell.h"
#include "app/shell/main_window.h"
#include "app/shell/sidebar_entry_widget.h"
#include "app/shell/top_bar.h"
#include "core/accounting/dashboard_providers.h"
#include "core/identity/new_team_member.h"
#include "core/inventory/inventory_providers.h"
#include "core/inventory/inventory_service.h"
#include "core/inventory/invoices/invoice_providers.h"
#include "core/identity/permission_providers.h"
#include "core/navigation/app_router.h"
#include "core/shell/app_update_info.h"
#include "core/state/provider_container.h"
#include "core/storage/formatting_providers.h"
#include "core/storage/local_storage_service.h"
#include "core/storage/profile_providers.h"
#include "core/storage/security_controller_providers.h"
#include "core/storage/team_member_service_provider.h"
#include "screen_test_environment.h"

namespace quellix::app {

namespace {

// The member has a role but no PIN or organisation set here. Tests put it straight into
// currentTeamMemberProvider, so the role can be changed without storing anyone.
TeamMember memberWithRole(TeamMemberRole role) {
  TeamMember member;
  member.name = "Asha";
  member.role = role;
  member.isActive = true;
  return member;
}

// Labels come in sidebar order, so comparing the list checks the order and the number of entries
// as well as their names. They follow the current language, so the English lists hold while the
// language is English.
QStringList labelsOf(const AnimatedSidebar& sidebar) {
  QStringList labels;
  for (int i = 0; i < sidebar.count(); ++i) labels << sidebar.entry(i)->label();
  return labels;
}

// Does nothing unless QUELLIX_SCREENSHOT_DIR is set. The result of save() is ignored, so a picture
// that cannot be written does not fail a test.
void saveShot(QWidget& widget, const QString& name) {
  const QByteArray folder = qgetenv("QUELLIX_SCREENSHOT_DIR");
  if (folder.isEmpty()) return;
  QDir().mkpath(QString::fromLocal8Bit(folder));
  widget.grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/") + name + QStringLiteral(".png"));
}

// A cash sale of one of the seeded products to a walk-in customer, made today.
void sellOne(ScreenTestEnvironment& env) {
  env.seed([&](LocalStorageService& storage, const std::string& orgId) {
    // Needs seeded books with at least one product: at(0) throws on an empty list.
    const Product product =
        *env.container().read(inventoryServiceProvider)->getProductById(env.books().productIds.at(0));
    Invoice invoice;
    invoice.orgId = orgId;
    invoice.type = InvoiceType::sale;
    // Taken from the storage's clock, not the system's, so the sale falls on the day the
    // environment calls today.
    invoice.date = storage.clock().now();
    invoice.invoiceNumber = "KEPT-" + std::to_string(invoice.date.millisecondsSinceEpoch());
    // One unit with no tax or discount, so every total is the selling price: at a price of 100,
    // the subtotal, taxable amount, grand total and paid amount are all 100 and nothing is owed,
    // in keeping with the paid status. A change to the quantity or the line total has to be
    // carried into these as well.
    invoice.subtotal = product.sellingPrice;
    invoice.taxableAmount = invoice.subtotal;
    invoice.grandTotal = invoice.subtotal;
    invoice.paidAmount = invoice.grandTotal;
    invoice.status = InvoiceStatus::paid;
    invoice.paymentMethod = PaymentMethod::cash;
    invoice.partyType = "walkin";
    invoice.partyName = "Walk-in Customer";
    InvoiceLine line;
    line.productId = product.id;
    line.productName = product.name;
    line.quantity = 1;
    line.unit = product.unit;
    // Sold in the product's own unit, so the quantity and the transaction quantity are both 1 and
    // the two prices are equal, with no conversion between units.
    line.transactionUnit = product.unit;
    line.transactionQuantity = 1;
    line.transactionUnitPrice = product.sellingPrice;
    line.rate = product.sellingPrice;
    line.lineTotal = product.sellingPrice;
    // The single cash allocation covers the whole grand total, in step with paidAmount above.
    env.container().read(invoiceServiceProvider)
        ->createSaleInvoice(invoice, {line}, std::nullopt,
                            {PaymentAllocation{PaymentMethod::cash, invoice.grandTotal, std::nullopt}});
  });
}

}  // namespace

// The real root over the owner's seeded books: the frame, its sidebar by role, titles and the
// back button, as a person sees them.
class MainWindowTest : public QObject {
  Q_OBJECT

  std::unique_ptr<ScreenTestEnvironment> env_;
  // Declared after env_ because it is built on that environment's container and registry: members
  // are destroyed in reverse order, so the window goes first even without cleanup().
  std::unique_ptr<MainWindow> window_;

  // Dereferences without a check, so call it only while the window has a frame. Where the frame
  // may be absent, as on sign-in or behind the switcher, tests look at window_->shell() itself.
  DashboardShell& shell() { return *window_->shell(); }
  // Navigates and waits for the page to be built. A test that needs a step to go back to calls
  // push() on the router instead.
  void go(const std::string& location) {
    env_->router().go(location);
    env_->settle();
  }

 private slots:
  // The window has to be exposed before a test begins, since visibility checks and mouse clicks
  // depend on it being shown. If that wait fails, Qt Test does not run the test function.
  void init() {
    env_ = std::make_unique<ScreenTestEnvironment>();
    window_ = std::make_unique<MainWindow>(env_->container(), env_->registry());
    window_->start();
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    env_->settle();
  }
  // The window is released before the environment it was built on.
  void cleanup() {
    window_.reset();
    env_.reset();
  }

  // No navigation comes first: the dashboard must be where start() brings a signed-in owner.
  void opensFramelessOnTheDashboard() {
    QCOMPARE(env_->router().currentLocation(), std::string("/dashboard"));
    QVERIFY(window_->windowFlags().testFlag(Qt::FramelessWindowHint));
    QCOMPARE(window_->minimumSize(), QSize(1024, 720));
    QVERIFY(window_->shell() != nullptr);
    QCOMPARE(shell().topBar()->titleLabel()->text(), QStringLiteral("Dashboard"));
    QCOMPARE(shell().topBar()->height(), 64);
  }

  // Goes from the owner to an admin, who sees the same 14 entries, and then to a member, who sees
  // 7. The sidebar is fetched again after each change, so the check holds whether the frame
  // updates the old one or builds another.
  void sidebarEntriesByRole() {
    const QStringList all{"Dashboard", "POS",      "Customers", "Orders",  "Inventory", "Vendors",   "Expenses",
                          "Cash & Bank", "Payroll", "Vouchers",  "Ledger", "Reports",   "Analytics", "Settings"};
    QCOMPARE(labelsOf(*shell().sidebar()), all);
    env_->container().notifier(currentTeamMemberProvider).setState(memberWithRole(TeamMemberRole::admin));
    env_->settle();
    QCOMPARE(labelsOf(*shell().sidebar()), all);
    env_->container().notifier(currentTeamMemberProvider).setState(memberWithRole(TeamMemberRole::member));
    env_->settle();
    QCOMPARE(labelsOf(*shell().sidebar()),
             QStringList({"Dashboard", "POS", "Customers", "Orders", "Inventory", "Vendors", "Settings"}));
    // A member gets the switch-profile footer.
    QVERIFY(shell().sidebar()->hasFooter());
    // The index counts the entries shown, not a fixed list: Settings is 6 for a member but 13 for
    // the owner.
    go("/settings");
    QCOMPARE(shell().sidebar()->selectedIndex(), 6);
  }

  // A route without an entry of its own selects the entry it belongs to, while the title still
  // names the page. The expected indexes are positions in the owner's full list, for example 9 for
  // Vouchers and 13 for Settings.
  void selectionAndTitles() {
    struct Case {
      const char* location;
      int selected;
      const char* title;
    };
    // The query can change the title while the path and the selection stay the same: /vouchers/add
    // is "Receipts (In)", and with type=payment it is "Record Expense".
    const Case cases[] = {
        {"/dashboard/recent-activities", 0, "Recent Activities"},
        {"/alerts", 0, "Alerts"},
        {"/pos", 1, "POS"},
        {"/vouchers/add?type=payment", 9, "Record Expense"},
        {"/vouchers/add", 9, "Receipts (In)"},
        {"/settings/data-management/backup", 13, "Data Management"},
        {"/inventory/entry?type=opening_stock", 4, "Opening Stock"},
    };
    for (const Case& c : cases) {
      go(c.location);
      QCOMPARE(shell().sidebar()->selectedIndex(), c.selected);
      QCOMPARE(shell().topBar()->titleLabel()->text(), QString::fromUtf8(c.title));
    }
  }

  // The button's action depends on how the page was reached as well as on its path, so each case
  // sets up its own history, checks the action offered, then presses the button and checks where
  // it lands.
  void backButtonRules() {
    struct Case {
      const char* location;
      bool push;
      BackAction::Kind kind;
      const char* lands;  // after pressing back; empty: no button
    };
    // /inventory/catalog appears twice on purpose: reached by go() it leads to its parent
    // /inventory, but pushed over /settings it pops back there. In the same way source=ledger
    // leads back to the ledger, while source=quick_action offers no button.
    const Case cases[] = {
        {"/pos", false, BackAction::Kind::none, ""},
        {"/ledger/journal-entries/create", false, BackAction::Kind::goToParent, "/ledger/journal-entries"},
        {"/inventory/catalog", false, BackAction::Kind::goToParent, "/inventory"},
        {"/global-transactions?source=quick_action", false, BackAction::Kind::none, ""},
        {"/global-transactions?source=ledger", false, BackAction::Kind::backToLedger, "/ledger"},
        {"/expenses/add?source=ledger", false, BackAction::Kind::backToLedger, "/ledger"},
        {"/expenses/add?source=quick_action", false, BackAction::Kind::none, ""},
        {"/inventory/catalog", true, BackAction::Kind::pop, "/settings"},
    };
    for (const Case& c : cases) {
      // Names the case in failure messages, as all cases share the same checks.
      const QByteArray where = QByteArray(c.location) + (c.push ? " pushed" : "");
      // Every case starts from /settings, which also gives the pushed case a known page to return
      // to.
      go("/settings");
      if (c.push) {
        env_->router().push(c.location);
        env_->settle();
      } else {
        go(c.location);
      }
      TopBar* bar = shell().topBar();
      QVERIFY2(bar->backAction().kind == c.kind, where.constData());
      QCOMPARE(bar->backButton()->isVisible(), c.kind != BackAction::Kind::none);
      // With no button there is nothing to press, and the case's landing place is empty.
      if (c.kind == BackAction::Kind::none) continue;
      QCOMPARE(bar->backButton()->toolTip(),
               c.kind == BackAction::Kind::backToLedger ? QStringLiteral("Back to Ledger") : QStringLiteral("Back"));
      QTest::mouseClick(bar->backButton(), Qt::LeftButton);
      env_->settle();
      QVERIFY2(env_->router().currentLocation() == c.lands, where.constData());
    }
  }

  // The click on entry 4 must change both the route and the selection. The second half sets the
  // selection directly, to watch the colour blend and the collapse on their own.
  void sidebarTapNavigatesAndCollapses() {
    AnimatedSidebar* sidebar = shell().sidebar();
    QTest::mouseClick(sidebar->entry(4), Qt::LeftButton);
    env_->settle();
    QCOMPARE(env_->router().currentLocation(), std::string("/inventory"));
    QCOMPARE(sidebar->selectedIndex(), 4);
    // A newly selected entry blends into its colours over 200 ms.
    SidebarEntryWidget* vendors = sidebar->entry(5);
    // Ends any blend still running, so the next one starts from the entry's resting colour.
    vendors->colourAnimation()->stop();
    QCOMPARE(vendors->shownBackgroundColour(), vendors->backgroundColour());
    sidebar->setSelectedIndex(5);
    QVariantAnimation* blend = vendors->colourAnimation();
    QCOMPARE(blend->state(), QAbstractAnimation::Running);
    QCOMPARE(blend->duration(), SidebarEntryWidget::kColourMs);
    QCOMPARE(SidebarEntryWidget::kColourMs, 200);
    // Paused and set to 100 of its 200 ms, the blend stands at its midpoint however slow the
    // machine is.
    blend->pause();
    blend->setCurrentTime(100);
    const QColor target = vendors->backgroundColour();
    const QColor half = vendors->shownBackgroundColour();
    // The midpoint must lie strictly between transparent and the target. The margin of 0.005 is a
    // little more than one step of an 8-bit alpha channel (1/255, about 0.0039), so rounding
    // cannot pass for progress.
    QVERIFY2(half.alphaF() > 0.005 && half.alphaF() < target.alphaF() - 0.005, qPrintable(half.name(QColor::HexArgb)));
    blend->resume();
    QTRY_COMPARE(vendors->shownBackgroundColour(), target);
    QCOMPARE(vendors->shownLabelColour(), vendors->labelColour());
    sidebar->setSelectedIndex(4);
    sidebar->toggle();
    // Labels must go at once, while the width is given time to reach its collapsed value; hence a
    // plain check here and a waiting one next.
    QVERIFY(!sidebar->entry(0)->showsLabel());
    QTRY_COMPARE(sidebar->width(), AnimatedSidebar::kCollapsedWidth);
    // The frame outlives moves between its routes, collapsed state included.
    go("/pos");
    QVERIFY(shell().sidebar()->collapsed());
    // This is still the pointer taken at the start of the test, which is valid because the move to
    // /pos kept the same frame.
    sidebar->toggle();
    QTRY_COMPARE(sidebar->width(), AnimatedSidebar::kExpandedWidth);
    QVERIFY(sidebar->entry(0)->showsLabel());
  }

  void sidebarFitsAShortWindowWithTheSwitchProfileFooter() {
    // A team member brings the switch-profile footer; the owner still sees every entry.
    NewTeamMember member;
    member.name = "Sita Gurung";
    member.pin = "4321";
    member.role = TeamMemberRole::member;
    member.organizationId = env_->orgId();
    env_->container().read(teamMemberServiceProvider)->createTeamMember(member);
    // The member was added through the service, so the provider's answer is dropped and worked out
    // again with that member counted.
    env_->container().invalidate(hasTeamMembersProvider);
    for (const char* language : {"en", "ne"}) {
      env_->setLanguage(language);
      window_->resize(1280, 800);
      env_->settle();
      // Fetched inside the loop, since a change of language may replace the widgets.
      AnimatedSidebar* sidebar = shell().sidebar();
      QTRY_VERIFY(sidebar->hasFooter());
      QCOMPARE(sidebar->count(), 14);
      QVERIFY(sidebar->height() <= 800);
      auto* entries = sidebar->findChild<QScrollArea*>(QStringLiteral("sidebarEntries"));
      QVERIFY(entries);
      QVERIFY2(!entries->verticalScrollBar()->isVisible(), language);
      for (int i = 0; i < sidebar->count(); ++i) {
        SidebarEntryWidget* entry = sidebar->entry(i);
        // visibleRegion() leaves out whatever the parents clip, so it equals the full rectangle
        // only when no part of the entry is cut off by the scroll area.
        const QRect shown = entry->visibleRegion().boundingRect();
        QVERIFY2(shown == entry->rect(), qPrintable(entry->label()));
        // Keeps the list from fitting by squashing its rows: 14 entries of at least 34 px take 476
        // px or more of the 800.
        QVERIFY(entry->height() >= 34);
      }
      QVERIFY(sidebar->footer()->visibleRegion().boundingRect() == sidebar->footer()->rect());
      saveShot(*window_, QStringLiteral("shell_sidebar_800_") + QString::fromLatin1(language) + QStringLiteral("_light"));
      env_->setDark(true);
      env_->settle();
      saveShot(*window_, QStringLiteral("shell_sidebar_800_") + QString::fromLatin1(language) + QStringLiteral("_dark"));
      // Back to light, so the next language's first picture matches the "_light" in its name.
      env_->setDark(false);
    }
    env_->setLanguage("en");
  }

  // The tooltip names the look a click would bring, not the present one, so it changes from Dark
  // to Light once the dark look is on.
  void themeToggleAndLanguageRestyleTheFrame() {
    TopBar* bar = shell().topBar();
    QCOMPARE(bar->themeButton()->toolTip(), QStringLiteral("Switch to Dark Mode"));
    QTest::mouseClick(bar->themeButton(), Qt::LeftButton);
    env_->settle();
    QVERIFY(window_->look().theme().isDark());
    // The sun turns in while it fades in, over 300 ms.
    ThemeToggleButton* toggle = shell().topBar()->themeButton();
    QVERIFY(toggle->dark());
    QCOMPARE(toggle->switchAnimation()->duration(), 300);
    // On a slow machine the 300 ms may have passed during settle(), so a finished turn is accepted
    // as well as a running one.
    QVERIFY(toggle->switchAnimation()->state() == QAbstractAnimation::Running || toggle->progress() == 1.0);
    QTRY_COMPARE(toggle->progress(), 1.0);
    QCOMPARE(shell().topBar()->themeButton()->toolTip(), QStringLiteral("Switch to Light Mode"));
    env_->setLanguage("es");
    QCOMPARE(shell().sidebar()->entry(0)->label(), QStringLiteral("Panel"));
  }

  // A new theme or language builds the page again, and a person loses nothing by it: what was
  // typed into the page, the tab chosen, and a dialog open over the page with what was typed into
  // it; the page takes the new look once that dialog has closed.
  void aLookChangeKeepsWhatWasTypedTheTabAndTheOpenDialog() {
    go("/reports");
    // Segments are numbered from 0, so "segment1" is the second tab, the one expected as
    // highlightedIndex() 1 on the rebuilt page.
    auto* balanceSheet = window_->currentPage()->findChild<QPushButton*>(QStringLiteral("segment1"));
    QVERIFY(balanceSheet);
    QTest::mouseClick(balanceSheet, Qt::LeftButton);
    env_->settle();
    env_->setDark(true);
    auto* bar = window_->currentPage()->findChild<SegmentedTabBar*>();
    QVERIFY(bar);
    QCOMPARE(bar->highlightedIndex(), 1);
    saveShot(*window_, QStringLiteral("shell_look_change_keeps_report_tab"));
    env_->setDark(false);

    go("/customers");
    auto* search = window_->currentPage()->findChild<QLineEdit*>();
    QVERIFY(search);
    QTest::keyClicks(search, QStringLiteral("Shree"));
    env_->setLanguage("ne");
    QPointer<QWidget> nepaliPage = window_->currentPage();
    auto* searchAgain = nepaliPage->findChild<QLineEdit*>();
    // A different field proves that the page was rebuilt. The old pointer is compared but not
    // read, as its page may already be gone.
    QVERIFY(searchAgain && searchAgain != search);
    QCOMPARE(searchAgain->text(), QStringLiteral("Shree"));

    auto* add = nepaliPage->findChild<QAbstractButton*>(QStringLiteral("newCustomerButton"));
    QVERIFY(add);
    add->click();
    env_->settle();
    std::vector<QuellDialogOverlay*> open = QuellDialogOverlay::openOn(window_.get());
    QCOMPARE(open.size(), size_t(1));
    QPointer<QuellDialogOverlay> dialog = open.front();
    auto* name = dialog->dialog()->findChild<QLineEdit*>();
    QVERIFY(name);
    QTest::keyClicks(name, QStringLiteral("Asha Traders"));
    env_->setDark(true);
    // While the dialog is open the rebuild is put off: the dialog, its text and the page under it
    // must all be the same objects as before the change to dark.
    QVERIFY(dialog && !dialog->isFinished());
    QCOMPARE(name->text(), QStringLiteral("Asha Traders"));
    QCOMPARE(window_->currentPage(), nepaliPage.data());
    saveShot(*window_, QStringLiteral("shell_look_change_keeps_dialog"));
    // Closes without an answer, which lets the postponed rebuild take place during settle().
    dialog->finish(std::nullopt);
    env_->settle();
    // Holds whether the old page has been deleted, when the QPointer is null, or merely replaced.
    // The search text has by now come through two rebuilds.
    QVERIFY(window_->currentPage() != nepaliPage.data());
    QCOMPARE(window_->currentPage()->findChild<QLineEdit*>()->text(), QStringLiteral("Shree"));
    env_->setDark(false);
    env_->setLanguage("en");
  }

  // The frame waits behind the switcher: the same person back finds the page as it was (the
  // sidebar expanded again, as a new frame would be); someone with fewer rights gets the sidebar
  // and a page of their own; the owner, back again, gets everything back.
  // The dashboard waits hidden while other pages are shown and comes back as it stood, with what
  // happened meanwhile; its cards do nothing while hidden. Another person, or a new look, gets a
  // page built anew.
  void theDashboardComesBackKeptAndCurrent() {
    // Held weakly: home stays set as long as the frame keeps this page and turns null once it is
    // dropped, which the later checks rely on.
    QPointer<DashboardScreen> home = qobject_cast<DashboardScreen*>(window_->currentPage());
    QVERIFY(home);
    const QString before = home->summary()->revenueCard()->value();
    go("/customers");
    QVERIFY(home && !home->isVisible());
    sellOne(*env_);
    // The figures are summed again in the background (the program's change feed asks for that a
    // moment after the sale; here it is asked at once).
    env_->container().invalidate(dashboardProvider);
    // The expected figures come straight from the service, so they do not depend on when the
    // provider finishes its own sum.
    const DashboardData engine =
        env_->container().read(dashboardServiceProvider)->getDashboardData(*env_->container().read(currentOrgIdProvider), false);
    const auto summed = [this, &engine] {
      const DashboardData* figures = env_->container().read(dashboardProvider).valueOrNull();
      return figures != nullptr && figures->todayIncome == engine.todayIncome;
    };
    // Waits in steps of 10 ms, up to 1000 of them, so at least 10 seconds go by before the check
    // below reports a failure.
    for (int i = 0; i < 1000 && !summed(); ++i) {
      QTest::qWait(10);
      env_->settle();
    }
    QVERIFY(summed());
    // The new sum is ready, yet the hidden card must still show the old text.
    QCOMPARE(home->summary()->revenueCard()->value(), before);

    go("/dashboard");
    QCOMPARE(window_->currentPage(), static_cast<QWidget*>(home.data()));
    QVERIFY(home->isVisible());
    const QString now = QString::fromStdString(env_->container().read(orgMoneyFormattersProvider)->format(engine.todayIncome));
    // Without this, a sale that left the figure unchanged would let the next comparison pass on a
    // card that was never updated.
    QVERIFY(now != before);
    QCOMPARE(home->summary()->revenueCard()->value(), now);
    saveShot(*window_, QStringLiteral("shell_dashboard_kept_after_return"));
    // Shown once, where the frame's page stands.
    QCOMPARE(window_->findChildren<DashboardScreen*>().size(), 1);

    // The update check's answer coming while it is hidden waits for it to be shown again: its
    // offer does not stand over the page the person went to.
    go("/customers");
    AppUpdateInfo newer;
    newer.isNewer = true;
    newer.version = "0.2.0";
    newer.downloadUrl = "https://example.com/quellix.exe";
    home->offerUpdate(newer);
    env_->settle();
    QVERIFY(QuellDialogOverlay::openOn(window_.get()).empty());
    QVERIFY(!home->updateBanner());
    go("/dashboard");
    QCOMPARE(window_->currentPage(), static_cast<QWidget*>(home.data()));
    QVERIFY(home->updateBanner());
    QCOMPARE(QuellDialogOverlay::openOn(window_.get()).size(), std::size_t{1});
    // The offer is closed before moving on, so the checks that follow start with no dialog over
    // the page.
    for (QuellDialogOverlay* overlay : QuellDialogOverlay::openOn(window_.get())) overlay->finish(std::nullopt);
    env_->settle();

    go("/customers");
    env_->setDark(true);
    go("/dashboard");
    // The look changed while the dashboard was hidden, so the kept page is dropped rather than
    // shown again in the old look.
    QVERIFY(!home);
    home = qobject_cast<DashboardScreen*>(window_->currentPage());
    QVERIFY(home);

    // A dialog open over it at a change of look: the page is built again once the dialog closes,
    // and the one in the old look is not kept for later.
    home->summary()->openRevenueDaybook();
    env_->settle();
    QVERIFY(!QuellDialogOverlay::openOn(window_.get()).empty());
    env_->setDark(false);
    // The old page has to outlive the change as long as its dialog is open.
    QVERIFY(home);
    for (QuellDialogOverlay* overlay : QuellDialogOverlay::openOn(window_.get())) overlay->finish(std::nullopt);
    env_->settle();
    QPointer<DashboardScreen> rebuilt = qobject_cast<DashboardScreen*>(window_->currentPage());
    QVERIFY(rebuilt && rebuilt != home);
    go("/customers");
    go("/dashboard");
    // Going away and back shows which page was kept: the old one is gone and the rebuilt one
    // returns.
    QVERIFY(!home);
    QCOMPARE(window_->currentPage(), static_cast<QWidget*>(rebuilt.data()));
    home = rebuilt;

    go("/customers");
    // Another person's dashboard must not be the kept one, even for an admin, whose sidebar is the
    // same as the owner's.
    env_->container().notifier(currentTeamMemberProvider).setState(memberWithRole(TeamMemberRole::admin));
    env_->settle();
    go("/dashboard");
    QVERIFY(!home);
    QVERIFY(qobject_cast<DashboardScreen*>(window_->currentPage()));
  }

  void theFrameWaitsBehindTheSwitcherForWhoeverComesBack() {
    const QStringList all = labelsOf(*shell().sidebar());
    const auto security = env_->container().read(securityControllerProvider);
    // Locks the program, then opens the switcher. The result is null if another page came up, so
    // callers check it before use.
    const auto toSwitcher = [&] {
      security->lockApp();
      go("/profile-switcher");
      return qobject_cast<ProfileSwitcherScreen*>(window_->currentPage());
    };
    const auto chooseOwner = [&](ProfileSwitcherScreen* switcher) {
      // The profiles may arrive late, so up to 20 rounds are allowed for them. The owner is
      // expected in the first row.
      for (int i = 0; i < 20 && switcher->profiles().rowCount() == 0; ++i) env_->settle();
      QVERIFY(switcher->profiles().rowCount() > 0);
      QCOMPARE(switcher->profiles().profiles()[0].type, ProfileType::owner);
      switcher->chooseProfile(switcher->profiles().profiles()[0]);
      env_->settle();
      QCOMPARE(env_->router().currentLocation(), std::string("/dashboard"));
    };

    QPointer<QWidget> ownersPage = window_->currentPage();
    // Collapsed on purpose: otherwise the later check that it is expanded would pass without
    // anything having been reset.
    shell().sidebar()->toggle();
    ProfileSwitcherScreen* switcher = toSwitcher();
    QVERIFY(switcher);
    QVERIFY(window_->shell() == nullptr || !window_->shell()->isVisible());
    chooseOwner(switcher);
    QVERIFY(ownersPage);
    QCOMPARE(window_->currentPage(), ownersPage.data());
    QVERIFY(shell().isVisible());
    QVERIFY(!shell().sidebar()->collapsed());
    QCOMPARE(labelsOf(*shell().sidebar()), all);

    QVERIFY(toSwitcher());
    // The member comes in without the switcher's own choice: the person is set first, then the
    // lock is lifted, so the frame returns with the new role already in place.
    env_->container().notifier(currentTeamMemberProvider).setState(memberWithRole(TeamMemberRole::member));
    security->unlockApp();
    go("/dashboard");
    QVERIFY(!ownersPage);
    QPointer<QWidget> membersPage = window_->currentPage();
    QVERIFY(membersPage && shell().isVisible());
    const QStringList memberSees{"Dashboard", "POS", "Customers", "Orders", "Inventory", "Vendors", "Settings"};
    QCOMPARE(labelsOf(*shell().sidebar()), memberSees);
    saveShot(*window_, QStringLiteral("shell_member_after_switcher"));

    switcher = toSwitcher();
    QVERIFY(switcher);
    chooseOwner(switcher);
    QVERIFY(!membersPage);
    QCOMPARE(labelsOf(*shell().sidebar()), all);
    QVERIFY(window_->currentPage() != nullptr && shell().isVisible());
  }

  // Whoever is chosen goes on to the dashboard: while the switcher waits, the frame behind it
  // builds the dashboard in place of the page left before the lock, and the same person's choice
  // shows that page instead of building one.
  void theDashboardWaitsBehindTheSwitcher() {
    // Leaves the dashboard first, so finding the frame on /dashboard later shows that it moved
    // there behind the switcher.
    go("/customers");
    QVERIFY(window_->currentPage() != nullptr);
    env_->container().read(securityControllerProvider)->lockApp();
    go("/profile-switcher");
    auto* switcher = qobject_cast<ProfileSwitcherScreen*>(window_->currentPage());
    QVERIFY(switcher);
    env_->settle();
    QVERIFY(window_->shell() != nullptr && !window_->shell()->isVisible());
    // The frame has a location of its own, ahead of the route on show, which is still the
    // switcher.
    QCOMPARE(window_->shell()->location(), std::string("/dashboard"));
    QPointer<QWidget> ready = window_->shell()->page();
    QVERIFY(ready);

    for (int i = 0; i < 20 && switcher->profiles().rowCount() == 0; ++i) env_->settle();
    QVERIFY(switcher->profiles().rowCount() > 0);
    switcher->chooseProfile(switcher->profiles().profiles()[0]);
    env_->settle();
    QCOMPARE(env_->router().currentLocation(), std::string("/dashboard"));
    QVERIFY(ready);
    // The very page prepared during the wait must be the one shown, not a second one built after
    // the choice.
    QCOMPARE(window_->currentPage(), ready.data());
    QVERIFY(shell().isVisible());
  }

  // Closing with nothing left to back up (it was written when the window was minimised) closes
  // at the first click; the close asked from inside the close event used to be dropped.
  void closesAtTheFirstClickAfterComingBack() {
    window_->showMinimized();
    env_->settle();
    window_->showNormal();
    env_->settle();
    auto* close = window_->findChild<QToolButton*>(QStringLiteral("closeButton"));
    QVERIFY(close && close->isVisible());
    QTest::mouseClick(close, Qt::LeftButton);
    env_->settle();
    // One click is sent and no more; the wait allows for a close that finishes after the event
    // itself.
    QTRY_VERIFY(!window_->isVisible());
  }

  void aFailedSyncLeavesNoSpinner() {
    // The backend is unreachable: the sync fails at its first step and says so.
    QTest::mouseClick(shell().topBar()->syncButton(), Qt::LeftButton);
    env_->settle();
    // Both are checked, since clearing the flag alone could still leave the button hidden.
    QVERIFY(!shell().topBar()->syncing());
    QVERIFY(shell().topBar()->syncButton()->isVisible());
  }

  void signedOutStartsOnSignIn() {
    // An environment of its own, beside the one from init(). It is declared before the window, so
    // it is destroyed after it.
    ScreenTestEnvironment signedOut({.signedIn = false});
    MainWindow window(signedOut.container(), signedOut.registry());
    window.start();
    window.show();
    signedOut.settle();
    // Nobody signed in and no books: the redirect keeps the window on the sign-in route.
    QCOMPARE(signedOut.router().currentLocation(), std::string("/sign-in"));
    QVERIFY(window.shell() == nullptr);
  }

  void screenshots() {
    go("/dashboard");
    for (const bool dark : {false, true}) {
      env_->setDark(dark);
      const QString look = dark ? QStringLiteral("dark") : QStringLiteral("light");
      saveShot(*window_, QStringLiteral("shell_frame_expanded_") + look);
      shell().sidebar()->toggle();
      // Waits for the full width, so the picture does not catch the sidebar halfway. These waits
      // also run when no pictures are saved, so the test still checks the toggle in both looks.
      QTRY_COMPARE(shell().sidebar()->width(), AnimatedSidebar::kCollapsedWidth);
      saveShot(*window_, QStringLiteral("shell_frame_collapsed_") + look);
      // Expanded again, so the dark round starts from the same state as the light one.
      shell().sidebar()->toggle();
      QTRY_COMPARE(shell().sidebar()->width(), AnimatedSidebar::kExpandedWidth);
    }
  }
};

}  // namespace quellix::app

// Supplies main(), which runs the private slots as tests with init() and cleanup() around each.
// The .moc include after it is needed because a Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(quellix::app::MainWindowTest)
#include "main_window_test.moc"
