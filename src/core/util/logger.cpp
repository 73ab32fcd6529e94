#include "core/util/logger.h"

#include <atomic>
#include <cstdio>
#include <mutex>

namespace quellix {

namespace {
std::atomic<bool> gEnabled{false};
std::mutex gMutex;
Logger::Sink& sink() {
  static Logger::Sink s;
  return s;
}
const char* levelName(Logger::Level level) {
  switch (level) {
    case Logger::Level::debug: return "debug";
    case Logger::Level::info: return "info";
    case Logger::Level::warning: return "warning";
    case Logger::Level::error: return "error";
  }
  return "";
}
}  // namespace

void Logger::setEnabled(bool enabled) { gEnabled = enabled; }
bool Logger::enabled() { return gEnabled; }

void Logger::setSink(Sink s) {
  std::lock_guard lock(gMutex);
  sink() = std::move(s);
}

void Logger::write(Level level, std::string_view message) {
  if (!gEnabled) return;
  std::lock_guard lock(gMutex);
  if (sink()) {
    sink()(level, message);
    return;
  }
  std::fprintf(stderr, "[%s] %.*s\n", levelName(level), static_cast<int>(message.size()), message.data());
}

}  // namespace quellix
