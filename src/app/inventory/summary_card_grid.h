#pragma once

#include <QWidget>
#include <functional>
#include <vector>

#include "app/theme/theme_data.h"


namespace quellix::app {

class ElidingLabel;
class QuellCard;

// One summary figure of the inventory home: its label, the name of its icon, its colour, the
// caption under the value, and where a tap leads (none: not tappable).
struct SummaryFigure {
  QString label;
  QString iconName;
  Argb colour = 0;
  QString caption;
  std::function<void()> onTap;
};

// The summary cards: one row of four, 140 high and 16 apart, from 720 px of width on; below that
// two rows of two, 120 high and 12 apart.
class SummaryCardGrid : public QWidget {
  Q_OBJECT

 public:
  SummaryCardGrid(const ThemeData& theme, const std::vector<SummaryFigure>& figures, QWidget* parent = nullptr);

  void setValue(size_t card, const QString& value);
  bool inOneRow() const { return oneRow_; }
  const std::vector<QuellCard*>& cards() const { return cards_; }
  const std::vector<ElidingLabel*>& values() const { return values_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void relayout();

  std::vector<QuellCard*> cards_;
  std::vector<ElidingLabel*> values_;
  bool oneRow_ = true;
};

}  // namespace quellix::app
