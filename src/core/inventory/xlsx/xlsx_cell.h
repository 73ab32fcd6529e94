#pragma once

#include <string>

namespace quellix {

// One cell of a sheet as read. `text` is what a spreadsheet shows for the cell with the General
// format, so that every kind can be read as text: text cells their text, number cells their
// value in plain digits ("1001", "8901234567890", "0.25"), dates "2024-03-15" (with
// " 10:30:00" when they carry a time), booleans "TRUE" or "FALSE", error results such as "#N/A".
struct XlsxCell {
  enum class Kind { empty, text, number, boolean };

  Kind kind = Kind::empty;
  std::string text;
  // The stored value of a number cell; for a date, the spreadsheet's serial day number.
  double number = 0;
  bool boolean = false;
  // A number cell whose format shows a date or time.
  bool isDate = false;

  bool hasValue() const { return kind != Kind::empty; }

  static XlsxCell ofText(std::string value) {
    XlsxCell cell;
    cell.kind = Kind::text;
    cell.text = std::move(value);
    return cell;
  }
};

}  // namespace quellix
