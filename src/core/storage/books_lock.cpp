#include "core/storage/books_lock.h"

#include <fcntl.h>
#include <sys/file.h>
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
  return end == std::string::npos ? std::string() : text.substr(0, end);
}

}  // namespace

BooksLock::BooksLock(const std::filesystem::path& folder, const std::string& holder) : folder_(folder) {
  const std::filesystem::path file = folder / kFileName;
  fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd_ < 0) {
    const int code = errno;
    throw SystemError("The books' lock file " + file.string() + " could not be made (" + std::strerror(code) + ").",
                      code);
  }
  if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
    const int code = errno;
    const std::string held = code == EWOULDBLOCK ? readHolder(fd_) : std::string();
    ::close(fd_);
    fd_ = -1;
    if (code == EWOULDBLOCK) {
      throw BooksOpenElsewhereError("The books in " + folder.string() + " are open in another copy of the program.",
                                    held);
    }
    throw SystemError("The books' lock file " + file.string() + " could not be locked (" + std::strerror(code) + ").",
                      code);
  }
  // Best effort: without the note a later copy cannot hand over, but the books are held all the same.
  const std::string note = holder + "\n";
  if (::ftruncate(fd_, 0) == 0) {
    [[maybe_unused]] const ssize_t written = ::pwrite(fd_, note.data(), note.size(), 0);
  }
}

BooksLock::~BooksLock() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace quellix
