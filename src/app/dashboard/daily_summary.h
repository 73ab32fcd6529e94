#pragma once

#include <QWidget>
#include <vector>

#include "app/theme/theme_data.h"
#include "core/state/state.h"

class QHBoxLayout;
class QLabel;
class QScrollArea;
class QStackedLayout;

namespace quellix {
class AppLocalizations;
}

namespace quellix::app {

class RefreshWhenShown;

class SummaryCard;

// Today's revenue, expenses and net profit of the organisation, from the dashboard's figures.
// The revenue and expense cards open the day book of the entries behind them.
class DailySummary : public QWidget {
  Q_OBJECT

 public:
  DailySummary(ProviderContainer& container, const ThemeData& theme, const AppLocalizations& l10n,
               QWidget* parent = nullptr);

  SummaryCard* revenueCard() const { return cards_[0]; }
  SummaryCard* expenseCard() const { return cards_[1]; }
  SummaryCard* netCard() const { return cards_[2]; }
  QWidget* loadingView() const { return loading_; }
  QLabel* errorLabel() const { return error_; }
  bool isStrip() const { return strip_; }

  void openRevenueDaybook();
  void openExpenseDaybook();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void refresh();
  void arrange(bool strip);

  ProviderContainer& container_;
  ThemeData theme_;
  const AppLocalizations& l10n_;
  // Held back while the card is hidden behind other pages.
  RefreshWhenShown* shownRefresh_ = nullptr;
  std::vector<Subscription> subscriptions_;
  QStackedLayout* stack_ = nullptr;
  QWidget* loading_ = nullptr;
  QLabel* error_ = nullptr;
  QWidget* figures_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  QWidget* row_ = nullptr;
  QHBoxLayout* rowLayout_ = nullptr;
  SummaryCard* cards_[3] = {};
  bool strip_ = false;
};

}  // namespace quellix::app
