/*
 * Turns address text into a Location and builds address text back from a path and query pairs.
 * parseLocation peels the text from the outside in: it drops the fragment, takes the scheme, then
 * the authority, and splits what is left at the first "?" into path and query. The path goes
 * through canonicalPath and each query piece through decodeQueryComponent; both rely on escapeAt,
 * and a broken escape in either fails the whole parse. Splitting comes before decoding, so an
 * escaped delimiter stays data. encodeQueryComponent and locationText go the other way.
 */
#include "core/navigation/location.h"

#include <cctype>

namespace quellix {

namespace {

bool isUnreserved(unsigned char c) { return std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~'; }

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The byte of the escape at `at` ("%XX"), or none when it is broken.
std::optional<unsigned char> escapeAt(const std::string& text, size_t at) {
  // Both digits must lie inside the text: "%41" has size 3, so 0 + 2 passes and gives 4 * 16 + 1 =
  // 65, while "%4" has size 2 and is broken.
  if (at + 2 >= text.size()) return std::nullopt;
  const int high = hexValue(text[at + 1]);
  const int low = hexValue(text[at + 2]);
  if (high < 0 || low < 0) return std::nullopt;
  return static_cast<unsigned char>(high * 16 + low);
}

// Gives equal paths one spelling. Escapes that must stay are rewritten with upper-case digits, so
// "/a%2fb" becomes "/a%2Fb"; the slash is not decoded because it would then read as a separator.
std::optional<std::string> canonicalPath(const std::string& raw) {
  static const char* const kHex = "0123456789ABCDEF";
  std::string path;
  for (size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] != '%') {
      path += raw[i];
      continue;
    }
    const auto byte = escapeAt(raw, i);
    if (!byte) return std::nullopt;
    if (isUnreserved(*byte)) {
      path += static_cast<char>(*byte);
    } else {
      path += '%';
      path += kHex[*byte >> 4];
      path += kHex[*byte & 0x0F];
    }
    // Skips the two digits; the loop's own step passes the "%".
    i += 2;
  }
  if (path.empty()) return std::string("/");
  // Runs after decoding. "/pos/" becomes "/pos", while "/" is too short to lose its slash and
  // "/pos//" is kept because its last segment is empty.
  if (path.size() > 1 && path.back() == '/' && path[path.size() - 2] != '/') path.pop_back();
  return path;
}

std::optional<std::string> decodeQueryComponent(const std::string& raw) {
  std::string out;
  for (size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] == '+') {
      out += ' ';
    } else if (raw[i] == '%') {
      const auto byte = escapeAt(raw, i);
      if (!byte) return std::nullopt;
      out += static_cast<char>(*byte);
      i += 2;
    } else {
      out += raw[i];
    }
  }
  return out;
}

// Index of the colon that ends a leading scheme, or npos. A scheme starts with a letter, and the
// first character not allowed in one ends the search, so the colon in "/pos?x=a:b" is not taken
// for a scheme's.
size_t schemeEnd(const std::string& text) {
  if (text.empty() || !std::isalpha(static_cast<unsigned char>(text[0]))) return std::string::npos;
  for (size_t i = 1; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == ':') return i;
    if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return std::string::npos;
  }
  return std::string::npos;
}

}  // namespace

std::optional<std::string> Location::queryParameter(const std::string& name) const {
  std::optional<std::string> found;
  for (const auto& [key, value] : query) {
    // No early exit: a later pair overwrites an earlier one, which makes the last value win.
    if (key == name) found = value;
  }
  return found;
}

std::optional<Location> parseLocation(const std::string& text) {
  // Checks the raw text, fragment included, before anything is cut off. Bytes from 0x80 up pass,
  // so UTF-8 text is accepted.
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) return std::nullopt;
  }
  Location location;
  location.text = text;
  std::string rest = text.substr(0, text.find('#'));

  if (const size_t colon = schemeEnd(rest); colon != std::string::npos) {
    location.scheme = rest.substr(0, colon);
    rest = rest.substr(colon + 1);
  }
  if (rest.rfind("//", 0) == 0) {
    const size_t end = rest.find_first_of("/?", 2);
    // For "//host/a?b=1" the end is 6, so the authority is the 4 characters from index 2, "host",
    // and the rest is "/a?b=1". An authority that is present but empty is still set, so isInApp()
    // is false for it.
    location.authority = rest.substr(2, end == std::string::npos ? std::string::npos : end - 2);
    rest = end == std::string::npos ? std::string() : rest.substr(end);
  }

  const size_t question = rest.find('?');
  const auto path = canonicalPath(rest.substr(0, question));
  if (!path) return std::nullopt;
  location.path = *path;

  if (question != std::string::npos) {
    const std::string query = rest.substr(question + 1);
    size_t start = 0;
    // The bound includes query.size() so that an empty last piece is visited and skipped; the last
    // round sets start to size + 1, which ends the loop.
    while (start <= query.size()) {
      size_t end = query.find('&', start);
      if (end == std::string::npos) end = query.size();
      const std::string piece = query.substr(start, end - start);
      if (!piece.empty()) {
        // Only the first "=" splits: "a=b%3Dc=d" gives the name "a" and the value "b=c=d". A piece
        // without "=" is a name with an empty value.
        const size_t equals = piece.find('=');
        const auto name = decodeQueryComponent(piece.substr(0, equals));
        const auto value = decodeQueryComponent(equals == std::string::npos ? std::string() : piece.substr(equals + 1));
        if (!name || !value) return std::nullopt;
        location.query.emplace_back(*name, *value);
      }
      start = end + 1;
    }
  }
  return location;
}

// Works byte by byte and writes a space as %20 and a plus sign as %2B, so decodeQueryComponent
// gives back the same text.
std::string encodeQueryComponent(const std::string& value) {
  static const char* const kHex = "0123456789ABCDEF";
  std::string out;
  for (const char c : value) {
    const auto byte = static_cast<unsigned char>(c);
    if (isUnreserved(byte)) {
      out += c;
    } else {
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 0x0F];
    }
  }
  return out;
}

// The path is copied as it stands, so it must already carry its escapes; only names and values are
// encoded here. An empty query adds no "?".
std::string locationText(const std::string& path, const std::vector<std::pair<std::string, std::string>>& query) {
  std::string text = path;
  char separator = '?';
  for (const auto& [name, value] : query) {
    text += separator;
    text += encodeQueryComponent(name);
    text += '=';
    text += encodeQueryComponent(value);
    separator = '&';
  }
  return text;
}

}  // namespace quellix
