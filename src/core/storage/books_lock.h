#pragma once

#include <filesystem>
#include <string>

#include "core/util/error.h"

namespace quellix {

// The books of one folder are held by one program at a time: a second copy that wrote to them
// too would never see the first one's sales. The hold is an advisory lock (flock) on the books'
// folder itself, taken before the database opens and kept while it is open: a folder cannot be
// removed while it holds the books, so nobody can make a fresh lock beside them (as removing a
// lock file and letting the next copy make a new one would). The lock file beside the books is
// locked too, for copies that know only it, and carries the holder's address. The system lets
// both go when the process ends, however it ends, so a crash never leaves the books held.
//
// A folder that another user owns is not used (that user could swap what is in it), and the lock
// file is never followed when it is a link.
class BooksLock {
 public:
  static constexpr const char* kFileName = "books.lock";

  // Holds the books of `folder`, writing `holder` into the lock file: what lets a later copy reach
  // this one (the address this copy listens on). Throws BooksOpenElsewhereError when another
  // program holds them, BooksFolderNotSafeError when the folder belongs to another user or the
  // lock file is a link, a SystemError when the folder or the lock file cannot be opened.
  BooksLock(const std::filesystem::path& folder, const std::string& holder);
  ~BooksLock();
  BooksLock(const BooksLock&) = delete;
  BooksLock& operator=(const BooksLock&) = delete;

  const std::filesystem::path& folder() const { return folder_; }

 private:
  void release();

  std::filesystem::path folder_;
  int folderFd_ = -1;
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

// The books' folder belongs to another user, or its lock file is a link: whoever can write
// there could point our writes at a file of ours, so the books are not opened from it.
class BooksFolderNotSafeError : public Error {
 public:
  explicit BooksFolderNotSafeError(const std::string& message) : Error(message) {}
};

}  // namespace quellix
