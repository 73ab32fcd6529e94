#pragma once

#include <QFrame>

#include "app/theme/argb.h"

namespace quellix::app {

// A plain rounded surface the dashboard's dialogs and pop-ups are drawn on.
class RoundedPanel : public QFrame {
  Q_OBJECT

 public:
  RoundedPanel(Argb colour, int radius, QWidget* parent = nullptr);

  void setColour(Argb colour);
  Argb colour() const { return colour_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  Argb colour_;
  int radius_;
};

}  // namespace quellix::app
