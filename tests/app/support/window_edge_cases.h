#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QTest>
#include <QWidget>

namespace quellix::app {

// The data columns `size`, `language` and `dark`, with a row for each window size from the
// smallest the window allows up, in a language of Latin script and one of Devanagari, in both
// themes: the cases in which what a person sees at the window's edges is checked.
inline void addWindowEdgeCases() {
  QTest::addColumn<QSize>("size");
  QTest::addColumn<QString>("language");
  QTest::addColumn<bool>("dark");
  for (const QSize size : {QSize(1366, 768), QSize(1024, 720)}) {
    for (const char* language : {"en", "ne"}) {
      for (const bool dark : {false, true}) {
        const QString name = QStringLiteral("%1x%2_%3_%4")
                                 .arg(size.width())
                                 .arg(size.height())
                                 .arg(QString::fromLatin1(language), dark ? QStringLiteral("dark") : QStringLiteral("light"));
        QTest::newRow(qPrintable(name)) << size << QString::fromLatin1(language) << dark;
      }
    }
  }
}

// Where `widget` stands in `window`'s coordinates (by default, those of its own window).
inline QRect rectInWindow(const QWidget* widget, const QWidget* window = nullptr) {
  return {widget->mapTo(window != nullptr ? window : widget->window(), QPoint(0, 0)), widget->size()};
}

}  // namespace quellix::app
