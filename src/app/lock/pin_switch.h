#pragma once

#include <QAbstractButton>

#include "app/theme/theme_data.h"

namespace quellix::app {

// An on/off switch drawn in the theme's colours. It shows the state it is given and reports a
// flip through `clicked` without changing itself: the page decides what the new state is.
class PinSwitch : public QAbstractButton {
  Q_OBJECT

 public:
  PinSwitch(const ThemeData& theme, bool on, QWidget* parent = nullptr);

  bool isOn() const { return on_; }
  QSize sizeHint() const override { return {44, 24}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  ThemeData theme_;
  bool on_;
};

}  // namespace quellix::app
