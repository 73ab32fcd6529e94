#pragma once

#include <QIcon>
#include <QRect>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>

#include "app/kit/view_parts.h"
#include "app/theme/theme_data.h"
#include "core/screens/pos/shown_failure_text.h"
#include "core/state/async_value.h"

class QAbstractItemModel;
class QLabel;
class QStackedLayout;

namespace quellix::app {

class QuellPagination;

// The body of a screen that lists ledger records a page at a time: the list, or the loading,
// error or empty state standing in for it, and under it the page bar. The screen reads its
// providers and says which to show; the page keeps them in step.
class TransactionListPage : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    QString listName;  // the list's object name
    QIcon emptyIcon;
    QString emptyTitle;
    QString emptyMessage;
    // On a card the rows are divided by lines; off it each row paints its own card.
    bool listOnCard = false;
    // Shows a failure in this label instead of the error state (taken over by the page).
    QLabel* errorLabel = nullptr;
    int spacing = 16;
    int itemsPerPage = 0;  // 0: no page bar
    std::function<void(int)> onPageChanged;
  };

  TransactionListPage(const ThemeData& theme, QAbstractItemModel* model, Options options, QWidget* parent = nullptr);

  QStackedLayout* stack() const { return stack_; }
  QWidget* shownView() const;
  QWidget* loadingView() const { return loading_; }
  QWidget* errorView() const { return error_; }
  QWidget* emptyView() const { return empty_; }
  QLabel* emptyTitle() const { return emptyTitle_; }
  QLabel* emptyMessage() const { return emptyMessage_; }
  QWidget* listView() const { return listView_; }
  TappableListView* list() const { return list_; }
  QuellPagination* pagination() const { return pagination_; }

  // The page bar for `count` records, shown only while there is more than one page; hidden when
  // the count failed, and as it was while a new count loads.
  void showCount(const AsyncValue<int64_t>& count, int64_t currentPage,
                 const std::function<int64_t(int64_t)>& pageCount);
  // Shows the failure or the loading state while `value` has no rows to list; its rows once it has.
  template <typename T>
  // With `keepRowsWhileLoading`, a list already shown stays while the next page is on its way
  // (a search that runs as the user types must not blank the rows at every key).
  const T* rowsOf(const AsyncValue<T>& value, const QString& errorPrefix = {}, bool keepRowsWhileLoading = false) {
    if (value.hasError()) {
      showError(errorPrefix + ViewParts::text(shownReadFailureText(value.error())));
      return nullptr;
    }
    if (value.valueOrNull() == nullptr && !(keepRowsWhileLoading && showingList())) showLoading();
    return value.valueOrNull();
  }
  bool showingList() const;
  void showLoading();
  void showError(const QString& message);
  void showEmpty(const QString& title, const QString& message);
  void showList();

  // The menu of a row whose only entry (tinted as an error) voids the row's record; it opens
  // under the row's "more" button, `more` in the list's row coordinates.
  void popUpVoidMenu(const QString& menuName, const QString& actionText, const QRect& more,
                     std::function<void()> onVoid);

 private:
  ThemeData theme_;
  QStackedLayout* stack_ = nullptr;
  QWidget* loading_ = nullptr;
  QWidget* error_ = nullptr;
  QLabel* errorText_ = nullptr;
  QWidget* empty_ = nullptr;
  QLabel* emptyTitle_ = nullptr;
  QLabel* emptyMessage_ = nullptr;
  QWidget* listView_ = nullptr;
  TappableListView* list_ = nullptr;
  QuellPagination* pagination_ = nullptr;
};

}  // namespace quellix::app
