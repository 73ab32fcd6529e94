#pragma once

#include <QRect>
#include <QString>
#include <QWidget>

#include "app/theme/argb.h"

namespace quellix::app {

// A card's content area with a faint picture in its lower right part, behind the content, as
// large as the corner the content leaves free allows, and left out where that corner is too small.
class WatermarkPanel : public QWidget {
  Q_OBJECT

 public:
  // `share` is the part of the width and height the picture fills.
  WatermarkPanel(QString icon, Argb colour, double share, QWidget* parent = nullptr);

  // Where the picture is drawn now; empty when the content leaves no room for it.
  QRect pictureRect() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString icon_;
  Argb colour_;
  double share_;
};

}  // namespace quellix::app
