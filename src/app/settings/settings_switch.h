#pragma once

#include <QAbstractButton>

#include "app/theme/theme_data.h"

namespace quellix::app {

// The on/off switch the settings rows end with: a rounded track in the primary colour when on,
// with the knob at its right.
class SettingsSwitch : public QAbstractButton {
  Q_OBJECT

 public:
  explicit SettingsSwitch(const ThemeData& theme, bool on = false, QWidget* parent = nullptr);

  QSize sizeHint() const override { return {44, 24}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  Argb onTrack_;
  Argb offTrack_;
  Argb onKnob_;
  Argb offKnob_;
};

}  // namespace quellix::app
