#include "app/platform/qt_scheduler.h"

#include <QMetaObject>
#include <QTimer>
#include <algorithm>
#include <climits>
#include <string>
#include <utility>

#include "core/util/logger.h"

namespace quellix::app {

namespace {

// A failure escaping into Qt's event loop would end the program; one task's failure is logged
// and the loop goes on with the next.
void runGuarded(const char* what, const std::function<void()>& task) {
  try {
    task();
  } catch (const std::exception& e) {
    Logger::error(std::string(what) + " failed: " + e.what());
  } catch (...) {
    Logger::error(std::string(what) + " failed.");
  }
}

}  // namespace

QtScheduler::QtScheduler(int maxBackgroundThreads)
    : context_(std::make_unique<QObject>()),
      // The workers give way to the window's thread where both want a core: on two cores, the
      // sums worked out again after a sale otherwise took half the core that was painting it.
      pool_(static_cast<std::size_t>(maxBackgroundThreads < 1 ? 1 : maxBackgroundThreads), kWorkerKindness) {}

QtScheduler::~QtScheduler() {
  // Work still running may post its completion to the context: wait for it before the context
  // goes, so that completion is dropped with the context's other pending events.
  pool_.waitForDone();
  for (auto& [id, timer] : timers_) delete timer;
  timers_.clear();
}

void QtScheduler::post(Task task) {
  if (!task) return;
  QMetaObject::invokeMethod(
      context_.get(), [task = std::move(task)] { runGuarded("A posted task", task); }, Qt::QueuedConnection);
}

Scheduler::TaskId QtScheduler::postDelayed(std::chrono::milliseconds delay, Task task) {
  const TaskId id = next_++;
  auto* timer = new QTimer(context_.get());
  timer->setSingleShot(true);
  timer->setTimerType(Qt::PreciseTimer);
  QObject::connect(timer, &QTimer::timeout, context_.get(), [this, id, task = std::move(task)] {
    auto found = timers_.find(id);
    if (found == timers_.end()) return;
    QTimer* done = found->second;
    timers_.erase(found);
    done->deleteLater();
    if (task) runGuarded("A delayed task", task);
  });
  timers_.emplace(id, timer);
  const auto milliseconds = std::clamp<std::chrono::milliseconds::rep>(delay.count(), 0, INT_MAX);
  timer->start(static_cast<int>(milliseconds));
  return id;
}

void QtScheduler::cancel(TaskId id) {
  auto found = timers_.find(id);
  if (found == timers_.end()) return;
  found->second->stop();
  found->second->deleteLater();
  timers_.erase(found);
}

void QtScheduler::runInBackground(Task work, Completion then) {
  QObject* context = context_.get();
  pool_.submit([context, work = std::move(work), then = std::move(then)]() mutable {
    std::exception_ptr failure;
    try {
      if (work) work();
    } catch (...) {
      failure = std::current_exception();
    }
    if (!then) return;
    QMetaObject::invokeMethod(
        context, [then = std::move(then), failure] { runGuarded("A background job's completion", [&] { then(failure); }); },
        Qt::QueuedConnection);
  });
}

void QtScheduler::waitForBackgroundWork() { pool_.waitForDone(); }

bool QtScheduler::waitForBackgroundWork(std::chrono::milliseconds limit) {
  return pool_.waitForDone(std::max(limit, std::chrono::milliseconds(0)));
}

}  // namespace quellix::app
