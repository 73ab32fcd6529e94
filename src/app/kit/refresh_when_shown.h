#pragma once

#include <QObject>
#include <functional>

class QWidget;

namespace quellix::app {

// Holds a widget's refreshes back while it stays hidden after having been shown (a page kept
// behind others, the frame behind the lock), and runs one when it is shown again: a hidden card
// would otherwise lay out its figures and lists anew after every sale made elsewhere, on the
// window's thread, for nobody to see. Before it is first shown every refresh runs, so a widget
// being built fills itself as before.
class RefreshWhenShown : public QObject {
 public:
  RefreshWhenShown(QWidget* widget, std::function<void()> refresh);

  // True if the refresh is to wait until the widget is shown again; the caller then returns.
  bool holdBack();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* widget_;
  std::function<void()> refresh_;
  bool shown_ = false;
  bool held_ = false;
};

}  // namespace quellix::app
