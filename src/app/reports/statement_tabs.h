#pragma once

#include <QWidget>
#include <optional>
#include <vector>

#include "app/theme/theme_data.h"
#include "core/shell/date_pick_flow.h"
#include "core/state/state.h"

class QHBoxLayout;
class QPushButton;
class QStackedWidget;

namespace quellix {
class AppLocalizations;
}

namespace quellix::app {

class BalanceSheetView;
class IncomeStatementView;
class QuellDateRangePickerButton;
class SegmentedTabBar;
class StatementDocument;
class TabSelectionController;
class TrialBalanceView;

// The three statements on tabs with the report-period button, as the financial report screen
// and the reports half of the insights screen show them. The period is the application's report
// period: chosen here, it holds on every screen that shows the statements.
class StatementTabs : public QWidget {
  Q_OBJECT

 public:
  enum class Style {
    reportScreen,  // the button above the tabs, labelled in the organisation's calendar ("Mar 5 - Mar 20")
    insights,      // the button below the tabs, labelled month/day/year ("3/5/2025 - 3/20/2025")
  };
  StatementTabs(ProviderContainer& container, const ThemeData& theme, const AppLocalizations& l10n, Style style,
                QWidget* parent = nullptr);

  TabSelectionController* tabs() const { return tabs_; }
  QuellDateRangePickerButton* periodButton() const { return periodButton_; }
  IncomeStatementView* incomeStatement() const { return income_; }
  BalanceSheetView* balanceSheet() const { return balance_; }
  TrialBalanceView* trialBalance() const { return trial_; }
  QPushButton* exportButton() const { return export_; }
  QPushButton* printButton() const { return print_; }

  // What the period button does with the picker's answer: two days set the report period;
  // nothing (a cancel) leaves it.
  void applyPickedPeriod(const std::optional<DatePickFlow::Range>& picked);
  // Back to the current month.
  void resetPeriod();
  // The shown tab's statement for paper; none while it loads or failed.
  std::optional<StatementDocument> currentDocument() const;

 private:
  void pickPeriod();
  void refreshPeriodButton();
  void exportCurrent();
  void printCurrent();

  ProviderContainer& container_;
  const ThemeData& theme_;
  Style style_;
  TabSelectionController* tabs_;
  QHBoxLayout* buttonRow_ = nullptr;
  QuellDateRangePickerButton* periodButton_ = nullptr;
  QPushButton* export_ = nullptr;
  QPushButton* print_ = nullptr;
  QStackedWidget* pages_ = nullptr;
  IncomeStatementView* income_ = nullptr;
  BalanceSheetView* balance_ = nullptr;
  TrialBalanceView* trial_ = nullptr;
  std::vector<Subscription> subscriptions_;
};

}  // namespace quellix::app
