#pragma once

#include <QWidget>
#include <vector>

#include "app/theme/theme_data.h"
#include "core/state/state.h"

class QLabel;
class QListView;
class QStackedLayout;
class QToolButton;

namespace quellix::app {

class ActivityListModel;

// The journal entries of the last seven days, newest first, grouped by day, 50 to a page.
// Both the page and the count follow the journal.
class RecentActivitiesScreen : public QWidget {
  Q_OBJECT

 public:
  RecentActivitiesScreen(ProviderContainer& container, const ThemeData& theme, QWidget* parent = nullptr);

  int page() const { return page_; }
  int pageCount() const { return pageCount_; }
  void setPage(int page);

  ActivityListModel* model() const { return model_; }
  QListView* listView() const { return list_; }
  QWidget* emptyState() const { return empty_; }
  QWidget* pager() const { return pager_; }
  QLabel* pagerLabel() const { return pagerLabel_; }
  QToolButton* previousButton() const { return previous_; }
  QToolButton* nextButton() const { return next_; }
  QLabel* errorLabel() const { return error_; }
  QWidget* currentView() const;

 private:
  void watchPage();
  void refresh();

  ProviderContainer& container_;
  ThemeData theme_;
  int page_ = 1;
  int pageCount_ = 1;
  std::vector<Subscription> subscriptions_;
  Subscription pageSubscription_;
  QStackedLayout* stack_ = nullptr;
  QWidget* loading_ = nullptr;
  QLabel* error_ = nullptr;
  QWidget* empty_ = nullptr;
  QWidget* listPage_ = nullptr;
  ActivityListModel* model_ = nullptr;
  QListView* list_ = nullptr;
  QWidget* pager_ = nullptr;
  QLabel* pagerLabel_ = nullptr;
  QToolButton* previous_ = nullptr;
  QToolButton* next_ = nullptr;
};

}  // namespace quellix::app
