#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quellix::l10n {

// The CLDR plural category ("zero", "one", "two", "few", "many" or "other") of a whole count in the
// language of `localeName`, from ICU's rules.
std::string pluralCategory(std::string_view localeName, std::int64_t count);

// Whether a message with a singular and a plural text shows the singular: always for exactly 1, and for
// every other count in the language's "one" category (Hindi and Bengali put 0 there). The remaining
// categories all take the plural text.
bool choosesOneForm(std::string_view localeName, std::int64_t count);

}  // namespace quellix::l10n
