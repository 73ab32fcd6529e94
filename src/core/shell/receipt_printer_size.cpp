/*
 * Gives the page measures of each receipt paper, converted from millimetres to points.
 */
#include "core/shell/receipt_printer_size.h"

namespace quellix {

namespace {
// An inch is 25.4 mm or 72 points, so 80 mm is about 226.8 points.
constexpr double pointsFromMillimetres(double mm) { return mm * 72.0 / 25.4; }
}  // namespace

ReceiptPageFormat receiptPageFormat(ReceiptPrinterSize size) {
  switch (size) {
    case ReceiptPrinterSize::thermal80mm:
      return {pointsFromMillimetres(80), std::nullopt, pointsFromMillimetres(5)};
    case ReceiptPrinterSize::thermal58mm:
      return {pointsFromMillimetres(57), std::nullopt, pointsFromMillimetres(5)};
    case ReceiptPrinterSize::a4:
      break;
  }
  // Placed after the switch so that every path returns a format.
  return {pointsFromMillimetres(210), pointsFromMillimetres(297), pointsFromMillimetres(20)};
}

}  // namespace quellix
