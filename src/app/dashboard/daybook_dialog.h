#pragma once

#include <QString>
#include <vector>

#include "app/dashboard/rounded_panel.h"
#include "app/theme/theme_data.h"
#include "core/accounting/transaction_list_item.h"
#include "core/model/journal_entry.h"
#include "core/state/state.h"

class QLabel;
class QListView;
class QToolButton;

namespace quellix {
class AppLocalizations;
}

namespace quellix::app {

class ActivityListModel;
class QuellDialogOverlay;

// Today's entries behind one summary figure, newest first, with their total. It shows the list it
// was given and does not follow later postings.
class DaybookDialog : public RoundedPanel {
  Q_OBJECT

 public:
  DaybookDialog(ProviderContainer& container, const ThemeData& theme, const AppLocalizations& l10n,
                TransactionCategory category,
                std::vector<JournalEntry> entries, const QString& title, double total, QWidget* parent = nullptr);

  static QuellDialogOverlay* show(QWidget* context, ProviderContainer& container, const ThemeData& theme,
                                  const AppLocalizations& l10n,
                                  TransactionCategory category, std::vector<JournalEntry> entries, const QString& title,
                                  double total);

  QLabel* titleLabel() const { return title_; }
  QLabel* totalLabel() const { return total_; }
  QToolButton* closeButton() const { return close_; }
  QListView* listView() const { return list_; }  // none when there is no entry
  ActivityListModel* model() const { return model_; }
  QWidget* emptyState() const { return empty_; }

 private:
  QLabel* title_ = nullptr;
  QLabel* total_ = nullptr;
  QToolButton* close_ = nullptr;
  QListView* list_ = nullptr;
  ActivityListModel* model_ = nullptr;
  QWidget* empty_ = nullptr;
};

}  // namespace quellix::app
