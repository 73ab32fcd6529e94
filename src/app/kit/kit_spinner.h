#pragma once

#include <QTimer>
#include <QWidget>

#include "app/theme/argb.h"

namespace quellix::app {

// A spinning arc: the progress indicator of loading panels and busy buttons.
class KitSpinner : public QWidget {
  Q_OBJECT

 public:
  KitSpinner(Argb colour, int size, double stroke, QWidget* parent = nullptr);

  void setColour(Argb colour);
  Argb colour() const { return colour_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  Argb colour_;
  double stroke_;
  int angle_ = 0;
  QTimer timer_;
};

}  // namespace quellix::app
