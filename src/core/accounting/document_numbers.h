#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/model/enums.h"

namespace quellix {

// A counter value padded with leading zeros to five digits; longer values keep all their digits
// (00042, 123456).
std::string sequenceText(int64_t value);

// "RCPT", "PAY" or "CON": the number of a voucher is this prefix, "-" and its sequence text.
std::string_view voucherPrefix(VoucherType type);
std::string voucherNumberFor(VoucherType type, int64_t sequence);
std::string expenseNumberFor(int64_t sequence);

// The digits of a document number read together as one integer (EXP-1-2 gives 12); 0 when it
// has none or they do not fit.
int64_t numericSuffix(std::string_view number);

// The label a journal number's prefix gives it in lists ("Receipt", "Void", "Transaction" ...).
std::string inferTypeFromVoucher(std::string_view voucherNumber);

}  // namespace quellix
