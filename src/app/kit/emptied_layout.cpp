#include "app/kit/emptied_layout.h"

#include <QLayout>
#include <QVBoxLayout>
#include <QWidget>

namespace quellix::app {

QLayout* emptiedLayout(QWidget* holder) {
  QLayout* layout = holder->layout();
  if (!layout) {
    layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
  }
  while (QLayoutItem* item = layout->takeAt(0)) {
    if (QWidget* widget = item->widget()) {
      // Out of sight at once: the deletion waits for the event loop.
      widget->hide();
      widget->deleteLater();
    }
    delete item;
  }
  return layout;
}

}  // namespace quellix::app
