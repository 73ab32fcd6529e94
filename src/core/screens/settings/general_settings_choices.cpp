/*
 * Holds the fixed choices for receipt size and interface language, with the labels and the
 * fallback for a language that is not offered.
 */
#include "core/screens/settings/general_settings_choices.h"

#include <algorithm>

namespace quellix {

std::string_view receiptSizeLabel(ReceiptPrinterSize size) {
  switch (size) {
    case ReceiptPrinterSize::thermal80mm:
      return "Thermal 80mm (Standard)";
    case ReceiptPrinterSize::thermal58mm:
      return "Thermal 58mm (Compact)";
    case ReceiptPrinterSize::a4:
      return "A4 (Full Page)";
  }
  // A value that matches no case gets the 80mm label.
  return "Thermal 80mm (Standard)";
}

const std::array<ReceiptPrinterSize, 3>& receiptSizeChoices() {
  // Static, so the returned reference stays valid after the call. The count is part of the return
  // type, so another size also means changing it in the header.
  static constexpr std::array<ReceiptPrinterSize, 3> kChoices{ReceiptPrinterSize::thermal80mm,
                                                              ReceiptPrinterSize::thermal58mm, ReceiptPrinterSize::a4};
  return kChoices;
}

const std::array<std::string_view, 5>& settingsLanguageCodes() {
  static constexpr std::array<std::string_view, 5> kCodes{"en", "ne", "hi", "es", "bn"};
  return kCodes;
}

std::string_view markedLanguageCode(std::string_view currentCode) {
  const auto& codes = settingsLanguageCodes();
  const auto found = std::find(codes.begin(), codes.end(), currentCode);
  // The result points into the static table and not at currentCode, so it outlives the argument.
  // "hi" gives "hi", while "fr" gives "en".
  return found != codes.end() ? *found : codes.front();
}

}  // namespace quellix
