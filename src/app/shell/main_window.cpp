#include "app/shell/main_window.h"

#include <QGuiApplication>
#include <QScreen>

namespace quellix::app {

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
  setWindowTitle(QStringLiteral("Quellix Ledger"));
  setMinimumSize(1024, 720);
  resize(1280, 800);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    move(area.center() - rect().center());
  }
}

}  // namespace quellix::app
