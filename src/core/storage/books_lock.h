#pragma once

#include <filesystem>
#include <string>

#include "core/util/error.h"

namespace quellix {

// The books of one folder are held by one program at a time: a second copy that wrote to them
// too would never see the first one's sales. The hold is an advisory lock (flock) on a file beside
// the books, taken before the database opens and kept while it is open. The system lets it go when
// the process ends, however it ends, so a crash never leaves the books held.
class BooksLock {
 public:
  static constexpr const char* kFileName = "books.lock";

  // Holds the books of `folder`, writing `holder` into the lock file: what lets a later copy reach
  // this one (the address this copy listens on). Throws BooksOpenElsewhereError when another
  // program holds them, a SystemError when the lock file cannot be made.
  BooksLock(const std::filesystem::path& folder, const std::string& holder);
  ~BooksLock();
  BooksLock(const BooksLock&) = delete;
  BooksLock& operator=(const BooksLock&) = delete;

  const std::filesystem::path& folder() const { return folder_; }

 private:
  std::filesystem::path folder_;
  int fd_ = -1;
};

// The books are held by another copy of the program. `holder` is what that copy wrote when it
// took them (empty when it wrote nothing we could read).
class BooksOpenElsewhereError : public Error {
 public:
  BooksOpenElsewhereError(const std::string& message, std::string holder) : Error(message), holder_(std::move(holder)) {}
  const std::string& holder() const { return holder_; }

 private:
  std::string holder_;
};

}  // namespace quellix
