#pragma once

#include <string_view>

#include <QFont>

namespace quellix {

// The two faces a receipt is printed in: Noto Sans Devanagari for rupee currencies (their names
// and amounts are often written in Devanagari), Noto Sans for every other. Each face is loaded
// from the system's Noto fonts once per process; a face that cannot be had becomes Helvetica.
struct ReceiptFonts {
  QFont regular;
  QFont bold;

  static ReceiptFonts forCurrency(std::string_view currencyCode);
};

}  // namespace quellix
