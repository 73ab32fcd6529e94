#include <string>

#include <gtest/gtest.h>

#include "core/l10n/app_localizations_delegate.h"
#include "core/l10n/app_localizations_key_table.h"
#include "core/l10n/catalogue_files.h"

namespace quellix {
namespace {

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// Every compiled text of every language equals its JSON text byte for byte (English while a file is
// missing), so quotes, backslashes, line breaks and non-Latin scripts survive generation.
TEST(CatalogueTexts, CompiledTextsEqualTheCatalogueFiles) {
  for (const std::string code : {"en", "ne", "hi", "bn", "es"}) {
    SCOPED_TRACE(code);
    const Json json = testing::effectiveCatalogue(code);
    const auto catalogue = lookupAppLocalizations(code);
    const Json& plain = json["plain"];
    ASSERT_EQ(plain.size(), std::size(l10n_test::kPlainKeys));
    for (const auto& key : l10n_test::kPlainKeys) {
      const std::string k(key.key);
      ASSERT_TRUE(plain.contains(k)) << k;
      EXPECT_EQ(((*catalogue).*key.text)(), plain[k].get<std::string>()) << k;
    }
    const Json& messages = json["messages"];
    ASSERT_EQ(messages.size(), std::size(l10n_test::kMessageKeys));
    for (const auto& key : l10n_test::kMessageKeys) {
      const std::string k(key.key);
      ASSERT_TRUE(messages.contains(k)) << k;
      const Json& m = messages[k];
      if (m.contains("one")) {
        EXPECT_EQ(key.call(*catalogue, 1), m["one"].get<std::string>()) << k;
        EXPECT_EQ(key.call(*catalogue, 7), replaceAll(m["other"].get<std::string>(), "{count}", "7")) << k;
      } else {
        // Text arguments are passed as "{name}", so the result reads like the template; counts are 7.
        std::string expected = m["text"].get<std::string>();
        if (k == "nLeft") expected = replaceAll(expected, "{count}", "7");
        if (k == "lineCountCreated") expected = replaceAll(expected, "{lineCount}", "7");
        EXPECT_EQ(key.call(*catalogue, 7), expected) << k;
      }
    }
  }
}

}  // namespace
}  // namespace quellix
