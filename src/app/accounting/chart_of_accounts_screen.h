#pragma once

#include <QWidget>
#include <vector>

#include "app/shell/screen_context.h"
#include "app/theme/theme_data.h"

class QLabel;

namespace quellix::app {

class CustomButton;
class LedgerActionCard;
class RecentJournalEntriesList;

// The ledger hub ("/ledger"): four cards to the chart of accounts, the journal, all transactions
// and the tax activities, the newest journal entries, and a button that starts a new entry.
class ChartOfAccountsScreen : public QWidget {
  Q_OBJECT

 public:
  explicit ChartOfAccountsScreen(const ScreenContext& context, QWidget* parent = nullptr);

  const std::vector<LedgerActionCard*>& cards() const { return cards_; }
  QWidget* cardGrid() const { return grid_; }
  QLabel* viewAllButton() const { return viewAll_; }
  CustomButton* newJournalButton() const { return newJournal_; }
  // None when the organisation was not found.
  RecentJournalEntriesList* recentList() const { return recent_; }
  QLabel* organizationMissing() const { return missing_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void layOutCards();

  ScreenContext context_;
  std::vector<LedgerActionCard*> cards_;
  QWidget* grid_ = nullptr;
  QLabel* viewAll_ = nullptr;
  CustomButton* newJournal_ = nullptr;
  RecentJournalEntriesList* recent_ = nullptr;
  QLabel* missing_ = nullptr;
};

}  // namespace quellix::app
