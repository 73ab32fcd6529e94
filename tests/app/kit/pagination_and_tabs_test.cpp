/*
 * Drives the paging bar, the two list pages and the segmented tab bar with clicks, keys and new
 * figures, then reads back what they show. Requests come out through callbacks that write into the
 * test's locals, and answers go in through setters such as `setPages` and `showCount`. Each slot
 * builds its own widgets and shares only the theme, which is applied to the application before the
 * first test runs. Pictures are saved along the way, and no check depends on them.
 */
#include <QApplication>
#include <QLabel>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QStackedWidget>
#include <QStringListModel>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/kit/quell_contact_list_scaffold.h"
#include "app/kit/quell_error_state.h"
#include "app/kit/quell_loading_state.h"
#include "app/kit/quell_pagination.h"
#include "app/kit/quell_search_field.h"
#include "app/kit/segmented_tab_bar.h"
#include "app/kit/transaction_list_page.h"
#include "app/theme/app_theme.h"
#include "app/theme/theme_style.h"
#include "core/l10n/app_localizations.h"
#include "core/l10n/app_localizations_delegate.h"
#include "kit_screenshot.h"

namespace quellix::app {
namespace {

// Counts the events of one type that reach the widgets it is installed on.
class EventCounter : public QObject {
 public:
  EventCounter(QEvent::Type type, int& count) : type_(type), count_(count) {}
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == type_) ++count_;
    // Passing the event on leaves the widget's layout working as usual, so counting doesn't change
    // what is counted.
    return false;
  }

 private:
  QEvent::Type type_;
  // Adds straight into the test's own variable, which therefore has to outlive the filter.
  int& count_;
};

}  // namespace

class PaginationAndTabsTest : public QObject {
  Q_OBJECT

  ThemeData theme_ = AppTheme::lightTheme();

 private slots:
  void initTestCase() { ThemeStyle::apply(theme_); }

  void paginationButtonsAndRequests() {
    std::vector<int> asked;
    // The last two options are the total and the rows per page; with neither given, the "Showing"
    // line stays empty.
    QuellPagination bar(theme_, {4, 10, [&](int page) { asked.push_back(page); }, std::nullopt, std::nullopt});
    bar.show();
    // First and last page, plus the current one with a neighbour on each side. Page 7 falls in a
    // gap, so it has no button.
    QCOMPARE(bar.pagesText(), QStringLiteral("1 ... 3 4 5 ... 10"));
    QVERIFY(bar.pageButton(4)->property("current").toBool());
    QVERIFY(!bar.pageButton(5)->property("current").toBool());
    QVERIFY(!bar.pageButton(7));
    QCOMPARE(bar.showingText(), QString());
    QTest::mouseClick(bar.previousButton(), Qt::LeftButton);
    QTest::mouseClick(bar.nextButton(), Qt::LeftButton);
    QTest::mouseClick(bar.pageButton(10), Qt::LeftButton);
    QTest::mouseClick(bar.pageButton(4), Qt::LeftButton);  // the current page asks too
    // A click only asks: the bar stays on page 4 until `setPages` is called. That is why next
    // gives 5 even though previous has just asked for 3.
    QCOMPARE(asked, (std::vector<int>{3, 5, 10, 4}));

    // The screen answers a request by moving the bar; the tapped button goes away safely.
    QTest::mouseClick(bar.pageButton(10), Qt::LeftButton);
    bar.setPages(10, 10);
    // At either end the run grows to four pages: 7 to 10 here, 1 to 4 when the first page is
    // current.
    QCOMPARE(bar.pagesText(), QStringLiteral("1 ... 7 8 9 10"));
    QVERIFY(bar.previousButton()->isEnabled());
    QVERIFY(!bar.nextButton()->isEnabled());
    bar.setPages(1, 10);
    QVERIFY(!bar.previousButton()->isEnabled());
    QVERIFY(bar.nextButton()->isEnabled());

    // A search changes the number of pages with every key: the bar keeps its buttons, gives them
    // their new pages and marks the current one anew, and a moved button asks for its new page.
    QPushButton* last = bar.pageButton(10);
    // Both "1 2 3 4 ... 10" and "1 2 3 4 ... 12" take six slots, so the button that stood for page
    // 10 now stands for 12. The check compares pointers, not labels.
    bar.setPages(1, 12);
    QCOMPARE(bar.pagesText(), QStringLiteral("1 2 3 4 ... 12"));
    QCOMPARE(bar.pageButton(12), last);
    // When only the figures change, nothing in the bar moves: the window is not laid out again.
    const auto layOut = [] {
      // Layout requests are posted, not delivered at once; without this the count would be read
      // before they arrive.
      for (int pass = 0; pass < 4; ++pass) QCoreApplication::sendPostedEvents();  // each level asks the next
    };
    // Clears the requests left by the earlier changes, so that the counter sees only those caused
    // by the next `setPages`.
    layOut();
    int layouts = 0;
    EventCounter counter(QEvent::LayoutRequest, layouts);
    bar.installEventFilter(&counter);
    bar.setPages(1, 13);
    layOut();
    QCOMPARE(bar.pagesText(), QStringLiteral("1 2 3 4 ... 13"));
    QCOMPARE(layouts, 0);
    // Six slots become five.
    bar.setPages(1, 5);  // fewer slots: laid out anew
    layOut();
    QCOMPARE(bar.pagesText(), QStringLiteral("1 2 3 4 5"));
    QVERIFY(layouts > 0);
    bar.removeEventFilter(&counter);
    bar.setPages(1, 12);
    bar.setPages(2, 12);
    QVERIFY(bar.pageButton(2)->property("current").toBool());
    QVERIFY(!bar.pageButton(1)->property("current").toBool());
    // Still holds the five earlier requests, the last from the second click on page 10.
    asked.clear();
    QTest::mouseClick(bar.pageButton(12), Qt::LeftButton);
    QCOMPARE(asked, std::vector<int>{12});
    for (const bool dark : {false, true}) {
      QuellPagination shown(dark ? AppTheme::darkTheme() : AppTheme::lightTheme(), {4, 10, {}, 300, 30});
      shown.resize(520, shown.sizeHint().height());
      shown.show();
      saveKitScreenshot(shown, dark ? QStringLiteral("pagination_dark") : QStringLiteral("pagination_light"));
    }
  }

  void paginationHiddenForOnePageAndShowingLine() {
    QuellPagination bar(theme_, {1, 1, {}, 95, 30});
    QVERIFY(bar.isHidden());
    // No pages at all hides the bar just as a single page does.
    bar.setPages(1, 0);
    QVERIFY(bar.isHidden());
    bar.setPages(4, 4);
    QVERIFY(!bar.isHidden());
    QCOMPARE(bar.pagesText(), QStringLiteral("1 2 3 4"));
    // The total and page size from the constructor still hold after `setPages`: page 4 starts at 3
    // * 30 + 1 = 91 and is cut at 95 instead of running to 120.
    QCOMPARE(bar.showingText(), QStringLiteral("Showing 91 - 95 of 95"));
  }

  // A list page's bar follows the count; while a new count is read (a search typed) it keeps
  // what it showed rather than folding away and back.
  void listPageBarKeepsItsFiguresWhileTheCountLoads() {
    // Declared before the page that points to it, so it is destroyed after it.
    QStringListModel rows;
    TransactionListPage::Options options;
    options.itemsPerPage = 30;
    TransactionListPage page(theme_, &rows, options);
    page.show();
    // Rounds up: 300 rows give 10 pages, 45 give 2.
    const auto pages = [](int64_t total) { return (total + 29) / 30; };
    page.showCount(AsyncValue<int64_t>::data(300), 1, pages);
    QVERIFY(page.pagination()->isVisible());
    QCOMPARE(page.pagination()->pagesText(), QStringLiteral("1 2 3 4 ... 10"));
    page.showCount(AsyncValue<int64_t>::loading(), 1, pages);
    QVERIFY(page.pagination()->isVisible());
    QCOMPARE(page.pagination()->showingText(), QStringLiteral("Showing 1 - 30 of 300"));
    page.showCount(AsyncValue<int64_t>::data(45), 1, pages);
    QCOMPARE(page.pagination()->pagesText(), QStringLiteral("1 2"));
    // A failed count, unlike a loading one, does take the bar away.
    page.showCount(AsyncValue<int64_t>::error(std::make_exception_ptr(std::runtime_error("locked"))), 1, pages);
    QVERIFY(!page.pagination()->isVisible());
  }

  void tabBarFollowsItsControllerWhoeverMovesIt() {
    TabSelectionController tabs(3);
    QStackedWidget stack;
    for (int i = 0; i < 3; ++i) stack.addWidget(new QLabel(QString::number(i)));
    // The stack listens to the controller, not to the bar, so a click reaches it only by way of
    // the controller's index.
    connect(&tabs, &TabSelectionController::indexChanged, &stack, &QStackedWidget::setCurrentIndex);
    SegmentedTabBar bar(theme_, {QStringLiteral("All"), QStringLiteral("Receivable"), QStringLiteral("Payable")}, &tabs);
    bar.resize(420, bar.height());
    bar.show();
    QCOMPARE(bar.highlightedIndex(), 0);
    // The segments' geometry is compared next, so the window must be on screen and laid out first.
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    QCOMPARE(bar.raisedPlate()->geometry(), bar.segment(0)->geometry());
    QTest::mouseClick(bar.segment(2), Qt::LeftButton);
    // The index and the highlight change at once; only the plate takes time to arrive.
    QCOMPARE(tabs.index(), 2);
    QCOMPARE(stack.currentIndex(), 2);
    QCOMPARE(bar.highlightedIndex(), 2);
    // The raised plate slides from the old segment to the new one over 250 ms.
    QPropertyAnimation* slide = bar.slideAnimation();
    QCOMPARE(slide->state(), QAbstractAnimation::Running);
    QCOMPARE(slide->duration(), 250);
    // Paused and set to half of 250 ms by hand, so the check doesn't depend on the machine's
    // speed. It asks only for a place between the two segments, whatever the easing.
    slide->pause();
    slide->setCurrentTime(125);
    const int halfway = bar.raisedPlate()->x();
    QVERIFY2(halfway > bar.segment(0)->x() && halfway < bar.segment(2)->x(), qPrintable(QString::number(halfway)));
    saveKitScreenshot(bar, QStringLiteral("segmented_tab_bar_sliding_light"));
    slide->resume();
    QTRY_COMPARE(bar.raisedPlate()->geometry(), bar.segment(2)->geometry());
    // A change from elsewhere (a swipe of the view, the screen's code) moves the highlight too.
    tabs.animateTo(1);
    QCOMPARE(bar.highlightedIndex(), 1);
    QTRY_COMPARE(bar.raisedPlate()->geometry(), bar.segment(1)->geometry());
    QVERIFY(bar.segment(1)->property("selected").toBool());
    QVERIFY(!bar.segment(2)->property("selected").toBool());
    // Three tabs allow 0 to 2, so 7 is ignored and the index stays at 1.
    tabs.animateTo(7);
    QCOMPARE(tabs.index(), 1);
    saveKitScreenshot(bar, QStringLiteral("segmented_tab_bar_light"));
    const ThemeData dark = AppTheme::darkTheme();
    SegmentedTabBar darkBar(dark, {QStringLiteral("All"), QStringLiteral("Receivable"), QStringLiteral("Payable")}, &tabs);
    darkBar.resize(420, darkBar.height());
    darkBar.show();
    saveKitScreenshot(darkBar, QStringLiteral("segmented_tab_bar_dark"));
  }

  void contactListPagesAndBodies() {
    struct Party {
      std::string name;
    };
    int searches = 0;
    QuellContactListScaffold<Party> page(
        theme_, {QStringLiteral("Search customers"), [&](const QString&) { ++searches; }, {}, 30, nullptr},
        [] { return new QLabel(QStringLiteral("No customers")); },
        [](const std::vector<Party>& rows) { return new QLabel(QString::fromStdString(rows.front().name)); });
    page.resize(600, 500);
    page.show();

    struct Count {
      int64_t total;
      int pages;
    };
    // No rows still count as one page, 31 rows at 30 a page need a second, and 100,000 would need
    // 3,334 but stop at 999.
    for (const Count& c : {Count{0, 1}, Count{30, 1}, Count{31, 2}, Count{100'000, 999}}) {
      page.setCounts(c.total, 1);
      QCOMPARE(page.pageCount(), c.pages);
      QCOMPARE(page.pagination()->isVisibleTo(&page), c.pages > 1);
    }

    // Before any list data is given, the body is the loading state.
    QVERIFY(qobject_cast<QuellLoadingState*>(page.body()));
    const std::unique_ptr<AppLocalizations> l10n = lookupAppLocalizations("en");
    page.setListData(AsyncValue<std::vector<Party>>::error(std::make_exception_ptr(std::runtime_error("Disk is full"))),
                     *l10n);
    QVERIFY(qobject_cast<QuellErrorState*>(page.body()));
    // An empty list is handed to the first builder. The second calls `front()`, which is undefined
    // on an empty vector.
    page.setListData(AsyncValue<std::vector<Party>>(std::vector<Party>{}), *l10n);
    QCOMPARE(qobject_cast<QLabel*>(page.body())->text(), QStringLiteral("No customers"));
    page.setListData(AsyncValue<std::vector<Party>>(std::vector<Party>{{"Ram Traders"}}), *l10n);
    QCOMPARE(qobject_cast<QLabel*>(page.body())->text(), QStringLiteral("Ram Traders"));
    // Loading replaces the rows already shown, whereas the other page's bar keeps its figures
    // while a count loads.
    page.setListData(AsyncValue<std::vector<Party>>::loading(), *l10n);
    QVERIFY(qobject_cast<QuellLoadingState*>(page.body()));

    QTest::keyClicks(page.searchField()->input(), QStringLiteral("ra"));
    // One search for each key, with no wait to gather them.
    QCOMPARE(searches, 2);
    QVERIFY(!page.searchField()->clearButton()->isVisible());
  }
};

}  // namespace quellix::app

// Supplies the `QApplication` that widgets need and runs the slots. The include after it brings in
// the moc code for a `Q_OBJECT` class defined in a source file.
QTEST_MAIN(quellix::app::PaginationAndTabsTest)
#include "pagination_and_tabs_test.moc"
