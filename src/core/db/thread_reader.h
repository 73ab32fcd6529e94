#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/db/schema.h"

namespace quellix::db {

class Database;

// What a worker thread needs to open its own connection to a database: taken on the thread that
// owns the database, so the worker never touches that object.
struct ReaderSource {
  std::string path;
  uint64_t generation = 0;
  std::vector<std::shared_ptr<const SchemaBase>> schemas;
};

ReaderSource readerSourceOf(const Database& primary);

// The calling thread's own read-only connection to the source's file, opened on first use and
// kept for the thread's life (a pool thread reads many times). Connections are opened without
// SQLite's mutex, so each thread must read through its own; WAL lets it read a consistent
// snapshot while the owner writes. A source of another generation replaces the kept connection.
Database& readerOnThisThread(const ReaderSource& source);

}  // namespace quellix::db
