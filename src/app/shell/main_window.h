#pragma once

#include <QMainWindow>

namespace quellix::app {

// The single top-level window of the program.
class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  explicit MainWindow(QWidget* parent = nullptr);
};

}  // namespace quellix::app
