#pragma once

namespace quellix::app {

// Stands for a disk the books cannot be written to: while it lives, SQLite's default file system
// answers every write with "disk full", or refuses to make the books' log file as a folder the
// program may not write to does (with EACCES). Connections opened meanwhile must be closed first.
class BooksFaultVfs {
 public:
  enum class Fault { fullDisk, readOnlyFolder };
  explicit BooksFaultVfs(Fault fault);
  ~BooksFaultVfs();
  BooksFaultVfs(const BooksFaultVfs&) = delete;
  BooksFaultVfs& operator=(const BooksFaultVfs&) = delete;
};

}  // namespace quellix::app
