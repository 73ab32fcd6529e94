#pragma once

#include <QFrame>

#include "app/theme/theme_data.h"

namespace quellix::app {

// A self-contained tile surface with a soft shadow; its content handles taps, not the surface.
class QuellHoverCard : public QFrame {
  Q_OBJECT

 public:
  QuellHoverCard(const ThemeData& theme, QWidget* content, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  Argb colour_;
};

}  // namespace quellix::app
