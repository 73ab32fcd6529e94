#include "core/l10n/plural_rule.h"

#include <map>
#include <memory>
#include <mutex>

#include <unicode/locid.h>
#include <unicode/plurrule.h>
#include <unicode/unistr.h>

#include "core/util/error.h"

namespace quellix::l10n {

namespace {

// Building ICU's rules parses locale data, so each language's rules are made once.
const icu::PluralRules& rulesFor(std::string_view localeName) {
  static std::mutex mutex;
  static std::map<std::string, std::unique_ptr<icu::PluralRules>, std::less<>> cache;
  std::lock_guard<std::mutex> lock(mutex);
  auto found = cache.find(localeName);
  if (found != cache.end()) return *found->second;
  const std::string name(localeName);
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::PluralRules> rules(icu::PluralRules::forLocale(icu::Locale(name.c_str()), status));
  if (U_FAILURE(status) || !rules) {
    throw Error("The plural rules of the language \"" + name + "\" could not be loaded.");
  }
  return *cache.emplace(name, std::move(rules)).first->second;
}

}  // namespace

std::string pluralCategory(std::string_view localeName, std::int64_t count) {
  std::string out;
  rulesFor(localeName).select(static_cast<double>(count)).toUTF8String(out);
  return out;
}

bool choosesOneForm(std::string_view localeName, std::int64_t count) {
  return count == 1 || pluralCategory(localeName, count) == "one";
}

}  // namespace quellix::l10n
