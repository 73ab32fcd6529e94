#pragma once

#include <QScrollArea>
#include <functional>

namespace quellix::app {

// A vertical scroll area that asks for the whole height of its content and asks again whenever
// the content grows or shrinks (an error line shown, a row added). Whoever places it bounds it
// to the room there is; only then does it scroll. A plain QScrollArea keeps the height it first
// got, so a growing content ends up scrolling inside a sliver.
class ContentScrollArea : public QScrollArea {
  Q_OBJECT

 public:
  explicit ContentScrollArea(QWidget* parent = nullptr);

  // Takes `content` as the scrolled widget and follows its size from now on.
  void setContent(QWidget* content);

  QSize sizeHint() const override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

// Sets `page` into `scroll` and then lets `fill` make the page's widgets in it. Setting a page into
// a scroll area measures it, which styles every widget in it, and a styled tree moved into another
// parent is styled again, widget by widget: so `scroll` should already stand in its place, and the
// page is filled there. On a scroll area already shown the page stays hidden while it fills, so
// that its new widgets show with it, not one turn of the event loop later after a paint without
// them.
void fillScrolledPage(QScrollArea* scroll, QWidget* page, const std::function<void()>& fill);

}  // namespace quellix::app
