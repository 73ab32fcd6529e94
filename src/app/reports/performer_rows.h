#pragma once

#include <QWidget>
#include <vector>

#include "app/theme/theme_data.h"
#include "core/accounting/analytics_data.h"

namespace quellix::app {

// The ranked rows of a top-performers card, painted in one widget: a round rank badge (the
// first three in the warning colour), the name cut to fit and the amount at the right.
class PerformerRows : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kRowHeight = 40;
  PerformerRows(const ThemeData& theme, std::vector<TopPerformer> rows, std::vector<QString> amounts,
                QWidget* parent = nullptr);

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const ThemeData& theme_;
  std::vector<TopPerformer> rows_;
  std::vector<QString> amounts_;
};

}  // namespace quellix::app
