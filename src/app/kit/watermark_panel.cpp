#include "app/kit/watermark_panel.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QGraphicsView>
#include <QLabel>
#include <QPainter>
#include <QRegion>

#include "app/kit/app_icons.h"
#include "app/theme/theme_style.h"

namespace quellix::app {

namespace {

// Where the panel's widgets show something: texts, buttons, charts and the rows of lists (a
// list's empty part below its last row is free).
QRegion contentRegion(const QWidget& panel) {
  QRegion taken;
  for (const QWidget* child : panel.findChildren<QWidget*>()) {
    if (!child->isVisibleTo(&panel)) continue;
    if (const auto* view = qobject_cast<const QAbstractItemView*>(child)) {
      const QAbstractItemModel* model = view->model();
      const QWidget* viewport = view->viewport();
      for (int row = 0; model != nullptr && row < model->rowCount(view->rootIndex()); ++row) {
        const QRect box = view->visualRect(model->index(row, 0, view->rootIndex()));
        if (box.top() > viewport->height()) break;
        if (box.bottom() < 0) continue;
        taken += QRect(viewport->mapTo(&panel, QPoint(0, box.top())), QSize(viewport->width(), box.height()));
      }
      continue;
    }
    const bool content = qobject_cast<const QGraphicsView*>(child) != nullptr ||
                         qobject_cast<const QAbstractButton*>(child) != nullptr ||
                         (qobject_cast<const QLabel*>(child) != nullptr &&
                          (!static_cast<const QLabel*>(child)->text().isEmpty() ||
                           !static_cast<const QLabel*>(child)->pixmap().isNull()));
    if (content) taken += QRect(child->mapTo(&panel, QPoint(0, 0)), child->size());
  }
  return taken;
}

}  // namespace

WatermarkPanel::WatermarkPanel(QString icon, Argb colour, double share, QWidget* parent)
    : QWidget(parent), icon_(std::move(icon)), colour_(colour), share_(share) {}

QRect WatermarkPanel::pictureRect() const {
  // Whole or not at all: cut around the texts, its pieces read as stray marks beside them (a grey
  // square by a legend's amount). It shrinks into the free lower right corner instead.
  constexpr int kSmallest = 32;
  constexpr int kStep = 8;
  const QRegion taken = contentRegion(*this);
  for (int side = static_cast<int>(std::min(width(), height()) * share_); side >= kSmallest; side -= kStep) {
    const QRect picture(width() - side, height() - side, side, side);
    if (!taken.intersects(picture)) return picture;
  }
  return {};
}

void WatermarkPanel::paintEvent(QPaintEvent*) {
  const QRect picture = pictureRect();
  if (picture.isEmpty()) return;
  QPainter painter(this);
  painter.setOpacity(0.1);
  painter.drawPixmap(picture.topLeft(), appIconPixmap(icon_, ThemeStyle::color(colour_), picture.width()));
}

}  // namespace quellix::app
