#pragma once

#include <QApplication>
#include <QDir>
#include <QScrollArea>
#include <QScrollBar>
#include <QString>
#include <QTest>
#include <QWidget>
#include "window_edge_cases.h"

namespace quellix::app {

// A form scrolled to its top (or its foot) before Save is pressed, as a person who just filled the
// other end of it would have it.
inline void scrollFormTo(QScrollArea* form, bool foot) {
  QScrollBar* bar = form->verticalScrollBar();
  bar->setValue(foot ? bar->maximum() : bar->minimum());
  QApplication::processEvents();
}

// Why `shown` is not wholly inside the part of `form` a person sees, in the window's coordinates
// (clipped neither by the form's view nor by the window); empty when it is.
inline QString outsideFormView(const QScrollArea* form, const QWidget* shown) {
  const QWidget* window = form->window();
  const QRect view = rectInWindow(form->viewport(), window) & window->rect();
  const QRect where = rectInWindow(shown, window);
  if (shown->isVisible() && view.contains(where)) return {};
  return QStringLiteral("%1 \"%2\" (%3) at y %4..%5; the form's view y %6..%7")
      .arg(QString::fromLatin1(shown->metaObject()->className()), shown->objectName(),
           shown->isVisible() ? QStringLiteral("shown") : QStringLiteral("hidden"))
      .arg(where.top())
      .arg(where.bottom())
      .arg(view.top())
      .arg(view.bottom());
}

// The whole window as the person sees it now, saved as "<name>_<data tag>.png" into the screenshot
// folder when one is named.
inline void saveWindowPicture(QWidget& window, const QString& name) {
  const QByteArray folder = qgetenv("QUELLIX_SCREENSHOT_DIR");
  if (folder.isEmpty()) return;
  QDir().mkpath(QString::fromLocal8Bit(folder));
  window.grab().save(QString::fromLocal8Bit(folder) + QLatin1Char('/') + name + QLatin1Char('_') +
                     QString::fromLatin1(QTest::currentDataTag()) + QStringLiteral(".png"));
}

}  // namespace quellix::app
