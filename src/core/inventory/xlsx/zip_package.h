#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/inventory/xlsx/xlsx_read_limits.h"

namespace quellix {

// Read-only access to the parts of a zip package that came from outside, within the limits
// given: each part is inflated into memory, never onto the disk, and inflating stops as soon as
// a part grows past its bounds, whatever sizes the directory declares. Failures are
// quellix::Error with a sentence for the user.
class ZipPackage {
 public:
  // `bytes` must outlive the package.
  static ZipPackage fromBytes(std::string_view bytes, const XlsxReadLimits& limits);
  static ZipPackage fromFile(const std::filesystem::path& file, const XlsxReadLimits& limits);

  ZipPackage(ZipPackage&&) noexcept;
  ZipPackage& operator=(ZipPackage&&) noexcept;
  ~ZipPackage();

  // The unpacked part (names compare without letter case, as package part names do); none
  // when the package has no such part.
  std::optional<std::string> read(std::string_view name) const;

 private:
  struct Archive;
  ZipPackage(std::unique_ptr<Archive> archive, const XlsxReadLimits& limits);

  std::unique_ptr<Archive> archive_;
  XlsxReadLimits limits_;
};

}  // namespace quellix
