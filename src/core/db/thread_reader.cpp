#include "core/db/thread_reader.h"

#include "core/db/database.h"

namespace quellix::db {

namespace {

struct ThreadReader {
  uint64_t generation = 0;
  std::unique_ptr<Database> connection;
};

thread_local ThreadReader threadReader;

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
  }
  return *reader.connection;
}

}  // namespace quellix::db
