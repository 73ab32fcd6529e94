#pragma once

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QStringList>
#include <QWidget>

namespace quellix::app {

// While it lives, names every widget that appears as a window of its own: a part of a page shown
// before it stands in its page blinks on the desktop as an empty window. Dialogs, menus, pop-ups
// and tool tips are windows by design and are not named.
class ShownWindows : public QObject {
 public:
  ShownWindows() { qApp->installEventFilter(this); }
  ~ShownWindows() override { qApp->removeEventFilter(this); }
  ShownWindows(const ShownWindows&) = delete;
  ShownWindows& operator=(const ShownWindows&) = delete;

  const QStringList& names() const { return names_; }

  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (event->type() == QEvent::Show && widget != nullptr && widget->isWindow() &&
        widget->windowType() == Qt::Window && qobject_cast<QDialog*>(widget) == nullptr) {
      names_ << QString::fromLatin1(widget->metaObject()->className());
    }
    return false;
  }

 private:
  QStringList names_;
};

}  // namespace quellix::app
