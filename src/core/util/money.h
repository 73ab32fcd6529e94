#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace quellix::money {

// Money is decided and posted in whole cents (hundredths): paid in full, balanced, change and
// credit are compared as cents, and every posted amount is a whole number of them. Rounding is
// half away from zero on the amount's shortest decimal form, so 2.675 is 268 cents as it reads.
// Unit costs and averages are not money in this sense and keep their precision.

// Whether `amount` can be counted in whole cents: finite, and small enough for a double to hold
// every cent of it.
bool countable(double amount);
// Whole cents of `amount`. Fails for an amount that is not countable.
int64_t toCents(double amount);
// The amount of `cents`; never a negative zero.
double fromCents(int64_t cents);
// `amount` rounded to whole cents; never a negative zero. Non-finite amounts come back unchanged.
double roundToCents(double amount);
// Whether two amounts come to the same cents.
inline bool sameCents(double a, double b) { return toCents(a) == toCents(b); }

// The cents of a typed plain decimal ("12", "12.", ".5", "-3", "999.995"), rounded half away from
// zero on the digits as typed; none for any other text or one too large.
std::optional<int64_t> centsFromDecimalText(std::string_view text);

}  // namespace quellix::money
