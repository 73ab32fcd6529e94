#pragma once

#include <QWidget>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/shell/screen_context.h"
#include "core/state/state.h"
#include "core/screens/transactions/global_transactions_state.h"

class QLabel;
class QStackedWidget;
class QVariantAnimation;

namespace quellix::app {

class QuellDialogOverlay;
class QuellPagination;
class QuellSearchField;
class TabSelectionController;
class TappableListView;
class TransactionListPage;
class TransactionGroupModel;

// Every invoice, expense and voucher of the organisation in one list, newest first, twenty a
// page, one tab per kind and a search shared by the tabs; the page's rows come in day sections
// that open and close, and a row opens its details. The page and its count follow the books.
class GlobalTransactionsScreen : public QWidget {
  Q_OBJECT

 public:
  explicit GlobalTransactionsScreen(const ScreenContext& context, QWidget* parent = nullptr);
  ~GlobalTransactionsScreen() override;

  const GlobalTransactionsState& state() const { return state_; }
  TabSelectionController* tabs() const { return tabs_; }
  QuellSearchField* searchField() const { return search_; }
  TransactionGroupModel* model() const { return model_; }
  TappableListView* list() const;
  QuellPagination* pagination() const;
  QWidget* shownView() const;
  QWidget* emptyView() const;
  QWidget* errorView() const;
  QLabel* emptyTitle() const;
  QLabel* noOrganizationLabel() const { return noOrganization_; }

  // A tap on that row of the list: a heading opens or closes its day, a transaction its details.
  QuellDialogOverlay* tapRow(int row);
  void choosePage(int page);

  // A day section opens and closes over 250 ms; its chevron turns over 200 ms.
  static constexpr int kSectionMs = 250;
  static constexpr int kChevronMs = 200;
  // The animations of a day that is opening or closing, null when it is at rest.
  QVariantAnimation* sectionAnimation(const DateTime& day) const;
  QVariantAnimation* chevronAnimation(const DateTime& day) const;

 private:
  struct SectionMotion {
    QVariantAnimation* reveal = nullptr;
    QVariantAnimation* turn = nullptr;
  };
  void animateSection(const DateTime& day, bool open);
  void endMotion(int64_t key);
  void stopMotions();
  void followOrganization();
  void prepareSearch();
  void watchPage();
  void showPage();
  DateTime now() const;
  GlobalTransactionQuery countQuery() const;

  ScreenContext context_;
  GlobalTransactionsState state_;
  std::optional<std::string> orgId_;
  Subscription orgWatch_;
  Subscription pageWatch_;
  Subscription countWatch_;
  // The tab's first page and count without a search, kept while a search is shown: clearing the
  // search shows them at once instead of reading the books again.
  Subscription unsearchedPageWatch_;
  Subscription unsearchedCountWatch_;
  std::optional<GlobalTransactionQuery> unsearchedQuery_;
  std::vector<Subscription> formatWatches_;
  QStackedWidget* body_ = nullptr;
  QLabel* noOrganization_ = nullptr;
  TabSelectionController* tabs_ = nullptr;
  QuellSearchField* search_ = nullptr;
  TransactionListPage* page_ = nullptr;
  TransactionGroupModel* model_ = nullptr;
  // Keyed by the day's local midnight in microseconds.
  std::map<int64_t, SectionMotion> motions_;
};

}  // namespace quellix::app
