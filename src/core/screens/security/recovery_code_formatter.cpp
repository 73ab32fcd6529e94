/*
 * Filters the text of a recovery-code field after an edit and regroups it unless the edit made it
 * shorter.
 */
#include "core/screens/security/recovery_code_formatter.h"

#include <cctype>

namespace quellix {

namespace {

constexpr size_t kRecoveryFieldMaxLength = 14;

bool isRecoveryFieldChar(unsigned char c) { return std::isalnum(c) != 0 || c == '-'; }

}  // namespace

std::string formatRecoveryCodeEdit(const std::string& before, const std::string& after) {
  std::string allowed;
  for (char c : after) {
    const auto u = static_cast<unsigned char>(c);
    // Bytes from 0x80 up are dropped before isalnum, whose answer for them depends on the locale.
    if (u < 0x80 && isRecoveryFieldChar(u)) allowed += c;
  }
  std::string result;
  if (allowed.size() < before.size()) {
    result = allowed;
  } else {
    std::string symbols;
    for (char c : allowed) {
      if (c != '-') symbols += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    for (size_t i = 0; i < symbols.size(); ++i) {
      result += symbols[i];
      // No dash follows the last symbol: "abcd" gives "ABCD" and "abcde" gives "ABCD-E".
      if ((i == 3 || i == 7) && i + 1 < symbols.size()) result += '-';
    }
  }
  // Twelve symbols and two dashes fill the 14 characters, so a thirteenth symbol is cut off.
  if (result.size() > kRecoveryFieldMaxLength) result.resize(kRecoveryFieldMaxLength);
  return result;
}

}  // namespace quellix
