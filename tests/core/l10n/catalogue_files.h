#pragma once

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "core/util/json.h"

namespace quellix::testing {

inline std::filesystem::path catalogueDir() { return QUELLIX_L10N_CATALOGUE_DIR; }

inline std::string readTextFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

// A language's catalogue file, or nothing while it has not been written yet.
inline std::optional<Json> catalogueFile(const std::string& code) {
  const auto path = catalogueDir() / (code + ".json");
  if (!std::filesystem::exists(path)) return std::nullopt;
  return Json::parse(readTextFile(path));
}

// The texts a language is built with: its own file, or English while the file is missing.
inline Json effectiveCatalogue(const std::string& code) {
  auto file = catalogueFile(code);
  return file ? *file : *catalogueFile("en");
}

}  // namespace quellix::testing
