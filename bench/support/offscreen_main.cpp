// The main of the benchmarks that build widgets: Qt's offscreen platform, so that they run
// without a display and paint what a screen would, unless QT_QPA_PLATFORM names another (xcb
// with a DISPLAY, to time the same interactions in a real window).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QByteArray>
#include <QElapsedTimer>
#include <QEvent>
#include <cstdio>

namespace {

// With QUELLIX_TRACE_EVENTS set, every event that took 2 ms or more to handle is printed with
// its receiver, nested events indented under the one that sent them: where a case's time goes,
// event by event (a paint, a layout, a timer). QUELLIX_TRACE_DEPTH sets how deep nested events
// are printed (2 unless set); QUELLIX_TRACE_MS the least time printed.
class TracingApplication : public QApplication {
 public:
  using QApplication::QApplication;

  bool notify(QObject* receiver, QEvent* event) override {
    if (!tracing_) return QApplication::notify(receiver, event);
    // Read first: the receiver may be gone once its event is handled.
    const char* className = receiver->metaObject()->className();
    const QByteArray name = receiver->objectName().toUtf8();
    const int type = static_cast<int>(event->type());
    const int depth = depth_++;
    QElapsedTimer timer;
    timer.start();
    const bool handled = QApplication::notify(receiver, event);
    --depth_;
    const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    if (depth <= maxDepth_ && ms >= leastMs_) {
      std::fprintf(stderr, "event %*s%.1f ms %s '%s' type %d\n", depth * 2, "", ms, className, name.constData(), type);
    }
    return handled;
  }

 private:
  bool tracing_ = !qEnvironmentVariableIsEmpty("QUELLIX_TRACE_EVENTS");
  int maxDepth_ =
      qEnvironmentVariableIsSet("QUELLIX_TRACE_DEPTH") ? qEnvironmentVariableIntValue("QUELLIX_TRACE_DEPTH") : 2;
  double leastMs_ =
      qEnvironmentVariableIsSet("QUELLIX_TRACE_MS") ? qEnvironmentVariable("QUELLIX_TRACE_MS").toDouble() : 2.0;
  int depth_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  TracingApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
