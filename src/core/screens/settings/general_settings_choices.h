#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "core/shell/receipt_printer_size.h"

namespace quellix {

// "Thermal 80mm (Standard)", "Thermal 58mm (Compact)", "A4 (Full Page)": the row's subtitle, the
// chooser's labels and the toast all use these.
std::string_view receiptSizeLabel(ReceiptPrinterSize size);
const std::array<ReceiptPrinterSize, 3>& receiptSizeChoices();

// The interface languages in the order the chooser offers them.
const std::array<std::string_view, 5>& settingsLanguageCodes();
// The chooser's marked language: the current one when offered, else the first.
std::string_view markedLanguageCode(std::string_view currentCode);

// The value a chooser's answer changes the setting to: none when it was dismissed or repeats the
// current value, so nothing is stored and no toast is shown.
template <class T>
std::optional<T> changedChoice(const std::optional<T>& chosen, const T& current) {
  if (!chosen || *chosen == current) return std::nullopt;
  return chosen;
}

}  // namespace quellix
