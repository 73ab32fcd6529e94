#pragma once

#include <QAbstractScrollArea>
#include <QLineEdit>
#include <QScrollBar>
#include <QStringList>
#include <QWidget>

namespace quellix::app {

// The text fields of `content` that a scroll area's bar or its right edge covers, by name.
inline QStringList fieldsUnderTheBar(QWidget* content) {
  QStringList covered;
  for (QLineEdit* field : content->findChildren<QLineEdit*>()) {
    if (!field->isVisibleTo(content->window())) continue;
    QWidget* up = field->parentWidget();
    while (up && !qobject_cast<QAbstractScrollArea*>(up)) up = up->parentWidget();
    if (!up) continue;
    QWidget* viewport = static_cast<QAbstractScrollArea*>(up)->viewport();
    const int left = field->mapTo(viewport, QPoint()).x();
    if (left < 0 || left + field->width() > viewport->width()) covered << field->objectName();
  }
  return covered;
}

// Whether a scroll area inside `content`'s dialog shows its bar.
inline bool scrollsWithABar(QWidget* content) {
  for (QWidget* up = content; up; up = up->parentWidget()) {
    if (auto* area = qobject_cast<QAbstractScrollArea*>(up)) return area->verticalScrollBar()->isVisible();
  }
  for (auto* area : content->findChildren<QAbstractScrollArea*>()) {
    if (area->verticalScrollBar()->isVisible()) return true;
  }
  return false;
}

}  // namespace quellix::app
