#pragma once

#include <string_view>

namespace quellix {

// A file being written. Every failure is a quellix::Error naming the file.
class WritableFile {
 public:
  virtual ~WritableFile() = default;
  virtual void append(std::string_view data) = 0;
  // Forces what was appended to the disk.
  virtual void sync() = 0;
  virtual void close() = 0;
};

}  // namespace quellix
