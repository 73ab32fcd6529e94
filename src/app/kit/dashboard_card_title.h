#pragma once

#include <QLabel>
#include <QString>

#include "app/theme/theme_data.h"

namespace quellix::app {

// The title row of a dashboard card: a wrapping title and an optional trailing view.
class DashboardCardTitle : public QWidget {
  Q_OBJECT

 public:
  DashboardCardTitle(const ThemeData& theme, const QString& title, QWidget* trailing = nullptr,
                     QWidget* parent = nullptr);

  QLabel* titleLabel() const { return title_; }

 private:
  QLabel* title_;
};

}  // namespace quellix::app
