#include "core/util/shutdown.h"

#include <atomic>

namespace quellix {

namespace {
std::atomic<bool> gShutdown{false};
}  // namespace

void requestShutdown() { gShutdown.store(true, std::memory_order_relaxed); }
bool shutdownRequested() { return gShutdown.load(std::memory_order_relaxed); }
void clearShutdownForTests() { gShutdown.store(false, std::memory_order_relaxed); }

}  // namespace quellix
