#pragma once

#include <QPushButton>
#include <functional>

#include "app/theme/theme_data.h"

namespace quellix::app {

// An extended floating button (a plus and a label) that keeps itself 16 px from the bottom-right
// corner of the widget it floats over, above that widget's content.
class FloatingAddButton : public QPushButton {
  Q_OBJECT

 public:
  FloatingAddButton(const ThemeData& theme, const QString& label, std::function<void()> onPressed, QWidget* host);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void place();
};

}  // namespace quellix::app
