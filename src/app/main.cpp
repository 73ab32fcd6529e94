#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QMessageBox>
#include <QTimer>
#include <cstdio>
#include <optional>

#include "app/all_screens.h"
#include "app/shell/app_startup.h"
#include "app/shell/main_window.h"
#include "core/util/date_time.h"
#include "core/util/heap.h"

namespace {

// With --bench-startup the program prints how long it took from entering main to the window's
// first painted frame, then ends.
class FirstPaintProbe : public QObject {
 public:
  explicit FirstPaintProbe(const QElapsedTimer& clock) : clock_(clock) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && !reported_) {
      reported_ = true;
      std::printf("first paint after %.1f ms\n", static_cast<double>(clock_.nsecsElapsed()) / 1e6);
      std::fflush(stdout);
      // Not quit(): that asks the window to close, and the window holds its first close back
      // for the backup it may need, so the program would stay open.
      QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  const QElapsedTimer& clock_;
  bool reported_ = false;
};

}  // namespace

int main(int argc, char* argv[]) {
  QElapsedTimer clock;
  clock.start();
  quellix::readLocalTimeZoneOnce();
  quellix::keepFreedMemoryForReuse();
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Quellix Ledger"));
  QApplication::setApplicationVersion(QStringLiteral(QUELLIX_VERSION));
  application.setProperty("quellixBuildNumber", QStringLiteral(QUELLIX_BUILD_NUMBER));
  QStringList arguments = QApplication::arguments();
  const bool benchStartup = arguments.removeAll(QStringLiteral("--bench-startup")) > 0;
  quellix::app::AppStartup startup(arguments, quellix::app::registerAllScreens);
  FirstPaintProbe probe(clock);
  if (benchStartup) application.installEventFilter(&probe);
  try {
    if (const std::optional<int> exitCode = startup.run()) return *exitCode;
  } catch (const std::exception& error) {
    // Start-up shows its own window for what it knows (the books, the configuration); anything
    // else still ends with a word, never silently.
    std::fprintf(stderr, "Quellix Ledger could not start: %s\n", error.what());
    QMessageBox::critical(nullptr, QStringLiteral("Quellix Ledger"),
                          QStringLiteral("Quellix Ledger could not start: ") + QString::fromUtf8(error.what()));
    return 1;
  }
  return startup.leave(QApplication::exec());
}
