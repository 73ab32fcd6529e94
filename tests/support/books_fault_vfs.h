#pragma once

namespace quellix::testing {

// Stands for a disk the books cannot be written to: while it lives, SQLite's default file system
// answers every write to the books, their log or their journal with "disk full", or refuses to
// make the books' log file as a folder the program may not write to does (with EACCES, or with no
// errno at all, as SQLite reports some failures to make it), or refuses to open the books for
// writing (EACCES), as the system does for a file the program may not write.
// Connections opened meanwhile must be closed first. With `none` it passes everything through
// until a fault is set, so books can be opened and filled before their disk fills up.
class BooksFaultVfs {
 public:
  enum class Fault { none, fullDisk, readOnlyFolder, logNotMade, readOnlyFile };
  explicit BooksFaultVfs(Fault fault);
  ~BooksFaultVfs();
  BooksFaultVfs(const BooksFaultVfs&) = delete;
  BooksFaultVfs& operator=(const BooksFaultVfs&) = delete;

  void setFault(Fault fault);
};

}  // namespace quellix::testing
