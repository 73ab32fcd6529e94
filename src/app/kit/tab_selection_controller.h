#pragma once

#include <QObject>

namespace quellix::app {

// The selected tab, shared by a SegmentedTabBar and the screen's tab view (say a QStackedWidget):
//
//   auto* tabs = new TabSelectionController(2, this);
//   auto* bar = new SegmentedTabBar(theme, {"Customers", "Vendors"}, tabs);
//   connect(tabs, &TabSelectionController::indexChanged, stack, &QStackedWidget::setCurrentIndex);
//
// Whoever changes the index (a tap on the bar, the view, the screen's code), every watcher follows.
class TabSelectionController : public QObject {
  Q_OBJECT

 public:
  explicit TabSelectionController(int length, QObject* parent = nullptr) : QObject(parent), length_(length) {}

  int index() const { return index_; }
  int length() const { return length_; }
  // Selects a tab; an index outside 0..length-1 is ignored.
  void animateTo(int index);

 signals:
  void indexChanged(int index);

 private:
  int length_;
  int index_ = 0;
};

}  // namespace quellix::app
