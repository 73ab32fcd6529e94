#pragma once

#include <QString>
#include <QWidget>
#include <functional>

#include "app/theme/theme_data.h"

class QPushButton;
class QToolButton;

namespace quellix::app {

// The period of a report shown as a compact button with a calendar icon, and beside it, when the
// period differs from the screen's default, a reset button ("Reset to default"). It opens nothing
// itself: the press action calls DatePickerUtils::showQuellDateRangePicker and stores the answer.
class QuellDateRangePickerButton : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    QString label;  // the period, formatted by the caller
    std::function<void()> onPressed;
    std::function<void()> onReset;
    bool showReset = false;
  };
  QuellDateRangePickerButton(const ThemeData& theme, Options options, QWidget* parent = nullptr);

  QPushButton* button() const { return button_; }
  QToolButton* resetButton() const { return reset_; }

 private:
  QPushButton* button_;
  QToolButton* reset_ = nullptr;
};

}  // namespace quellix::app
