#pragma once

#include <QPushButton>
#include <QStringList>
#include <functional>

#include "app/theme/theme_data.h"

class QMenu;

namespace quellix::app {

// The compact period selector of the chart cards: the chosen period's label and a down arrow;
// a press opens a menu of the periods with the chosen one marked, and picking one calls back
// with its index.
class PeriodChip : public QPushButton {
  Q_OBJECT

 public:
  PeriodChip(const ThemeData& theme, QStringList labels, int current, std::function<void(int)> onChosen,
             QWidget* parent = nullptr);

  // The menu a press shows, built afresh each time.
  QMenu* buildMenu();
  void choose(int index);

 private:
  const ThemeData& theme_;
  QStringList labels_;
  int current_;
  std::function<void(int)> onChosen_;
};

}  // namespace quellix::app
