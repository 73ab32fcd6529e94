#pragma once

#include <QWidget>
#include <memory>
#include <optional>

#include "app/theme/theme_data.h"
#include "core/shell/app_update_info.h"
#include "core/state/state.h"

class QGridLayout;
class QScrollArea;
class QVBoxLayout;

namespace quellix {
class AppLocalizations;
class AppRouter;
}  // namespace quellix

namespace quellix::app {

class ActivityLogCard;
class DailySummary;
class NotesCard;
class QuickActionsCard;
class UpdateBanner;
class UserGreet;

// The first page after sign-in: the update banner (when a newer release is known), the greeting,
// today's summary, the quick actions and the cards, in two columns from a 1100-px window on.
// Every figure comes from the live read models, so the page opens at once on large books.
class DashboardScreen : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kTwoColumnWindowWidth = 1100;

  DashboardScreen(ProviderContainer& container, AppRouter& router, const ThemeData& theme, const AppLocalizations& l10n,
                  QWidget* parent = nullptr);
  ~DashboardScreen() override;

  UserGreet* greeting() const { return greet_; }
  DailySummary* summary() const { return summary_; }
  QuickActionsCard* quickActions() const { return quickActions_; }
  NotesCard* notesCard() const { return notes_; }
  ActivityLogCard* activityCard() const { return activity_; }
  // Where the expense breakdown and cash-flow cards stand.
  QWidget* expenseBreakdownSlot() const { return expenseSlot_; }
  QWidget* cashFlowSlot() const { return cashFlowSlot_; }
  UpdateBanner* updateBanner() const { return banner_; }
  bool isTwoColumns() const { return twoColumns_; }
  bool updateCheckStarted() const { return updateCheckStarted_; }

  // Shows an update offer as the update check would: the banner, and the offer dialog, when it
  // names a newer version. An offer that comes while the page is hidden (kept behind another page)
  // waits until it is shown again: its dialog would stand over a page it does not belong to.
  void offerUpdate(const AppUpdateInfo& info);
  // Lays the cards out for a window this wide.
  void arrangeCards(int windowWidth);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  // A column of cards, made in the page where it stays.
  QWidget* newCardColumn();
  // Puts the cards into their columns (one column when `right` is null) and the columns into the
  // grid.
  void placeCards(QWidget* left, QWidget* right);
  void checkForUpdates();

  ProviderContainer& container_;
  ThemeData theme_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::optional<AppUpdateInfo> updateInfo_;
  // An offer that came while the page was hidden.
  std::optional<AppUpdateInfo> heldOffer_;
  bool updateCheckStarted_ = false;
  bool twoColumns_ = false;
  bool arranged_ = false;
  QScrollArea* scroll_ = nullptr;
  QVBoxLayout* pageLayout_ = nullptr;
  QVBoxLayout* column_ = nullptr;
  UpdateBanner* banner_ = nullptr;
  UserGreet* greet_ = nullptr;
  DailySummary* summary_ = nullptr;
  QuickActionsCard* quickActions_ = nullptr;
  QGridLayout* cards_ = nullptr;
  QWidget* expenseSlot_ = nullptr;
  QWidget* cashFlowSlot_ = nullptr;
  NotesCard* notes_ = nullptr;
  ActivityLogCard* activity_ = nullptr;
};

}  // namespace quellix::app
