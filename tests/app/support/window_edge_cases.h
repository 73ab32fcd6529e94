#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QTest>
#include <QWidget>
#include <memory>
#include <string>

#include "app/shell/main_window.h"
#include "core/navigation/app_router.h"
#include "screen_test_environment.h"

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

// The program's window at `size`, shown and active (the cursor goes only into an active window), on
// the page at `location`; null when the window did not become active.
inline std::unique_ptr<MainWindow> openActiveWindowAt(ScreenTestEnvironment& env, QSize size, const std::string& location) {
  auto window = std::make_unique<MainWindow>(env.container(), env.registry());
  window->start();
  window->resize(size);
  window->show();
  window->activateWindow();
  if (!QTest::qWaitForWindowActive(window.get())) return nullptr;
  env.router().go(location);
  env.settle();
  return window;
}

// Where `widget` stands in `window`'s coordinates (by default, those of its own window).
inline QRect rectInWindow(const QWidget* widget, const QWidget* window = nullptr) {
  return {widget->mapTo(window != nullptr ? window : widget->window(), QPoint(0, 0)), widget->size()};
}

}  // namespace quellix::app
