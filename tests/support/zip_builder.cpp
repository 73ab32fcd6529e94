#include "support/zip_builder.h"

#include <zip.h>

#include <cstring>
#include <stdexcept>

namespace quellix::testing {

std::string buildZip(const std::vector<ZipEntry>& entries) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
  if (buffer == nullptr) throw std::runtime_error("zip buffer");
  zip_source_keep(buffer);
  zip_t* zip = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
  if (zip == nullptr) throw std::runtime_error("zip open");
  for (const ZipEntry& entry : entries) {
    zip_source_t* data = zip_source_buffer(zip, entry.data.data(), entry.data.size(), 0);
    const zip_int64_t index = zip_file_add(zip, entry.name.c_str(), data, ZIP_FL_ENC_UTF_8);
    if (index < 0) throw std::runtime_error("zip add " + entry.name);
    zip_set_file_compression(zip, static_cast<zip_uint64_t>(index), entry.compress ? ZIP_CM_DEFLATE : ZIP_CM_STORE,
                             entry.compress ? 6 : 0);
  }
  if (zip_close(zip) != 0) throw std::runtime_error(std::string("zip close: ") + zip_strerror(zip));

  std::string bytes;
  if (zip_source_open(buffer) != 0) throw std::runtime_error("zip reopen");
  char chunk[64 * 1024];
  for (;;) {
    const zip_int64_t n = zip_source_read(buffer, chunk, sizeof chunk);
    if (n < 0) throw std::runtime_error("zip read");
    if (n == 0) break;
    bytes.append(chunk, static_cast<size_t>(n));
  }
  zip_source_close(buffer);
  zip_source_free(buffer);
  zip_error_fini(&error);
  return bytes;
}

namespace {

void put32(std::string& bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

uint16_t get16(const std::string& bytes, size_t at) {
  return static_cast<uint16_t>(static_cast<unsigned char>(bytes[at]) |
                               (static_cast<unsigned char>(bytes[at + 1]) << 8));
}

}  // namespace

void setDeclaredSize(std::string& zip, std::string_view name, uint32_t size) {
  int patched = 0;
  for (size_t at = 0; at + 46 <= zip.size(); ++at) {
    if (std::memcmp(zip.data() + at, "PK\x03\x04", 4) == 0) {
      const uint16_t nameLength = get16(zip, at + 26);
      if (std::string_view(zip.data() + at + 30, nameLength) == name) {
        put32(zip, at + 22, size);
        ++patched;
      }
    } else if (std::memcmp(zip.data() + at, "PK\x01\x02", 4) == 0) {
      const uint16_t nameLength = get16(zip, at + 28);
      if (std::string_view(zip.data() + at + 46, nameLength) == name) {
        put32(zip, at + 24, size);
        ++patched;
      }
    }
  }
  if (patched != 2) throw std::runtime_error("entry not found in zip: " + std::string(name));
}

}  // namespace quellix::testing
