// The main of the benchmarks that build widgets: Qt's offscreen platform, so that they run
// without a display and paint what a screen would, unless QT_QPA_PLATFORM names another (xcb
// with a DISPLAY, to time the same interactions in a real window).
#include <benchmark/benchmark.h>

#include <QApplication>

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
