#pragma once

#include <QVariant>
#include <QWidgetAction>

#include "app/theme/theme_data.h"

namespace quellix::app {

// An entry of the application's pop-up menus: choosing it triggers it (with its value) and closes the menu.
class QuellPopupMenuItem : public QWidgetAction {
  Q_OBJECT

 public:
  QuellPopupMenuItem(const ThemeData& theme, QVariant value, QWidget* content, QObject* parent = nullptr);

  const QVariant& value() const { return value_; }
  static constexpr int kHeight = 48;

 signals:
  void chosen(const QVariant& value);

 private:
  QVariant value_;
};

}  // namespace quellix::app
