#include "core/inventory/xlsx/xlsx_writer.h"

#include <unistd.h>
#include <xlsxwriter.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <system_error>
#include <utility>

#include "core/platform/file_system.h"
#include "core/util/error.h"

namespace quellix {

namespace {

// libxlsxwriter only writes to a named file, so the workbook is assembled in a private
// scratch file that is always removed afterwards.
class ScratchFile {
 public:
  ScratchFile() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quellix-xlsx-XXXXXX").string();
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) {
      throw Error("A temporary file for the workbook could not be created (" + std::generic_category().message(errno) +
                  ").");
    }
    ::close(fd);
    path_ = pattern;
  }
  ~ScratchFile() {
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
  }
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

[[noreturn]] void fail(lxw_error error) {
  throw Error(std::string("The workbook could not be written (") + lxw_strerror(error) + ").");
}

void check(lxw_error error) {
  if (error != LXW_NO_ERROR) fail(error);
}

// Frees the workbook unless it was closed (closing frees it too).
struct WorkbookGuard {
  lxw_workbook* workbook;
  ~WorkbookGuard() {
    if (workbook != nullptr) lxw_workbook_free(workbook);
  }
};

void writeSheet(lxw_workbook* workbook, const XlsxSheetContent& content) {
  check(workbook_validate_sheet_name(workbook, content.name.c_str()));
  lxw_worksheet* sheet = workbook_add_worksheet(workbook, content.name.c_str());
  if (sheet == nullptr) throw Error("The workbook could not be written (the sheet could not be added).");

  for (const XlsxSheetContent::ColumnWidth& width : content.columnWidths) {
    check(worksheet_set_column(sheet, width.column, width.column, width.width, nullptr));
  }

  std::map<std::pair<bool, int64_t>, lxw_format*> formats;
  const auto formatFor = [&](const XlsxSheetContent::RowStyle& style) -> lxw_format* {
    if (!style.bold && !style.background) return nullptr;
    const std::pair<bool, int64_t> key{style.bold, style.background ? static_cast<int64_t>(*style.background) : -1};
    lxw_format*& format = formats[key];
    if (format == nullptr) {
      format = workbook_add_format(workbook);
      if (format == nullptr) throw Error("The workbook could not be written (out of memory).");
      if (style.bold) format_set_bold(format);
      if (style.background) format_set_bg_color(format, static_cast<lxw_color_t>(*style.background));
    }
    return format;
  };

  for (size_t r = 0; r < content.rows.size(); ++r) {
    const XlsxSheetContent::Row& row = content.rows[r];
    lxw_format* format = formatFor(row.style);
    if (r >= LXW_ROW_MAX) fail(LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE);
    if (row.cells.size() > LXW_COL_MAX) fail(LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE);
    const auto rowIndex = static_cast<lxw_row_t>(r);
    for (size_t c = 0; c < row.cells.size(); ++c) {
      const auto columnIndex = static_cast<lxw_col_t>(c);
      if (const auto* text = std::get_if<std::string>(&row.cells[c])) {
        // An empty text is no cell at all; with a style it is a blank, styled cell.
        if (text->empty()) {
          if (format != nullptr) check(worksheet_write_blank(sheet, rowIndex, columnIndex, format));
        } else {
          check(worksheet_write_string(sheet, rowIndex, columnIndex, text->c_str(), format));
        }
      } else {
        check(worksheet_write_number(sheet, rowIndex, columnIndex, std::get<double>(row.cells[c]), format));
      }
    }
  }
}

}  // namespace

std::string XlsxWriter::toBytes(const XlsxSheetContent& content) {
  ScratchFile scratch;
  lxw_workbook_options options = {};
  WorkbookGuard guard{workbook_new_opt(scratch.path().c_str(), &options)};
  if (guard.workbook == nullptr) throw Error("The workbook could not be written (out of memory).");
  writeSheet(guard.workbook, content);
  lxw_workbook* workbook = std::exchange(guard.workbook, nullptr);
  check(workbook_close(workbook));

  std::ifstream in(scratch.path(), std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  if (!in || !bytes) throw Error("The workbook could not be written (its temporary file could not be read back).");
  return std::move(bytes).str();
}

void XlsxWriter::saveToFile(FileSystem& files, const std::filesystem::path& file, const XlsxSheetContent& content,
                            uint32_t mode) {
  const std::string bytes = toBytes(content);
  files.writeFileAtomically(file, bytes, mode);
}

}  // namespace quellix
