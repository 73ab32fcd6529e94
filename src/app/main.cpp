#include <QApplication>

#include "app/shell/main_window.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Quellix Ledger"));
  quellix::app::MainWindow window;
  window.show();
  window.raise();
  window.activateWindow();
  return QApplication::exec();
}
