#include "core/db/thread_reader.h"

#include "core/db/database.h"
#include "core/util/cancellation.h"

namespace quellix::db {

namespace {

struct ThreadReader {
  uint64_t generation = 0;
  std::unique_ptr<Database> connection;
};

thread_local ThreadReader threadReader;

constexpr int kCancelCheckSteps = 1000;

}  // namespace

ReaderSource readerSourceOf(const Database& primary) {
  return ReaderSource{primary.path(), primary.generation(), primary.schemas()};
}

Database& readerOnThisThread(const ReaderSource& source) {
  ThreadReader& reader = threadReader;
  if (!reader.connection || reader.generation != source.generation || !reader.connection->isOpen()) {
    reader.connection.reset();
    DatabaseOptions options;
    options.readOnly = true;
    reader.connection = Database::open(source.path, source.schemas, nullptr, options);
    reader.generation = source.generation;
    // Every thousand steps a read asks whether the work it serves was cancelled, and ends
    // with SQLITE_INTERRUPT if so: a scan nobody waits for stops within a fraction of a millisecond.
    sqlite3_progress_handler(
        reader.connection->handle(), kCancelCheckSteps, [](void*) { return cancellationRequested() ? 1 : 0; }, nullptr);
  }
  return *reader.connection;
}

}  // namespace quellix::db
