#pragma once

// A private X server (Xvfb) for the tests that hold the window to what a display shows: the
// window is shown through the xcb platform, placed by the server, and its pixels are read back
// from the server. The server gets the first free display number and ends with the test.
//
//   int main(int argc, char** argv) {
//     return quellix::app::runOnVirtualDisplay(argc, argv, {1366, 768}, [&](QApplication&) {
//       MyTest test;
//       return QTest::qExec(&test, argc, argv);
//     });
//   }
//
// Without Xvfb the program ends with kVirtualDisplaySkipped, which CTest reports as skipped
// (the test's SKIP_RETURN_CODE).

#include <sys/types.h>
#include <QSize>
#include <functional>
#include <string>

class QApplication;

namespace quellix::app {

constexpr int kVirtualDisplaySkipped = 77;

class VirtualDisplay {
 public:
  explicit VirtualDisplay(QSize screen) : screen_(screen) {}
  ~VirtualDisplay() { stop(); }
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  // The display's name (":N"), or an explanation starting with "!" when none could be started.
  std::string start();
  void stop();

 private:
  QSize screen_;
  pid_t pid_ = -1;
};

// Starts a display of `screen` pixels, points the application at it (xcb, no desktop session),
// makes the QApplication and runs `run` in it.
int runOnVirtualDisplay(int argc, char** argv, QSize screen, const std::function<int(QApplication&)>& run);

}  // namespace quellix::app
