#pragma once

#include <QWidget>

#include "app/theme/theme_data.h"

class QToolButton;

namespace quellix::app {

// The caption buttons of the full-window screens (sign-in, lock screen, profile switcher...):
// minimise, maximise or restore (two squares while maximised), and close, which the window
// intercepts to save first. Put it in the screen's top-right corner.
class WindowControls : public QWidget {
  Q_OBJECT

 public:
  explicit WindowControls(const ThemeData& theme, QWidget* parent = nullptr);

  QToolButton* minimizeButton() const { return minimize_; }
  QToolButton* maximizeButton() const { return maximize_; }
  QToolButton* closeButton() const { return close_; }
  bool showsRestore() const { return showsRestore_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void followWindow();

  ThemeData theme_;
  QToolButton* minimize_ = nullptr;
  QToolButton* maximize_ = nullptr;
  QToolButton* close_ = nullptr;
  QWidget* watchedWindow_ = nullptr;
  bool showsRestore_ = false;
};

}  // namespace quellix::app
