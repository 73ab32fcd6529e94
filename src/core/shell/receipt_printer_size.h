#pragma once

#include <optional>
#include <string_view>

#include "core/util/enum_info.h"

namespace quellix {

// The paper a saved receipt is laid out for, in the order the settings list offers them.
enum class ReceiptPrinterSize { thermal80mm, thermal58mm, a4 };

template <>
struct EnumInfo<ReceiptPrinterSize> {
  static constexpr std::string_view typeName = "ReceiptPrinterSize";
  static constexpr auto names = std::to_array<std::string_view>({"thermal80mm", "thermal58mm", "a4"});
};

// Where the chosen size is kept across program runs, as the value's name.
inline constexpr std::string_view kReceiptPrinterSizeKey = "receipt_printer_size";

// A page in PDF points (1/72 inch). A roll has no height of its own: the page is as tall as
// what is printed on it.
struct ReceiptPageFormat {
  double width = 0;
  std::optional<double> height;
  double margin = 0;

  bool operator==(const ReceiptPageFormat&) const = default;
};

// 80 mm and 58 mm rolls (the 58 mm roll prints 57 mm wide) with 5 mm margins; A4 with 2 cm.
ReceiptPageFormat receiptPageFormat(ReceiptPrinterSize size);

// The stored name read back: an exact, case-sensitive match, else the 80 mm roll.
constexpr ReceiptPrinterSize receiptPrinterSizeFromStoredName(std::optional<std::string_view> stored) {
  if (stored) {
    if (auto value = tryEnumFromName<ReceiptPrinterSize>(*stored)) return *value;
  }
  return ReceiptPrinterSize::thermal80mm;
}

}  // namespace quellix
