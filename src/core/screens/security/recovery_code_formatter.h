#pragma once

#include <string>

namespace quellix {

// The input rule of the recovery-code field, given the text before and after one edit: only
// letters, digits and "-" pass; a deletion is kept as typed (the dashes never move under the
// caret); anything else is upper-cased and grouped in fours ("ABCD-2345-EFGH"), at most 14
// characters.
std::string formatRecoveryCodeEdit(const std::string& before, const std::string& after);

}  // namespace quellix
