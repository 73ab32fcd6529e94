#pragma once

#include <QString>
#include <QWidget>
#include <vector>

#include "app/theme/theme_data.h"
#include "core/screens/dashboard/quick_actions.h"
#include "core/state/state.h"

class QGridLayout;

namespace quellix {
class AppLocalizations;
class AppRouter;
}  // namespace quellix

namespace quellix::app {

// The dashboard's shortcut tiles, in a grid whose columns follow the card's width. The tiles
// follow the active profile's role at once.
class QuickActionsCard : public QWidget {
  Q_OBJECT

 public:
  QuickActionsCard(ProviderContainer& container, AppRouter& router, const ThemeData& theme,
                   const AppLocalizations& l10n, QWidget* parent = nullptr);

  const std::vector<QuickAction>& actions() const { return actions_; }
  // The tile widgets in order; a tile is clicked through `trigger`.
  const std::vector<QWidget*>& tiles() const { return tiles_; }
  int columns() const { return columns_; }
  void trigger(size_t index);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void rebuild();
  void place();

  ProviderContainer& container_;
  AppRouter& router_;
  ThemeData theme_;
  std::vector<QString> labels_;  // in the order of the owner's tiles
  std::vector<Subscription> subscriptions_;
  std::vector<QuickAction> actions_;
  std::vector<QWidget*> tiles_;
  QWidget* grid_ = nullptr;
  QGridLayout* gridLayout_ = nullptr;
  int columns_ = 0;
};

}  // namespace quellix::app
