#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quellix::testing {

struct ZipEntry {
  std::string name;
  std::string data;
  bool compress = true;
};

// A zip archive built in memory with libzip.
std::string buildZip(const std::vector<ZipEntry>& entries);

// Makes the zip directory (local and central headers) claim that the entry `name` unpacks to
// `size` bytes, as a hostile file would.
void setDeclaredSize(std::string& zip, std::string_view name, uint32_t size);

}  // namespace quellix::testing
