/*
 * Holds a books folder for one running copy by taking non-blocking exclusive flocks, first on the
 * folder itself and then on a lock file inside it. The constructor either ends with both
 * descriptors open or throws, with distinct errors for a folder or file it refuses, for books held
 * elsewhere and for system failures. Once both locks are held it writes the holder's line, which a
 * refused copy reads back and passes on in its error. The locks last as long as the descriptors,
 * so destruction gives the books up.
 */
#include "core/storage/books_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/util/system_error.h"

namespace quellix {

namespace {

// The holder's line, at most a few hundred bytes; the file is written only by its holder.
std::string readHolder(int fd) {
  std::string text(4096, '\0');
  const ssize_t got = ::pread(fd, text.data(), text.size(), 0);
  if (got <= 0) return {};
  text.resize(static_cast<size_t>(got));
  const size_t end = text.find('\n');
  // A line without its newline counts as no holder, so a partly written note is never reported:
  // "12" gives an empty string, "12\n" gives "12".
  return end == std::string::npos ? std::string() : text.substr(0, end);
}

}  // namespace

BooksLock::BooksLock(const std::filesystem::path& folder, const std::string& holder) : folder_(folder) {
  const std::filesystem::path file = folder / kFileName;
  auto fail = [this](const std::string& what, int code) {
    // The destructor does not run when a constructor throws, so the descriptors must be closed
    // here first.
    release();
    throw SystemError(what + " (" + std::strerror(code) + ").", code);
  };
  folderFd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (folderFd_ < 0) {
    const int code = errno;
    if (code == ELOOP || code == ENOTDIR) {
      throw BooksFolderNotSafeError("The books' folder " + folder.string() + " is a link; it is not used.");
    }
    fail("The books' folder " + folder.string() + " could not be opened", code);
  }
  struct stat info {};
  if (::fstat(folderFd_, &info) != 0) fail("The books' folder " + folder.string() + " could not be read", errno);
  if (info.st_uid != ::geteuid()) {
    release();
    throw BooksFolderNotSafeError("The books' folder " + folder.string() + " belongs to another user; it is not used.");
  }
  if (::flock(folderFd_, LOCK_EX | LOCK_NB) != 0) {
    const int code = errno;
    if (code != EWOULDBLOCK) fail("The books' folder " + folder.string() + " could not be locked", code);
    std::string held;
    // O_NONBLOCK keeps the open from hanging if the name turns out to be a pipe.
    const int note = ::openat(folderFd_, kFileName, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (note >= 0) {
      held = readHolder(note);
      ::close(note);
    }
    release();
    throw BooksOpenElsewhereError("The books in " + folder.string() + " are open in another copy of the program.", held);
  }
  fd_ = ::openat(folderFd_, kFileName, O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
  if (fd_ < 0) {
    const int code = errno;
    if (code == ELOOP) {
      release();
      throw BooksFolderNotSafeError("The books' lock file " + file.string() + " is a link; it is not followed.");
    }
    fail("The books' lock file " + file.string() + " could not be made", code);
  }
  if (::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
    release();
    throw BooksFolderNotSafeError("The books' lock file " + file.string() + " is not a plain file; it is not used.");
  }
  // A copy of an earlier version knows only the lock file.
  if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
    const int code = errno;
    if (code != EWOULDBLOCK) fail("The books' lock file " + file.string() + " could not be locked", code);
    // Read before release(), which closes fd_.
    const std::string held = readHolder(fd_);
    release();
    throw BooksOpenElsewhereError("The books in " + folder.string() + " are open in another copy of the program.", held);
  }
  // Best effort: without the note a later copy cannot hand over, but the books are held all the same.
  const std::string note = holder + "\n";
  // Reached only with both locks held, so a refused copy cannot erase the holder's note.
  if (::ftruncate(fd_, 0) == 0) {
    [[maybe_unused]] const ssize_t written = ::pwrite(fd_, note.data(), note.size(), 0);
  }
}

BooksLock::~BooksLock() { release(); }

void BooksLock::release() {
  if (fd_ >= 0) ::close(fd_);
  if (folderFd_ >= 0) ::close(folderFd_);
  // Resetting to -1 makes a second call harmless; otherwise it could close a reused descriptor
  // number.
  fd_ = -1;
  folderFd_ = -1;
}

}  // namespace quellix
