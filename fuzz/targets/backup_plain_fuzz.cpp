// A backup file as the import reads it: any bytes, expected to be a plain backup document.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "support/fuzz_backup.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  quellix::fuzz::expectOnlyQuellixErrors([&] { quellix::fuzz::readBackup(bytes); });
  return 0;
}
