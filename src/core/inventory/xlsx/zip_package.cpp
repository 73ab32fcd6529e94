#include "core/inventory/xlsx/zip_package.h"

#include <zip.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <system_error>

#include "core/util/error.h"

namespace quellix {

namespace {

std::string megabytes(uint64_t bytes) {
  if (bytes >= (1ull << 20)) return std::to_string(bytes >> 20) + " MB";
  return std::to_string(bytes) + " bytes";
}

// Old .xls files and password-protected workbooks are OLE compound files, not zips.
constexpr unsigned char kCompoundFileSignature[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

void checkSignature(std::string_view head) {
  if (head.empty()) throw Error("The file is empty; it is not an .xlsx workbook.");
  if (head.size() >= sizeof kCompoundFileSignature &&
      std::memcmp(head.data(), kCompoundFileSignature, sizeof kCompoundFileSignature) == 0) {
    throw Error(
        "The file is an old-style .xls workbook or a password-protected workbook; save it as an .xlsx workbook "
        "without a password and try again.");
  }
  if (head.size() < 4 || head[0] != 'P' || head[1] != 'K') {
    throw Error("The file is not an .xlsx workbook (it is not a zip archive).");
  }
}

[[noreturn]] void failOpen(zip_error_t& error) {
  const int code = zip_error_code_zip(&error);
  zip_error_fini(&error);
  if (code == ZIP_ER_NOZIP || code == ZIP_ER_INCONS) {
    throw Error("The file is not an .xlsx workbook (it is not a readable zip archive).");
  }
  zip_error_t described;
  zip_error_init_with_code(&described, code);
  const std::string reason = zip_error_strerror(&described);
  zip_error_fini(&described);
  throw Error("The workbook could not be opened (" + reason + ").");
}

}  // namespace

struct ZipPackage::Archive {
  zip_t* zip = nullptr;
  ~Archive() {
    if (zip != nullptr) zip_discard(zip);
  }
};

ZipPackage::ZipPackage(std::unique_ptr<Archive> archive, const XlsxReadLimits& limits)
    : archive_(std::move(archive)), limits_(limits) {
  const zip_int64_t entries = zip_get_num_entries(archive_->zip, 0);
  if (entries < 0 || static_cast<uint64_t>(entries) > limits_.maxEntries) {
    throw Error("The workbook has more than " + std::to_string(limits_.maxEntries) +
                " parts; it is damaged or not a real workbook.");
  }
}

ZipPackage::ZipPackage(ZipPackage&&) noexcept = default;
ZipPackage& ZipPackage::operator=(ZipPackage&&) noexcept = default;
ZipPackage::~ZipPackage() = default;

ZipPackage ZipPackage::fromBytes(std::string_view bytes, const XlsxReadLimits& limits) {
  checkSignature(bytes.substr(0, sizeof kCompoundFileSignature));
  if (bytes.size() > limits.maxFileBytes) {
    throw Error("The file is too large to import (more than " + megabytes(limits.maxFileBytes) + ").");
  }
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
  if (source == nullptr) failOpen(error);
  auto archive = std::make_unique<Archive>();
  archive->zip = zip_open_from_source(source, ZIP_RDONLY, &error);
  if (archive->zip == nullptr) {
    zip_source_free(source);
    failOpen(error);
  }
  zip_error_fini(&error);
  return ZipPackage(std::move(archive), limits);
}

ZipPackage ZipPackage::fromFile(const std::filesystem::path& file, const XlsxReadLimits& limits) {
  std::error_code sizeError;
  const uintmax_t size = std::filesystem::file_size(file, sizeError);
  if (sizeError) throw Error("The file " + file.string() + " could not be read (" + sizeError.message() + ").");
  char head[sizeof kCompoundFileSignature] = {};
  std::ifstream in(file, std::ios::binary);
  in.read(head, sizeof head);
  checkSignature(std::string_view(head, static_cast<size_t>(in.gcount())));
  if (size > limits.maxFileBytes) {
    throw Error("The file is too large to import (more than " + megabytes(limits.maxFileBytes) + ").");
  }
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_file_create(file.c_str(), 0, -1, &error);
  if (source == nullptr) failOpen(error);
  auto archive = std::make_unique<Archive>();
  archive->zip = zip_open_from_source(source, ZIP_RDONLY, &error);
  if (archive->zip == nullptr) {
    zip_source_free(source);
    failOpen(error);
  }
  zip_error_fini(&error);
  return ZipPackage(std::move(archive), limits);
}

std::optional<std::string> ZipPackage::read(std::string_view name) const {
  const std::string part(name);
  const zip_int64_t index = zip_name_locate(archive_->zip, part.c_str(), ZIP_FL_NOCASE);
  if (index < 0) return std::nullopt;
  const auto entry = static_cast<zip_uint64_t>(index);

  zip_stat_t stat;
  zip_stat_init(&stat);
  if (zip_stat_index(archive_->zip, entry, 0, &stat) != 0) {
    throw Error("The workbook part " + part + " could not be read (" + zip_strerror(archive_->zip) + ").");
  }
  if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE) {
    throw Error("The workbook part " + part + " is encrypted; save the workbook without a password and try again.");
  }
  if ((stat.valid & ZIP_STAT_COMP_METHOD) && stat.comp_method != ZIP_CM_STORE && stat.comp_method != ZIP_CM_DEFLATE) {
    throw Error("The workbook part " + part + " is packed with a method workbooks do not use.");
  }
  const bool sizeKnown = (stat.valid & ZIP_STAT_SIZE) != 0;
  const bool packedSizeKnown = (stat.valid & ZIP_STAT_COMP_SIZE) != 0;
  const auto tooLarge = [&] {
    return Error("The workbook part " + part + " is too large to read (more than " + megabytes(limits_.maxEntryBytes) +
                 " unpacked).");
  };
  const auto tooDense = [&] {
    return Error("The workbook part " + part + " unpacks to more than " + std::to_string(limits_.maxCompressionRatio) +
                 " times its packed size, as a zip bomb does; the file is not a real workbook.");
  };
  const auto exceedsRatio = [&](uint64_t unpacked) {
    return packedSizeKnown && unpacked > limits_.ratioCheckFromBytes &&
           unpacked / std::max<uint64_t>(stat.comp_size, 1) > limits_.maxCompressionRatio;
  };
  // The directory's word first, so that an honest bomb fails before any inflating...
  if (sizeKnown && stat.size > limits_.maxEntryBytes) throw tooLarge();
  if (sizeKnown && exceedsRatio(stat.size)) throw tooDense();

  zip_file_t* file = zip_fopen_index(archive_->zip, entry, 0);
  if (file == nullptr) {
    throw Error("The workbook part " + part + " could not be read (" + zip_strerror(archive_->zip) + ").");
  }
  struct Closer {
    zip_file_t* file;
    ~Closer() { zip_fclose(file); }
  } closer{file};

  // ...then the real bytes, since the directory may lie.
  std::string contents;
  if (sizeKnown) contents.reserve(static_cast<size_t>(stat.size));
  constexpr size_t kChunk = 64 * 1024;
  uint64_t total = 0;
  for (;;) {
    contents.resize(static_cast<size_t>(total) + kChunk);
    const zip_int64_t n = zip_fread(file, contents.data() + total, kChunk);
    if (n < 0) {
      throw Error("The workbook part " + part + " is damaged (" + zip_file_strerror(file) + ").");
    }
    if (n == 0) break;
    total += static_cast<uint64_t>(n);
    if (total > limits_.maxEntryBytes) throw tooLarge();
    if (exceedsRatio(total)) throw tooDense();
    if (sizeKnown && total > stat.size) {
      throw Error("The workbook part " + part +
                  " unpacks to more than the zip directory says; the file is damaged or not a real workbook.");
    }
  }
  contents.resize(static_cast<size_t>(total));
  return contents;
}

}  // namespace quellix
