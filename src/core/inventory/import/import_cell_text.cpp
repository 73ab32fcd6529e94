#include "core/inventory/import/import_cell_text.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace quellix {

namespace {

bool isAsciiSpace(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The length of the white-space character (UTF-8) starting at `at`, else 0.
size_t spaceAt(std::string_view s, size_t at) {
  const auto b = [&](size_t i) { return at + i < s.size() ? static_cast<unsigned char>(s[at + i]) : 0u; };
  if (isAsciiSpace(b(0))) return 1;
  if (b(0) == 0xC2 && (b(1) == 0x85 || b(1) == 0xA0)) return 2;  // NEL, no-break space
  if (b(0) == 0xE1 && b(1) == 0x9A && b(2) == 0x80) return 3;    // ogham space
  if (b(0) == 0xE2 && b(1) == 0x80 &&
      ((b(2) >= 0x80 && b(2) <= 0x8A) ||                 // en quad .. hair space
       b(2) == 0xA8 || b(2) == 0xA9 || b(2) == 0xAF)) {  // line/paragraph sep, narrow nbsp
    return 3;
  }
  if (b(0) == 0xE2 && b(1) == 0x81 && b(2) == 0x9F) return 3;  // medium mathematical space
  if (b(0) == 0xE3 && b(1) == 0x80 && b(2) == 0x80) return 3;  // ideographic space
  if (b(0) == 0xEF && b(1) == 0xBB && b(2) == 0xBF) return 3;  // byte-order mark
  return 0;
}

// The length of the white-space character ending just before `end`, else 0.
size_t spaceBefore(std::string_view s, size_t end) {
  for (size_t width = 1; width <= 3 && width <= end; ++width) {
    if (spaceAt(s, end - width) == width) return width;
  }
  return 0;
}

std::string withoutCommas(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c != ',') out += c;
  }
  return out;
}

}  // namespace

std::string trimImportText(std::string_view text) {
  size_t begin = 0;
  while (begin < text.size()) {
    const size_t width = spaceAt(text, begin);
    if (width == 0) break;
    begin += width;
  }
  size_t end = text.size();
  while (end > begin) {
    const size_t width = spaceBefore(text, end);
    if (width == 0) break;
    end -= width;
  }
  return std::string(text.substr(begin, end - begin));
}

std::string importHeaderText(std::string_view text) {
  std::string out = trimImportText(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

std::optional<double> readImportNumber(std::string_view text) {
  const std::string digits = withoutCommas(trimImportText(text));
  std::string_view rest = digits;
  // from_chars takes a minus sign but not a plus.
  if (rest.size() > 1 && rest[0] == '+' && rest[1] != '-' && rest[1] != '+') rest.remove_prefix(1);
  if (rest.empty()) return std::nullopt;
  double value = 0;
  const auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), value, std::chars_format::general);
  if (ec != std::errc() || end != rest.data() + rest.size()) return std::nullopt;
  // Infinity and NaN would reach prices and stock values and spoil every total built on them.
  if (!std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<int64_t> readImportWholeNumber(std::string_view text) {
  const std::string digits = withoutCommas(trimImportText(text));
  std::string_view rest = digits;
  if (rest.size() > 1 && rest[0] == '+' && rest[1] != '-' && rest[1] != '+') rest.remove_prefix(1);
  if (rest.empty()) return std::nullopt;
  int64_t value = 0;
  const auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), value, 10);
  if (ec != std::errc() || end != rest.data() + rest.size()) return std::nullopt;
  return value;
}

}  // namespace quellix
