#include <cstdlib>
#include <string>
#include <system_error>

#include "support/temp_dir.h"

namespace quellix::testing {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "quellix-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("could not create a temporary folder");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace quellix::testing
