#include "core/calendar/nepali_date_format.h"

#include <string>

#include "core/calendar/bs_names.h"
#include "core/util/error.h"

namespace quellix {

namespace {

bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool isKnownLetter(char c) {
  switch (c) {
    case 'y': case 'M': case 'L': case 'Q': case 'q': case 'd': case 'E': case 'c': case 'a':
    case 'h': case 'H': case 'k': case 'K': case 'm': case 's': case 'S':
      return true;
    default:
      return false;
  }
}

[[noreturn]] void throwUnreadable(std::string_view pattern, const std::string& why) {
  throw Error("The date pattern \"" + std::string(pattern) + "\" cannot be read: " + why + ".");
}

void appendPadded(std::string& out, long long value, int width) {
  std::string digits = std::to_string(value < 0 ? -value : value);
  if (value < 0) out += '-';
  for (int i = static_cast<int>(digits.size()); i < width; ++i) out += '0';
  out += digits;
}

// A name shortened to its first letter, for the five-letter forms.
std::string_view narrow(std::string_view name) { return name.substr(0, name.empty() ? 0 : 1); }

}  // namespace

NepaliDateFormat::NepaliDateFormat(std::string_view pattern) : pattern_(pattern) {
  std::string literal;
  auto flushLiteral = [&] {
    if (literal.empty()) return;
    fields_.push_back(Field{0, 0, literal});
    literal.clear();
  };
  size_t i = 0;
  while (i < pattern.size()) {
    const char c = pattern[i];
    if (c == '\'') {
      if (i + 1 < pattern.size() && pattern[i + 1] == '\'') {
        literal += '\'';
        i += 2;
        continue;
      }
      size_t j = i + 1;
      bool closed = false;
      while (j < pattern.size()) {
        if (pattern[j] == '\'') {
          if (j + 1 < pattern.size() && pattern[j + 1] == '\'') {
            literal += '\'';
            j += 2;
            continue;
          }
          closed = true;
          break;
        }
        literal += pattern[j++];
      }
      if (!closed) throwUnreadable(pattern, "a quoted text is not closed");
      i = j + 1;
      continue;
    }
    if (isAsciiLetter(c)) {
      if (!isKnownLetter(c)) throwUnreadable(pattern, std::string("the letter ") + c + " is not a date field");
      size_t j = i;
      while (j < pattern.size() && pattern[j] == c) ++j;
      flushLiteral();
      fields_.push_back(Field{c, static_cast<int>(j - i), {}});
      i = j;
      continue;
    }
    literal += c;
    ++i;
  }
  flushLiteral();
}

std::string NepaliDateFormat::format(const NepaliDateTime& date) const {
  std::string out;
  out.reserve(pattern_.size() + 16);
  for (const Field& field : fields_) {
    const int n = field.count;
    switch (field.letter) {
      case 0:
        out += field.text;
        break;
      case 'y':
        if (n == 2) {
          appendPadded(out, date.year % 100, 2);
        } else {
          appendPadded(out, date.year, n);
        }
        break;
      case 'M':
      case 'L':
        if (n <= 2) {
          appendPadded(out, date.month, n);
        } else if (n == 3) {
          out += bsMonthAbbreviation(date.month);
        } else if (n == 4) {
          out += bsMonthName(date.month);
        } else {
          out += narrow(bsMonthName(date.month));
        }
        break;
      case 'Q':
      case 'q': {
        const int quarter = (date.month - 1) / 3 + 1;
        static constexpr const char* kOrdinals[] = {"1st", "2nd", "3rd", "4th"};
        if (n <= 2) {
          appendPadded(out, quarter, n);
        } else if (n == 3) {
          out += "Q" + std::to_string(quarter);
        } else if (quarter >= 1 && quarter <= 4) {
          out += std::string(kOrdinals[quarter - 1]) + " quarter";
        }
        break;
      }
      case 'd':
        appendPadded(out, date.day, n);
        break;
      case 'E':
      case 'c': {
        const int weekday = date.weekday();
        if (n <= 3) {
          out += weekdayAbbreviation(weekday);
        } else if (n == 4) {
          out += weekdayName(weekday);
        } else {
          out += narrow(weekdayName(weekday));
        }
        break;
      }
      case 'a':
        out += date.hour < 12 ? "AM" : "PM";
        break;
      case 'h':
        appendPadded(out, date.hour % 12 == 0 ? 12 : date.hour % 12, n);
        break;
      case 'H':
        appendPadded(out, date.hour, n);
        break;
      case 'k':
        appendPadded(out, date.hour == 0 ? 24 : date.hour, n);
        break;
      case 'K':
        appendPadded(out, date.hour % 12, n);
        break;
      case 'm':
        appendPadded(out, date.minute, n);
        break;
      case 's':
        appendPadded(out, date.second, n);
        break;
      case 'S': {
        // Fractional seconds are truncated to the number of letters, never rounded up.
        std::string digits;
        appendPadded(digits, static_cast<long long>(date.millisecond) * 1000 + date.microsecond, 6);
        if (n <= 6) {
          out += digits.substr(0, static_cast<size_t>(n));
        } else {
          out += digits;
          out.append(static_cast<size_t>(n - 6), '0');
        }
        break;
      }
      default:
        break;
    }
  }
  return out;
}

}  // namespace quellix
