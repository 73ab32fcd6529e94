#include "core/util/case_fold.h"

#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include <vector>

namespace quellix {

std::string foldCase(std::string_view text) {
  bool ascii = true;
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) {
      ascii = false;
      break;
    }
  }
  if (ascii) {
    std::string out(text);
    for (char& c : out)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
  }
  UErrorCode status = U_ZERO_ERROR;
  int32_t utf16Length = 0;
  u_strFromUTF8(nullptr, 0, &utf16Length, text.data(), static_cast<int32_t>(text.size()), &status);
  if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) return std::string(text);
  std::vector<UChar> utf16(static_cast<size_t>(utf16Length) + 1);
  status = U_ZERO_ERROR;
  u_strFromUTF8(utf16.data(), static_cast<int32_t>(utf16.size()), nullptr, text.data(),
                static_cast<int32_t>(text.size()), &status);
  if (U_FAILURE(status)) return std::string(text);
  // Full folding can grow a string (ß -> ss), at most threefold.
  std::vector<UChar> folded(static_cast<size_t>(utf16Length) * 3 + 1);
  const int32_t foldedLength = u_strFoldCase(folded.data(), static_cast<int32_t>(folded.size()), utf16.data(),
                                             utf16Length, U_FOLD_CASE_DEFAULT, &status);
  if (U_FAILURE(status)) return std::string(text);
  int32_t utf8Length = 0;
  status = U_ZERO_ERROR;
  u_strToUTF8(nullptr, 0, &utf8Length, folded.data(), foldedLength, &status);
  if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) return std::string(text);
  std::string out(static_cast<size_t>(utf8Length), '\0');
  status = U_ZERO_ERROR;
  u_strToUTF8(out.data(), utf8Length, nullptr, folded.data(), foldedLength, &status);
  if (U_FAILURE(status) && status != U_STRING_NOT_TERMINATED_WARNING) return std::string(text);
  return out;
}

namespace {

bool isAscii(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool containsIgnoringCase(std::string_view haystack, std::string_view needle) {
  // Plain ASCII on both sides (most product names and SKUs) is searched in place: a search
  // box runs this over a whole catalogue on every key, and folding copies would dominate.
  if (isAscii(haystack) && isAscii(needle)) {
    if (needle.size() > haystack.size()) return false;
    for (size_t at = 0; at + needle.size() <= haystack.size(); ++at) {
      size_t i = 0;
      while (i < needle.size() && lowerAscii(haystack[at + i]) == lowerAscii(needle[i])) ++i;
      if (i == needle.size()) return true;
    }
    return false;
  }
  return foldCase(haystack).find(foldCase(needle)) != std::string::npos;
}

}  // namespace quellix
