#include "core/util/money.h"

#include <cctype>
#include <cmath>

#include "core/util/error.h"
#include "core/util/number_text.h"

namespace quellix::money {

namespace {

// Beyond this many cents a double no longer holds every cent, and the count leaves int64.
constexpr double kLargestAmount = 9e13;

}  // namespace

bool countable(double amount) { return std::isfinite(amount) && std::fabs(amount) < kLargestAmount; }

int64_t toCents(double amount) {
  if (!countable(amount)) {
    throw Error("The amount " + shortestDoubleText(amount) + " cannot be counted in cents.");
  }
  return std::llround(roundHalfAwayFromZero(amount, 2) * 100);
}

double fromCents(int64_t cents) { return cents == 0 ? 0.0 : static_cast<double>(cents) / 100; }

double roundToCents(double amount) {
  if (!std::isfinite(amount)) return amount;
  return roundHalfAwayFromZero(amount, 2) + 0.0;  // + 0.0 turns a negative zero into zero
}

std::optional<int64_t> centsFromDecimalText(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  bool negative = false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  const size_t point = text.find('.');
  const std::string_view whole = text.substr(0, point);
  const std::string_view fraction = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
  if (whole.empty() && fraction.empty()) return std::nullopt;
  const auto digitsOnly = [](std::string_view part) {
    for (char c : part) {
      if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    }
    return true;
  };
  if (!digitsOnly(whole) || !digitsOnly(fraction)) return std::nullopt;

  constexpr int64_t kLargestCents = static_cast<int64_t>(kLargestAmount) * 100;
  int64_t cents = 0;
  for (char c : whole) {
    cents = cents * 10 + (c - '0');
    if (cents >= kLargestCents) return std::nullopt;
  }
  for (size_t i = 0; i < 2; ++i) cents = cents * 10 + (i < fraction.size() ? fraction[i] - '0' : 0);
  if (fraction.size() > 2 && fraction[2] >= '5') ++cents;
  if (cents >= kLargestCents) return std::nullopt;
  return negative ? -cents : cents;
}

}  // namespace quellix::money
