#pragma once

#include <QWidget>
#include <vector>

#include "app/theme/theme_data.h"
#include "core/state/state.h"

class QLabel;
class QListView;
class QPushButton;
class QStackedLayout;

namespace quellix {
class AppLocalizations;
class AppRouter;
}  // namespace quellix

namespace quellix::app {

class RefreshWhenShown;

class ActivityListModel;

// "Today's Activity": the newest ten entries of today, with "View All" leading to the recent
// activities.
class ActivityLogCard : public QWidget {
  Q_OBJECT

 public:
  ActivityLogCard(ProviderContainer& container, AppRouter& router, const ThemeData& theme, const AppLocalizations& l10n,
                  QWidget* parent = nullptr);

  QPushButton* viewAllButton() const { return viewAll_; }
  ActivityListModel* model() const { return model_; }
  QListView* listView() const { return list_; }
  QWidget* emptyState() const { return empty_; }
  QWidget* currentView() const;

 private:
  void refresh();

  ProviderContainer& container_;
  // Held back while the card is hidden behind other pages.
  RefreshWhenShown* shownRefresh_ = nullptr;
  std::vector<Subscription> subscriptions_;
  QPushButton* viewAll_ = nullptr;
  QStackedLayout* stack_ = nullptr;
  QWidget* loading_ = nullptr;
  QLabel* error_ = nullptr;
  QWidget* empty_ = nullptr;
  ActivityListModel* model_ = nullptr;
  QListView* list_ = nullptr;
};

}  // namespace quellix::app
