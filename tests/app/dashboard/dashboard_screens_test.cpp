/*
 * Drives the dashboard, the alerts and recent activities pages, the bell and the profile button as
 * live widgets, and compares what they show with the providers and stored books behind them. Each
 * test slot builds its own ScreenTestEnvironment, so no state passes from one test to the next. A
 * typical test opens a route, casts the returned page to its screen class, acts on it by mouse,
 * key or public method, and lets settle() finish pending work before it reads the result. Dialogs
 * are looked up from the page's top-level window. Once a route has been opened again, as the
 * forEachLook callbacks do, the earlier page pointer is fetched anew before it is used.
 */
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>
#include <algorithm>

#include "app/dashboard/activity_list_model.h"
#include "app/dashboard/activity_log_card.h"
#include "app/dashboard/alert_list_model.h"
#include "app/dashboard/alerts_screen.h"
#include "app/dashboard/daily_summary.h"
#include "app/dashboard/dashboard_screen.h"
#include "app/dashboard/daybook_dialog.h"
#include "app/dashboard/note_dialogs.h"
#include "app/dashboard/note_strip.h"
#include "app/dashboard/notes_card.h"
#include "app/dashboard/notification_menu.h"
#include "app/dashboard/quick_actions_card.h"
#include "app/dashboard/recent_activities_screen.h"
#include "app/dashboard/summary_card.h"
#include "app/dashboard/user_greet.h"
#include "app/dashboard/user_profile_button.h"
#include "app/inventory/product_detail_dialog.h"
#include "app/inventory/product_list_model.h"
#include "app/inventory/product_list_view.h"
#include "app/kit/custom_button.h"
#include "app/kit/quell_dialog_overlay.h"
#include "app/kit/update_banner.h"
#include "app/theme/app_theme.h"
#include "core/accounting/accounting_providers.h"
#include "core/accounting/dashboard_providers.h"
#include "core/screens/dashboard/recent_activity_pages.h"
#include "core/identity/permission_providers.h"
#include "core/inventory/inventory_providers.h"
#include "core/l10n/app_localizations_delegate.h"
#include "core/model/product.h"
#include "core/navigation/app_router.h"
#include "core/storage/local_storage_service.h"
#include "core/storage/formatting_providers.h"
#include "core/storage/note_providers.h"
#include "../kit/kit_screenshot.h"
#include "screen_test_environment.h"
#include "shown_windows.h"

namespace quellix::app {

// The home dashboard, its cards and dialogs, the bell, the profile button, the recent activities
// and the alerts, over the seeded books of a small shop (sales, purchases and expenses today).
class DashboardScreensTest : public QObject {
  Q_OBJECT

  template <typename T>
  static T* openedDialog(QWidget& screen) {
    // findChild searches the whole tree under the window and gives the first match, or null when
    // there is none. A previous dialog of the same type must therefore be closed and settled
    // first, or the caller may get the old one back.
    return screen.window()->findChild<T*>();
  }

  static void closeDialogs(ScreenTestEnvironment& env, QWidget& screen) {
    // std::nullopt closes an overlay without an answer. findChildren hands back a list of its own,
    // so the loop does not walk the live child list while overlays are closing.
    for (QuellDialogOverlay* overlay : screen.window()->findChildren<QuellDialogOverlay*>()) overlay->finish(std::nullopt);
    env.settle();
  }

  static QStringList titles(const ActivityListModel& model) {
    QStringList out;
    for (const ActivityListRow& row : model.rows()) out << row.title;
    return out;
  }

 private slots:
  // The expected figures come from the dashboard service, not from constants, so the test follows
  // the seeded books. Card values are compared as formatted text, which checks the amount and the
  // organization's money format together.
  void summaryEqualsTheEngineAndTheDayBookListsToday() {
    ScreenTestEnvironment env;
    auto* screen = qobject_cast<DashboardScreen*>(env.open("/dashboard"));
    QVERIFY(screen);
    // Guards the later checks: with no sales or expenses today, the "at least as many rows"
    // comparisons would hold for empty lists too.
    QVERIFY(env.books().todaysSales > 0 && env.books().todaysExpenses > 0 && env.books().todaysPurchases > 0);

    // This copy serves as the expectation for the whole test, which works only because nothing
    // below writes to the books.
    const DashboardData engine = env.container().read(dashboardServiceProvider)->getDashboardData(env.orgId(), false);
    const auto money = env.container().read(orgMoneyFormattersProvider);
    DailySummary* summary = screen->summary();
    QCOMPARE(summary->revenueCard()->value(), QString::fromStdString(money->format(engine.todayIncome)));
    QCOMPARE(summary->expenseCard()->value(), QString::fromStdString(money->format(engine.todayExpense)));
    QCOMPARE(summary->netCard()->value(), QString::fromStdString(money->format(engine.todayNet)));
    QVERIFY(engine.todayIncome > 0);
    QVERIFY(!summary->netCard()->isTappable());

    // The revenue card opens today's entries with an income line, newest first.
    QTest::mouseClick(summary->revenueCard(), Qt::LeftButton);
    env.settle();
    auto* daybook = openedDialog<DaybookDialog>(*screen);
    QVERIFY(daybook);
    QVERIFY(daybook->model());
    QCOMPARE(daybook->model()->rowCount(), static_cast<int>(engine.incomeEntries.size()));
    // The engine's list gives the exact row count. The seeded sales are only a lower bound, since
    // other entries may carry an income line as well.
    QVERIFY(daybook->model()->rowCount() >= env.books().todaysSales);
    QCOMPARE(daybook->totalLabel()->text(), QString::fromStdString(money->format(engine.todayIncome)));
    // Rebuilds the expected order from the engine's entries. The sort has to be stable: entries
    // with the same date keep the engine's order, so which of them is expected in row 0 does not
    // depend on the sort's internals.
    std::vector<JournalEntry> sorted = engine.incomeEntries;
    std::stable_sort(sorted.begin(), sorted.end(), [](const JournalEntry& a, const JournalEntry& b) { return a.date > b.date; });
    QCOMPARE(daybook->model()->row(0).title, QString::fromStdString(sorted.front().narration));
    // The callback rebuilds the state to be pictured: page, then daybook, then settle. It returns
    // the window and not the page, because the dialog is found under the window and would be
    // missing from a picture of the page alone.
    env.forEachLook(*screen->window(), QStringLiteral("dashboard_daybook_revenue"), [&env] {
      auto* again = qobject_cast<DashboardScreen*>(env.open("/dashboard"));
      again->summary()->openRevenueDaybook();
      env.settle();
      return again->window();
    });
    // The callback above has opened the dashboard again, so the old screen and summary pointers
    // may belong to a replaced page. Both are taken anew from the page now shown.
    screen = qobject_cast<DashboardScreen*>(env.shownScreen());
    summary = screen->summary();
    closeDialogs(env, *screen);

    QTest::mouseClick(summary->expenseCard(), Qt::LeftButton);
    env.settle();
    // The revenue daybook was closed before this click, so the lookup by type can only find the
    // expense one.
    daybook = openedDialog<DaybookDialog>(*screen);
    QVERIFY(daybook && daybook->model());
    QCOMPARE(daybook->model()->rowCount(), static_cast<int>(engine.expenseEntries.size()));
    QVERIFY(daybook->model()->rowCount() >= env.books().todaysExpenses);
    closeDialogs(env, *screen);

    // Today's activity: the newest ten of today.
    QCOMPARE(screen->activityCard()->model()->rowCount(), static_cast<int>(engine.recentEntries.size()));
    // QCOMPARE needs the same type on both sides, hence the cast of the list view to QWidget*.
    QCOMPARE(screen->activityCard()->currentView(), static_cast<QWidget*>(screen->activityCard()->listView()));
    QCOMPARE(screen->greeting()->greetingLabel()->text(), QStringLiteral("Good Morning"));  // the clock says 10:30
    QVERIFY(screen->isTwoColumns());

    env.forEachLook(*screen, QStringLiteral("dashboard"), [&env] { return env.open("/dashboard"); });

    // In Bengali: the catalogue's texts; the fixed English subtitle stays. The frame builds its page
    // again on a change of language; here a page holding no catalogue stands in meanwhile.
    env.open("/dashboard/recent-activities");
    env.setLanguage("bn");
    screen = qobject_cast<DashboardScreen*>(env.open("/dashboard"));
    QVERIFY(screen);
    // The expected texts are read from the catalogue, so rewording a translation does not break
    // this test.
    const auto bengali = lookupAppLocalizations("bn");
    QCOMPARE(screen->greeting()->greetingLabel()->text(), QString::fromStdString(std::string(bengali->goodMorning())));
    QCOMPARE(screen->summary()->revenueCard()->title(), QString::fromStdString(std::string(bengali->todaysRevenue())));
    QCOMPARE(screen->greeting()->subtitleLabel()->text(), QStringLiteral("Start your productive day"));
    saveKitScreenshot(*screen, QStringLiteral("dashboard_bn_light"));
  }

  // Runs on books without seeded entries. A daybook with nothing to list builds an empty state and
  // no model at all, so model() can be null and has to be checked before its rows are read.
  void emptyExpenseDayBookAndFreshBooks() {
    ScreenTestEnvironment env(kitOptions<ScreenTestEnvironment::Options>([](auto& o) { o.seedBooks = false; }));
    auto* screen = qobject_cast<DashboardScreen*>(env.open("/dashboard"));
    QVERIFY(screen);
    QCOMPARE(screen->activityCard()->currentView(), screen->activityCard()->emptyState());
    screen->summary()->openExpenseDaybook();
    env.settle();
    auto* daybook = openedDialog<DaybookDialog>(*screen);
    QVERIFY(daybook);
    QVERIFY(daybook->emptyState());
    QVERIFY(!daybook->model());
    saveKitScreenshot(*screen->window(), QStringLiteral("dashboard_daybook_empty_light"));
  }

  void layoutFollowsTheWindowAndQuickActionsTheRole() {
    ScreenTestEnvironment env;
    auto* screen = qobject_cast<DashboardScreen*>(env.open("/dashboard"));
    QVERIFY(screen);
    // arrangeCards takes the width directly, so the breakpoint is tested without resizing a
    // window: 1100 still gives two columns, 1099 gives one.
    screen->arrangeCards(1100);
    QVERIFY(screen->isTwoColumns());
    screen->arrangeCards(1099);
    env.settle();
    QVERIFY(!screen->isTwoColumns());
    // Changing the column count places the cards anew; they must still be visible afterwards.
    QVERIFY(screen->notesCard()->isVisible());
    QVERIFY(screen->activityCard()->isVisible());

    QuickActionsCard* actions = screen->quickActions();
    QCOMPARE(actions->tiles().size(), size_t{6});
    // The column count follows the card's own width, not the window's. With six tiles, a width of
    // 382 gives two columns and 1232 gives six.
    actions->resize(350 + 32, actions->height());
    QCOMPARE(actions->columns(), 2);
    actions->resize(1200 + 32, actions->height());
    QCOMPARE(actions->columns(), 6);

    TeamMember member;
    member.name = "Kiran";
    member.role = TeamMemberRole::member;
    // Replacing the current team member in the provider is enough to change the tiles. The card
    // itself stays, so the actions pointer remains usable, but its list of tiles has to be read
    // again.
    env.container().notifier(currentTeamMemberProvider).setState(member);
    env.settle();
    QCOMPARE(actions->tiles().size(), size_t{5});
    // The width is still 1232, where six tiles made six columns. With five tiles there are five,
    // so a wide card makes no more columns than it has tiles.
    QCOMPARE(actions->columns(), 5);

    // The index counts the tiles this role can see. For a plain member the first one leads to the
    // purchase entry, and the comparison includes the query because that is what selects the entry
    // type.
    actions->trigger(0);
    env.settle();
    QCOMPARE(QString::fromStdString(env.router().currentLocation()), QStringLiteral("/inventory/entry?type=purchase"));
  }

  void partsOfThePageNeverOpenAsWindowsOfTheirOwn() {
    // The page's parts are built before they stand in it (the frame places the page once it is
    // built): every window shown on the way is the page's own.
    struct ShownWindows : QObject {
      QStringList names;
      // Installed on the application, this filter sees the events of every widget in the main
      // thread. isWindow() is also true for a widget without a parent, so a page part shown before
      // it is placed in the page gets recorded. Returning false lets each event go on to its
      // receiver; true would swallow it.
      bool eventFilter(QObject* watched, QEvent* event) override {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (event->type() == QEvent::Show && widget != nullptr && widget->isWindow()) {
          names << QString::fromLatin1(widget->metaObject()->className());
        }
        return false;
      }
    } shown;
    // The environment is built before the filter is installed, so whatever its setup shows is not
    // recorded.
    ScreenTestEnvironment env;
    qApp->installEventFilter(&shown);
    auto* screen = qobject_cast<DashboardScreen*>(env.open("/dashboard"));
    QVERIFY(screen);
    env.settle();
    qApp->removeEventFilter(&shown);
    // These parts must really be on screen, otherwise the check of the names below would pass for
    // a page that never showed them.
    QVERIFY(screen->notesCard()->isVisible());
    QVERIFY(screen->expenseBreakdownSlot()->isVisible());
    QVERIFY(screen->cashFlowSlot()->isVisible());
    // Class names are compared and not pointers, because a widget recorded on the way may be gone
    // by now.
    const QString own = QString::fromLatin1(screen->window()->metaObject()->className());
    for (const QString& name : shown.names) QCOMPARE(name, own);
  }

  // One click on the greeting block has to change three things together: the stored organization's
  // date type, the chip's letters and the text of the date.
  void greetingSwitchesTheCalendar() {
    ScreenTestEnvironment env;
    auto* screen = qobject_cast<DashboardScreen*>(env.open("/dashboard"));
    QVERIFY(screen);
    UserGreet* greet = screen->greeting();
    QCOMPARE(greet->chipLabel()->text(), QStringLiteral("AD"));
    QVERIFY(!greet->showsOwnLogo());
    const QString adDate = greet->dateLabel()->text();
    QTest::mouseClick(greet->greetingBlock(), Qt::LeftButton);
    env.settle();
    // Reads the organization back from storage, which shows that the choice was saved and not just
    // drawn.
    QCOMPARE(env.storage().getOrganization()->dateType, DateType::BS);
    QCOMPARE(greet->chipLabel()->text(), QStringLiteral("BS"));
    QVERIFY(greet->dateLabel()->text() != adDate);

    // The hour's turns, and a narrow header drops its subtitle.
    env.clock().set(DateTime::local(2024, 6, 15, 16, 59, 59));
    // tick() makes the greeting look at the clock again, so the test need not wait for real time
    // to pass. 16:59:59 is still afternoon and one second later is evening, which puts the turn
    // exactly at 17:00.
    greet->tick();
    QCOMPARE(greet->greetingLabel()->text(), QStringLiteral("Good Afternoon"));
    env.clock().set(DateTime::local(2024, 6, 15, 17, 0, 0));
    greet->tick();
    QCOMPARE(greet->greetingLabel()->text(), QStringLiteral("Good Evening"));
    greet->resize(500, greet->height());
    QVERIFY(greet->isCompact());
    // isVisibleTo asks whether the label would show if the greeting did, so the answer depends on
    // the label's own hiding and not on the state of the window.
    QVERIFY(!greet->subtitleLabel()->isVisibleTo(greet));
  }

  // Takes notes through their whole life by way of the dialogs: a blank one refused, one stored, a
  // second added, the first edited, then deleted. Later steps rely on the rows left by earlier
  // ones, so their order matters.
  void notesAreWrittenEditedAndDeleted() {
    ScreenTestEnvironment env;
    auto* screen = qobject_cast<DashboardScreen*>(env.open("/dashboard"));
    QVERIFY(screen);
    NotesCard* notes = screen->notesCard();
    QCOMPARE(notes->currentView(), notes->emptyState());

    // A blank note stores nothing.
    notes->showAddNoteDialog();
    env.settle();
    auto* editor = openedDialog<NoteEditorDialog>(*screen);
    QVERIFY(editor);
    QVERIFY(editor->colourPicker()->selectedIndex());  // a palette colour
    editor->textField()->setPlainText(QStringLiteral("  \n  "));
    editor->saveButton()->click();
    env.settle();
    QCOMPARE(notes->model()->rowCount(), 0);

    notes->showAddNoteDialog();
    env.settle();
    editor = openedDialog<NoteEditorDialog>(*screen);
    QVERIFY(editor);
    editor->textField()->setPlainText(QStringLiteral(" Call the dairy supplier about Friday's order "));
    editor->pinToggle()->click();
    // Picks the fifth circle, as the index starts at 0. The colour expected below belongs to that
    // place, so reordering the palette breaks this check.
    editor->colourPicker()->circles()[4]->click();
    saveKitScreenshot(*screen->window(), QStringLiteral("dashboard_note_editor_light"));
    editor->saveButton()->click();
    env.settle();
    QCOMPARE(notes->model()->rowCount(), 1);
    // A copy, not a reference: it is passed to the editor later and its date is compared after the
    // model has changed.
    Note stored = notes->model()->note(0);
    // The spaces at both ends are kept. Blank text is refused, but text that is accepted is stored
    // just as typed.
    QCOMPARE(stored.content, std::string(" Call the dairy supplier about Friday's order "));
    QVERIFY(stored.isPinned);
    // The value is compared as int64_t because, with its top byte at FF, it is too large for a
    // signed 32-bit int.
    QCOMPARE(stored.colorValue, int64_t{0xFF99E6FF});
    QCOMPARE(notes->currentView(), static_cast<QWidget*>(notes->strip()));

    // A later note comes first; editing the older one keeps its place and date.
    env.clock().advanceMilliseconds(60'000);
    notes->showAddNoteDialog();
    env.settle();
    editor = openedDialog<NoteEditorDialog>(*screen);
    editor->textField()->setPlainText(QStringLiteral("Restock rice"));
    editor->saveButton()->click();
    env.settle();
    QCOMPARE(notes->model()->rowCount(), 2);
    // The older note is pinned and still comes second, so in this model the later date decides and
    // a pin does not lift a note to the top.
    QCOMPARE(notes->model()->note(0).content, std::string("Restock rice"));
    notes->showEditNoteDialog(stored);
    env.settle();
    editor = openedDialog<NoteEditorDialog>(*screen);
    editor->textField()->setPlainText(QStringLiteral("Call the dairy"));
    editor->saveButton()->click();
    env.settle();
    // The text is replaced in the same row. Had the edit given the note the current time or added
    // a new one, row 1 would not hold this text with the old date.
    QCOMPARE(notes->model()->note(1).content, std::string("Call the dairy"));
    QCOMPARE(notes->model()->note(1).date, stored.date);
    saveKitScreenshot(*screen, QStringLiteral("dashboard_notes_light"));

    // The view dialog leads to the editor, whose delete asks first; "Cancel" keeps the note.
    notes->showViewNoteDialog(notes->model()->note(1));
    env.settle();
    auto* view = openedDialog<NoteViewDialog>(*screen);
    QVERIFY(view);
    saveKitScreenshot(*screen->window(), QStringLiteral("dashboard_note_view_light"));
    view->editButton()->click();
    env.settle();
    editor = openedDialog<NoteEditorDialog>(*screen);
    QVERIFY(editor && editor->deleteButton());
    editor->deleteButton()->click();
    env.settle();
    // The editor closes before the question appears, so its own delete button cannot be mistaken
    // for the confirming one in the search below.
    QVERIFY(!openedDialog<NoteEditorDialog>(*screen));
    QPushButton* cancel = nullptr;
    QPushButton* confirm = nullptr;
    // The buttons are told apart by their English captions, so this search works only while the
    // language is English.
    for (QPushButton* button : screen->window()->findChildren<QPushButton*>()) {
      if (button->text() == QStringLiteral("Cancel")) cancel = button;
      if (button->text() == QStringLiteral("Delete")) confirm = button;
    }
    QVERIFY(cancel && confirm);
    confirm->click();
    env.settle();
    QCOMPARE(notes->model()->rowCount(), 1);
    QCOMPARE(notes->model()->note(0).content, std::string("Restock rice"));
  }

  // Places the bell in a plain host widget, without a page around it, so its count and menu are
  // tested on their own.
  void bellCountsWarningsAndTheMenuListsThem() {
    ScreenTestEnvironment env;
    QWidget host;
    host.resize(600, 80);
    auto* bell = new NotificationMenu(env.container(), *env.context().theme, &host);
    bell->move(540, 20);
    host.show();
    env.settle();
    // The bell's lists are read off the UI thread: the first read starts them.
    env.container().read(lowStockProductsProvider);
    env.container().read(expiringProductsProvider);
    env.settle();
    // The values are dereferenced next, so both reads must have finished. The lists must also hold
    // something, or the badge and the rows would prove nothing.
    QVERIFY(env.container().read(lowStockProductsProvider).hasValue());
    QVERIFY(env.container().read(expiringProductsProvider).hasValue());
    const auto& lowStock = *env.container().read(lowStockProductsProvider).valueOrNull();
    const auto& expiring = *env.container().read(expiringProductsProvider).valueOrNull();
    QVERIFY(!lowStock.empty() && !expiring.empty());
    // The badge adds the two list sizes and does not merge them: 3 low and 2 expiring products
    // give 5, even if one product is in both.
    QCOMPARE(bell->badgeCount(), static_cast<int64_t>(lowStock.size() + expiring.size()));

    {
      // The menu's lists stand in the menu before any is shown: none opens as a window.
      const ShownWindows shown;
      bell->toggleMenu();
      env.settle();
      QCOMPARE(shown.names(), QStringList());
    }
    NotificationMenuPanel* panel = bell->panel();
    QVERIFY(panel && panel->isVisible());
    QCOMPARE(panel->currentView(), static_cast<QWidget*>(panel->listView()));
    QCOMPARE(panel->newPill()->text(), QStringLiteral("%1 new").arg(bell->badgeCount()));
    const auto& rows = panel->model()->rows();
    QCOMPARE(rows.front().title, QStringLiteral("Expiring Soon"));
    // Besides one row for each warning there are two more, one heading for each group. With 2
    // expiring and 3 low products that makes 7 rows, the expiring group first.
    QCOMPARE(rows.size(), expiring.size() + lowStock.size() + 2);
    const Product& low = lowStock.front();
    // The id alone is not enough, since a product can be both low and expiring. The icon picks its
    // low-stock row, and the section test leaves out the headings.
    const auto lowRow = std::find_if(rows.begin(), rows.end(), [&](const AlertListRow& r) { return r.productId == low.id && !r.section && r.icon == QStringLiteral("package"); });
    QVERIFY(lowRow != rows.end());
    QVERIFY(lowRow->subtitle.startsWith(QStringLiteral("Only ")));
    panel->grab().save(qEnvironmentVariable("QUELLIX_SCREENSHOT_DIR") + QStringLiteral("/notification_menu_light.png"));
    // The second toggle closes the menu and panel() becomes null, so panel and rows must not be
    // used after this point.
    bell->toggleMenu();
    env.settle();
    QVERIFY(!bell->panel());
  }

  // The route's query chooses the first tab: "expiring" opens tab 1, while an unknown value such
  // as "other" falls back to tab 0.
  void alertsScreenOpensOnItsTab() {
    ScreenTestEnvironment env;
    auto* alerts = qobject_cast<AlertsScreen*>(env.open("/alerts?tab=expiring"));
    QVERIFY(alerts);
    env.settle();
    QCOMPARE(alerts->currentTab(), 1);
    QVERIFY(!alerts->isLoading());
    QVERIFY(!alerts->expiring().empty());
    QVERIFY(!alerts->lowStock().empty());
    QCOMPARE(alerts->expiringModel()->rowCount(), static_cast<int>(alerts->expiring().size()));
    QCOMPARE(alerts->tabBadge(0)->text(), QString::number(alerts->lowStock().size()));
    env.forEachLook(*alerts, QStringLiteral("alerts_expiring"), [&env] { return env.open("/alerts?tab=expiring"); });

    alerts = qobject_cast<AlertsScreen*>(env.open("/alerts?tab=other"));
    env.settle();
    QCOMPARE(alerts->currentTab(), 0);
    QCOMPARE(alerts->lowStockView()->productModel()->rowCount(), static_cast<int>(alerts->lowStock().size()));
    // A product of the list opens its detail dialog.
    alerts->lowStockView()->tapRow(0);
    env.settle();
    QVERIFY(alerts->window()->findChild<ProductDetailDialog*>());
    saveKitScreenshot(*alerts->window(), QStringLiteral("alerts_product_detail_light"));
    for (QuellDialogOverlay* overlay : alerts->window()->findChildren<QuellDialogOverlay*>()) overlay->finish(std::nullopt);
    env.settle();
    env.forEachLook(*alerts, QStringLiteral("alerts_low_stock"), [&env] { return env.open("/alerts"); });
    env.setLanguage("bn");
    alerts = qobject_cast<AlertsScreen*>(env.open("/alerts"));
    env.settle();
    saveKitScreenshot(*alerts, QStringLiteral("alerts_bn_light"));

    // The lists stay as loaded while the books change; the refresh control beside the tabs (or
    // F5) loads them again.
    env.setLanguage("en");
    alerts = qobject_cast<AlertsScreen*>(env.open("/alerts"));
    env.settle();
    QToolButton* refresh = alerts->refreshButton();
    QVERIFY(refresh && refresh->isVisible());
    QVERIFY(refresh->toolTip().startsWith(QStringLiteral("Refresh")));
    QVERIFY(refresh->geometry().left() > alerts->tabButton(1)->mapTo(alerts, QPoint(alerts->tabButton(1)->width(), 0)).x());
    const size_t lowBefore = alerts->lowStock().size();
    db::Database& books = env.storage().database();
    std::optional<Product> healthy;
    for (Product& product : books.collection<Product>().filter().orgIdEqualTo(env.orgId()).findAll()) {
      // Repeats the low-stock rule to find a product outside the list. An alert level of 0 means
      // no warning, and the 0.001 absorbs rounding in fractional stock: at level 5 a stock of
      // 5.0005 still counts as low. The product must start outside the list, or making it low
      // would not add exactly one.
      const bool low = product.lowStockAlert > 0 && product.currentStock <= product.lowStockAlert + 0.001;
      if (product.isActive && !low && !healthy) healthy = product;
    }
    QVERIFY(healthy);
    // With level 5 and stock 1 the rule holds, as 1 is below 5.001. Raising the stock to 50
    // further down takes the product out again.
    healthy->lowStockAlert = 5;
    healthy->currentStock = 1;
    books.write([&] { books.collection<Product>().put(*healthy); });
    env.settle();
    // The write has settled and the size is unchanged, so the growth checked after the click can
    // only come from the refresh.
    QCOMPARE(alerts->lowStock().size(), lowBefore);
    QTest::mouseClick(refresh, Qt::LeftButton);
    env.settle();
    QCOMPARE(alerts->lowStock().size(), lowBefore + 1);
    QCOMPARE(alerts->tabBadge(0)->text(), QString::number(lowBefore + 1));
    healthy->currentStock = 50;
    books.write([&] { books.collection<Product>().put(*healthy); });
    // The key is sent to the screen itself. The size going back to its first value shows that F5
    // loads the lists again, just as the button does.
    QTest::keyClick(alerts, Qt::Key_F5);
    env.settle();
    QCOMPARE(alerts->lowStock().size(), lowBefore);
    env.forEachLook(*alerts, QStringLiteral("alerts_refresh"), [&env] { return env.open("/alerts"); });
  }

  // The tab pages change by swiping sideways over them: a drag with the mouse (over a list too, whose
  // row is then not opened) or a two-finger swipe on a touchpad, which arrives as sideways scrolling.
  // Up and down still scroll the list; one swipe is one page.
  void alertsPagesChangeBySwiping() {
    ScreenTestEnvironment env;
    auto* alerts = qobject_cast<AlertsScreen*>(env.open("/alerts"));
    QVERIFY(alerts);
    env.settle();
    QCOMPARE(alerts->currentTab(), 0);
    QVERIFY(!alerts->lowStock().empty());
    QWidget* list = alerts->lowStockView()->viewport();
    // Starts 20 pixels inside the right edge to leave room for a drag to the left, and 30 down so
    // that it begins near the top of the list, where its first rows stand.
    const QPoint start(list->width() - 20, 30);
    QTest::mousePress(list, Qt::LeftButton, {}, start);
    for (int step = 1; step <= 8; ++step) {
      // Eight steps of 20 pixels make a drag of 160 to the left. A move has no button of its own,
      // hence NoButton, but the held left button must be in the button state, or the moves would
      // not count as a drag.
      QMouseEvent move(QEvent::MouseMove, QPointF(start - QPoint(step * 20, 0)),
                       list->mapToGlobal(QPointF(start - QPoint(step * 20, 0))), Qt::NoButton, Qt::LeftButton,
                       Qt::NoModifier);
      QCoreApplication::sendEvent(list, &move);
    }
    QTest::mouseRelease(list, Qt::LeftButton, {}, start - QPoint(160, 0));
    env.settle();
    QCOMPARE(alerts->currentTab(), 1);
    QVERIFY(!alerts->window()->findChild<ProductDetailDialog*>());

    // The receiving list is chosen anew for each event. When a swipe turns the page halfway, its
    // remaining events go to the list now shown, as they would under a resting pointer, and must
    // not turn the page again.
    auto scroll = [&](QPoint delta, Qt::ScrollPhase phase) {
      QWidget* over =
          alerts->currentTab() == 0 ? alerts->lowStockView()->viewport() : alerts->expiringView()->viewport();
      const QPointF at(over->width() / 2.0, over->height() / 2.0);
      QWheelEvent wheel(at, over->mapToGlobal(at), delta, delta, Qt::NoButton, Qt::NoModifier, phase, false);
      QCoreApplication::sendEvent(over, &wheel);
    };
    // Two fingers moving right bring the first page back, once however long the swipe.
    scroll({0, 0}, Qt::ScrollBegin);
    // Six updates of 30 make 180 pixels sideways; the slight drift of 2 up or down must not stop
    // the swipe. Positive x goes back a page, negative x goes forward.
    for (int i = 0; i < 6; ++i) scroll({30, 2}, Qt::ScrollUpdate);
    scroll({0, 0}, Qt::ScrollEnd);
    QCOMPARE(alerts->currentTab(), 0);
    // Up and down are the list's.
    scroll({0, 0}, Qt::ScrollBegin);
    // Each step moves 40 vertically and only 3 sideways, so the swipe belongs to the list. The 18
    // pixels of sideways drift it adds up to must not turn the page.
    for (int i = 0; i < 6; ++i) scroll({-3, -40}, Qt::ScrollUpdate);
    scroll({0, 0}, Qt::ScrollEnd);
    QCOMPARE(alerts->currentTab(), 0);
    // Two fingers moving left: the next page.
    scroll({0, 0}, Qt::ScrollBegin);
    for (int i = 0; i < 6; ++i) scroll({-30, 0}, Qt::ScrollUpdate);
    scroll({0, 0}, Qt::ScrollEnd);
    QCOMPARE(alerts->currentTab(), 1);
    // There is no page after the last: a further swipe leaves it.
    scroll({0, 0}, Qt::ScrollBegin);
    for (int i = 0; i < 6; ++i) scroll({-30, 0}, Qt::ScrollUpdate);
    scroll({0, 0}, Qt::ScrollEnd);
    QCOMPARE(alerts->currentTab(), 1);
    env.setLanguage("ne");
    alerts = qobject_cast<AlertsScreen*>(env.open("/alerts"));
    env.settle();
    saveKitScreenshot(*alerts, QStringLiteral("alerts_ne_light"));

    // With no warnings both tabs show their empty cards.
    ScreenTestEnvironment fresh(kitOptions<ScreenTestEnvironment::Options>([](auto& o) { o.seedBooks = false; }));
    // From here on alerts belongs to the second environment, so it is fresh that has to be
    // settled.
    alerts = qobject_cast<AlertsScreen*>(fresh.open("/alerts"));
    fresh.settle();
    QVERIFY(alerts->lowStockEmpty()->isVisibleTo(alerts));
    alerts->setCurrentTab(1);
    QVERIFY(alerts->expiringEmpty()->isVisibleTo(alerts));
  }

  // Checks both sources of the shown identity: the signed-in owner's stored profile first, then a
  // team member who takes its place.
  void profileButtonShowsOwnerOrMember() {
    ScreenTestEnvironment env;
    QWidget host;
    auto* button = new UserProfileButton(env.container(), *env.context().theme, &host);
    host.resize(400, 300);
    host.show();
    env.settle();
    // The stored profile's name, else the part of the e-mail before the "@".
    const std::optional<UserProfile> profile = env.storage().getUserProfile("user-1");
    const QString expected = profile && !profile->name.empty() ? QString::fromStdString(profile->name) : QStringLiteral("owner");
    QCOMPARE(button->nameLabel()->text(), expected);
    button->openPopup();
    env.settle();
    auto* popup = host.findChild<ProfilePopupDialog*>();
    QVERIFY(popup);
    QCOMPARE(popup->subtitleLabel()->text(), QStringLiteral("owner@example.com"));
    saveKitScreenshot(host, QStringLiteral("profile_popup_light"));
    popup->closeButton()->click();
    env.settle();

    TeamMember member;
    member.name = "Kiran Rai";
    member.role = TeamMemberRole::admin;
    // The stored profile is left as it is; the member set here takes precedence over it.
    env.container().notifier(currentTeamMemberProvider).setState(member);
    env.settle();
    QCOMPARE(button->nameLabel()->text(), QStringLiteral("Kiran Rai"));
    QVERIFY(button->identity().teamMemberMode);
    // The subtitle is the same general text for a member whose role is admin, so it does not name
    // the role.
    QCOMPARE(button->identity().subtitle, std::string("Team Member"));
  }

  // Fills today's books until a second page exists, then checks the pager's buttons, its label and
  // the number of entries on page 2.
  void recentActivitiesPageByFifty() {
    ScreenTestEnvironment env;
    // Enough entries today for a second page.
    const int64_t before = *env.container().read(recentActivitiesCountProvider).valueOrNull();
    env.seed([&](LocalStorageService& storage, const std::string& orgId) {
      const auto accounting = env.container().read(accountingServiceProvider);
      // Adds only what is lacking to reach 51, one more than a page holds. With 9 entries to begin
      // with, the loop runs from 9 to 50 and adds 42; with 51 or more it adds none.
      for (int64_t i = before; i < 51; ++i) {
        JournalEntry entry;
        entry.orgId = orgId;
        entry.date = env.clock().now();
        entry.voucherNumber = "JV-T" + std::to_string(i);
        entry.narration = "Cash count " + std::to_string(i);
        // The two lines carry 10 in opposite amount columns, so the entry balances.
        entry.lines = {{env.books().cashLedgerId, 10, 0, {}}, {env.books().bankLedgerId, 0, 10, {}}};
        accounting->recordTransaction(entry);
      }
      (void)storage;
    });
    auto* screen = qobject_cast<RecentActivitiesScreen*>(env.open("/dashboard/recent-activities"));
    QVERIFY(screen);
    env.settle();
    // Read again because the seeding has changed it. The expected page count and the size of page
    // 2 are worked out from this number.
    const int64_t count = *env.container().read(recentActivitiesCountProvider).valueOrNull();
    QVERIFY(count >= 51);
    QCOMPARE(screen->pageCount(), recentActivityPageCount(count));
    QVERIFY(screen->pager()->isVisibleTo(screen));
    QCOMPARE(screen->model()->row(0).title, QStringLiteral("Today"));
    QVERIFY(!screen->previousButton()->isEnabled());
    env.forEachLook(*screen, QStringLiteral("recent_activities"), [&env] { return env.open("/dashboard/recent-activities"); });
    // forEachLook has opened the route again, so the pager is used on the page now shown.
    screen = qobject_cast<RecentActivitiesScreen*>(env.shownScreen());
    screen->nextButton()->click();
    env.settle();
    QCOMPARE(screen->page(), 2);
    QVERIFY(screen->previousButton()->isEnabled());
    QCOMPARE(screen->nextButton()->isEnabled(), screen->pageCount() > 2);
    QCOMPARE(screen->pagerLabel()->text(), QStringLiteral("Page 2 of %1").arg(screen->pageCount()));
    int entries = 0;
    // Headings such as "Today" are rows of the model too, so they are left out before the rows are
    // compared with the page size.
    for (const ActivityListRow& row : screen->model()->rows()) entries += row.heading ? 0 : 1;
    // Page 2 holds what remains after the first 50, up to 50 again: 51 entries leave 1, and 120
    // fill it with 50.
    QCOMPARE(entries, static_cast<int>(std::min<int64_t>(50, count - 50)));
    env.setLanguage("bn");
    saveKitScreenshot(*env.open("/dashboard/recent-activities"), QStringLiteral("recent_activities_bn_light"));
  }

  // Hands update details straight to the page, so no download service is needed: the first offer,
  // not marked as newer, shows nothing, and the second brings up the banner.
  void updateOfferShowsTheBanner() {
    ScreenTestEnvironment env;
    auto* screen = qobject_cast<DashboardScreen*>(env.open("/dashboard"));
    QVERIFY(screen);
    QVERIFY(screen->updateCheckStarted());
    QVERIFY(!screen->updateBanner());  // offline: nothing offered
    AppUpdateInfo same;
    same.version = "0.1.0";
    screen->offerUpdate(same);
    QVERIFY(!screen->updateBanner());
    AppUpdateInfo newer;
    newer.isNewer = true;
    newer.version = "0.2.0";
    newer.downloadUrl = "https://example.com/quellix.exe";
    newer.isMandatory = true;
    screen->offerUpdate(newer);
    env.settle();
    QVERIFY(screen->updateBanner());
    auto* overlay = screen->window()->findChild<QuellDialogOverlay*>();
    QVERIFY(overlay);
    // The offer was marked mandatory, so its overlay must not let the user dismiss it.
    QVERIFY(!overlay->isDismissible());
  }
};

}  // namespace quellix::app

// Supplies main() with an application object and runs each private slot as a test. The moc file is
// included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(quellix::app::DashboardScreensTest)
#include "dashboard_screens_test.moc"
