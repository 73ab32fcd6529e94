#pragma once

#include <cstring>
#include <filesystem>

namespace quellix::bench {

// Takes "--books DIR" (books quellix_gen made) out of the arguments, so that the benchmark library
// sees only its own flags; empty without it.
inline std::filesystem::path takeBooksFolder(int& argc, char** argv) {
  std::filesystem::path folder;
  int kept = 0;
  for (int i = 0; i < argc; ++i) {
    if (std::strcmp(argv[i], "--books") == 0 && i + 1 < argc) {
      folder = argv[++i];
    } else {
      argv[kept++] = argv[i];
    }
  }
  argc = kept;
  return folder;
}

}  // namespace quellix::bench
