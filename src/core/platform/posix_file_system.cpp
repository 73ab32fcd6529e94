#include "core/platform/posix_file_system.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "core/util/error.h"
#include "core/util/system_error.h"

namespace quellix {

namespace {

std::string reason(int code) { return std::generic_category().message(code); }

[[noreturn]] void fail(const std::string& action, const std::filesystem::path& path, int code) {
  throw Error("The file " + path.string() + " could not be " + action + " (" + reason(code) + ").");
}

class PosixWritableFile final : public WritableFile {
 public:
  PosixWritableFile(int fd, std::filesystem::path path) : fd_(fd), path_(std::move(path)) {}
  ~PosixWritableFile() override {
    if (fd_ >= 0) ::close(fd_);
  }

  void append(std::string_view data) override {
    const char* at = data.data();
    size_t left = data.size();
    while (left > 0) {
      const ssize_t n = ::write(fd_, at, left);
      if (n < 0) {
        if (errno == EINTR) continue;
        fail("written", path_, errno);
      }
      at += n;
      left -= static_cast<size_t>(n);
    }
  }

  void sync() override {
    if (::fsync(fd_) != 0) fail("saved to disk", path_, errno);
  }

  void close() override {
    if (fd_ < 0) return;
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) fail("closed", path_, errno);
  }

 private:
  int fd_;
  std::filesystem::path path_;
};

}  // namespace

FileSystem::TempFile PosixFileSystem::createTempFile(const std::filesystem::path& folder, const std::string& prefix,
                                                     uint32_t mode) {
  std::string pattern = (folder / (prefix + "XXXXXX")).string();
  const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) fail("created", pattern, errno);
  // mkostemp makes the file 0600; set exactly the mode asked for, whatever the umask.
  if (::fchmod(fd, static_cast<mode_t>(mode)) != 0) {
    const int code = errno;
    ::close(fd);
    ::unlink(pattern.c_str());
    fail("given its permissions", pattern, code);
  }
  return {std::make_unique<PosixWritableFile>(fd, pattern), pattern};
}

void PosixFileSystem::renameFile(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) fail("replaced", to, errno);
}

bool PosixFileSystem::renameToNewName(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno == EEXIST) return false;
  if (errno != EINVAL && errno != ENOSYS) fail("renamed", to, errno);
  // A file system without the no-replace rename: a second hard link fails the same way on a
  // taken name.
  if (::link(from.c_str(), to.c_str()) == 0) {
    if (::unlink(from.c_str()) != 0 && errno != ENOENT) fail("removed", from, errno);
    return true;
  }
  if (errno == EEXIST) return false;
  if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS) fail("renamed", to, errno);
  // Nor hard links (a FAT drive): the name is checked just before the rename.
  struct stat existing {};
  if (::lstat(to.c_str(), &existing) == 0) return false;
  if (errno != ENOENT) fail("checked", to, errno);
  renameFile(from, to);
  return true;
}

void PosixFileSystem::syncFolder(const std::filesystem::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) throw Error("The folder " + folder.string() + " could not be opened (" + reason(errno) + ").");
  const int result = ::fsync(fd);
  const int code = errno;
  ::close(fd);
  if (result != 0) throw Error("The folder " + folder.string() + " could not be saved to disk (" + reason(code) + ").");
}

std::optional<std::string> PosixFileSystem::readFileIfExists(const std::filesystem::path& file) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return std::nullopt;
    fail("read", file, errno);
  }
  std::string contents;
  // Room for the whole file at once: a string that doubles as it fills holds the old and the
  // new copy at each step, up to one and a half times a large backup at the last.
  struct stat info {};
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
    contents.reserve(static_cast<size_t>(info.st_size));
  }
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int code = errno;
      ::close(fd);
      fail("read", file, code);
    }
    if (n == 0) break;
    contents.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  return contents;
}

std::vector<FolderEntry> PosixFileSystem::listFolder(const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::directory_iterator it(folder, error);
  if (error) throw Error("The folder " + folder.string() + " could not be listed (" + error.message() + ").");
  std::vector<FolderEntry> entries;
  for (; it != std::filesystem::directory_iterator(); it.increment(error)) {
    if (error) break;
    const std::filesystem::file_status status = it->symlink_status(error);
    FolderEntry::Kind kind = FolderEntry::Kind::other;
    if (!error) {
      if (std::filesystem::is_symlink(status)) kind = FolderEntry::Kind::link;
      else if (std::filesystem::is_regular_file(status)) kind = FolderEntry::Kind::file;
      else if (std::filesystem::is_directory(status)) kind = FolderEntry::Kind::folder;
    }
    entries.push_back({it->path().filename().string(), kind});
  }
  if (error) throw Error("The folder " + folder.string() + " could not be listed (" + error.message() + ").");
  std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
  return entries;
}

bool PosixFileSystem::removeFile(const std::filesystem::path& file) {
  if (::unlink(file.c_str()) == 0) return true;
  if (errno == ENOENT) return false;
  fail("removed", file, errno);
}

void PosixFileSystem::createFolders(const std::filesystem::path& folder) {
  std::filesystem::path built;
  for (const auto& part : folder) {
    built /= part;
    struct stat info {};
    if (::stat(built.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) continue;
    if (::mkdir(built.c_str(), 0700) == 0) continue;
    const int code = errno;
    // Someone else may have made it in between.
    if (code == EEXIST && ::stat(built.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) continue;
    throw SystemError("The folder " + built.string() + " could not be created (" + reason(code) + ").", code);
  }
}

}  // namespace quellix
