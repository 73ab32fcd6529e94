#pragma once

#include <QWidget>
#include <vector>

#include "app/accounting/ledger_list_panels.h"
#include "app/shell/screen_context.h"
#include "core/screens/accounting/journal_list_state.h"
#include "core/state/state.h"

class QLineEdit;
class QListView;
class QStandardItemModel;
class QToolButton;

namespace quellix::app {

class QuellEmptyState;
class QuellPagination;

// The journal list ("/ledger/journal-entries"): every entry of the organisation, newest first,
// twenty to a page, searched by number or narration. It only reads.
class JournalEntriesScreen : public QWidget {
  Q_OBJECT

 public:
  explicit JournalEntriesScreen(const ScreenContext& context, QWidget* parent = nullptr);

  const JournalListState& state() const { return state_; }
  QLineEdit* searchInput() const { return search_; }
  QToolButton* searchButton() const { return searchButton_; }
  QListView* view() const { return view_; }
  QStandardItemModel* model() const { return model_; }
  QuellEmptyState* emptyState() const { return empty_; }
  QuellPagination* pagination() const { return pagination_; }
  QWidget* currentPanel() const { return panels_.current(); }

  void submitSearch();
  void goToPage(int page);

 private:
  // Listens to the list and the count of the current key.
  void follow();
  void showEntries();
  void showCount();

  ScreenContext context_;
  JournalListState state_;
  std::vector<Subscription> keySubscriptions_;
  std::vector<Subscription> subscriptions_;
  QLineEdit* search_;
  QToolButton* searchButton_;
  QuellEmptyState* empty_;
  QListView* view_;
  QStandardItemModel* model_;
  LedgerListPanels panels_;
  QuellPagination* pagination_;
};

}  // namespace quellix::app
