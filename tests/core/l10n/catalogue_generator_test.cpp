#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "core/l10n/catalogue_files.h"
#include "support/temp_dir.h"

namespace quellix {
namespace {

namespace fs = std::filesystem;

struct GeneratorRun {
  int exitCode = -1;
  std::string errors;
};

void writeFile(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// Runs the generator on the catalogue folder of `dir`, writing into dir/out and dir/test_out.
GeneratorRun runGenerator(const testing::TempDir& dir) {
  auto quoted = [](const fs::path& p) { return "'" + p.string() + "'"; };
  const std::string command = quoted(QUELLIX_L10N_GENERATOR) + " " + quoted(dir / "catalogue") + " " +
                              quoted(dir / "out") + " " + quoted(dir / "test_out") + " 2> " +
                              quoted(dir / "errors.txt");
  const int status = std::system(command.c_str());
  GeneratorRun run;
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.errors = testing::readTextFile(dir / "errors.txt");
  return run;
}

Json english() { return *testing::catalogueFile("en"); }

Json nepaliCopyOfEnglish() {
  Json ne = english();
  ne["locale"] = "ne";
  return ne;
}

TEST(CatalogueGenerator, RefusesALanguageThatDiffersFromEnglishNamingFileAndKey) {
  struct Case {
    const char* what;
    std::function<void(Json&)> change;
    std::string expected;
  };
  const Case cases[] = {
      {"missing key", [](Json& ne) { ne["plain"].erase("cancel"); },
       "ne.json: key \"cancel\": is missing from \"plain\""},
      {"extra key", [](Json& ne) { ne["plain"]["cancelAll"] = "x"; },
       "ne.json: key \"cancelAll\": in \"plain\" is not a key of en.json"},
      {"extra message",
       [](Json& ne) {
         ne["messages"]["hello"] = {{"args", Json::array()}, {"text", "x"}};
       },
       "ne.json: key \"hello\": in \"messages\" is not a key of en.json"},
      {"keys swapped",
       [](Json& ne) {
         Json plain = Json::object();
         plain["cash"] = ne["plain"]["cash"];
         for (auto it = ne["plain"].begin(); it != ne["plain"].end(); ++it) {
           if (it.key() != "cash") plain[it.key()] = it.value();
         }
         ne["plain"] = plain;
       },
       "ne.json: key \"cash\": is out of order in \"plain\": en.json has \"cancel\" at position 1"},
      {"other arguments", [](Json& ne) { ne["messages"]["payingTo"]["args"] = {"name"}; },
       "ne.json: key \"payingTo\": \"args\" differ from en.json's"},
      {"placeholder dropped", [](Json& ne) { ne["messages"]["payingTo"]["text"] = "Paying to"; },
       "ne.json: key \"payingTo\": \"text\" uses the placeholders {} but en.json uses {partyName}"},
      {"placeholder unknown", [](Json& ne) { ne["messages"]["payingTo"]["text"] = "{partyName} {party}"; },
       "ne.json: key \"payingTo\": \"text\" uses the unknown placeholder {party}"},
      {"brace never closed", [](Json& ne) { ne["messages"]["payingTo"]["text"] = "Paying to {partyName"; },
       "ne.json: key \"payingTo\": \"text\" has a \"{\" that is never closed"},
      {"stray closing brace", [](Json& ne) { ne["messages"]["payingTo"]["text"] = "{partyName} :}"; },
       "ne.json: key \"payingTo\": \"text\" has a \"}\" that closes no placeholder"},
      {"plural without its forms",
       [](Json& ne) {
         ne["messages"]["pinAttemptsRemainingBeforeLockout"] = {{"args", {"count"}}, {"text", "{count}"}};
       },
       "ne.json: key \"pinAttemptsRemainingBeforeLockout\": must have \"one\" and \"other\" like en.json"},
      {"count in the singular",
       [](Json& ne) { ne["messages"]["pinAttemptsRemainingBeforeLockout"]["one"] = "{count} attempt"; },
       "ne.json: key \"pinAttemptsRemainingBeforeLockout\": \"one\" uses the placeholders {count} but en.json "
       "uses {}"},
      {"not a text", [](Json& ne) { ne["plain"]["cancel"] = 3; }, "ne.json: key \"cancel\": must be a text"},
      {"wrong locale", [](Json& ne) { ne["locale"] = "en"; }, "ne.json: \"locale\" must be \"ne\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TempDir dir;
    writeFile(dir / "catalogue/en.json", english().dump(2));
    Json ne = nepaliCopyOfEnglish();
    c.change(ne);
    writeFile(dir / "catalogue/ne.json", ne.dump(2));
    const GeneratorRun run = runGenerator(dir);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.errors.find(c.expected), std::string::npos) << run.errors;
    EXPECT_FALSE(fs::exists(dir / "out/core/l10n/app_localizations_ne.cpp"));
  }
}

TEST(CatalogueGenerator, RefusesFilesTheJsonLibraryWouldReadLeniently) {
  struct Case {
    const char* what;
    std::string text;
    std::string expected;
  };
  std::string duplicated = nepaliCopyOfEnglish().dump(2);
  const std::string line = "\"cancel\": \"Cancel\",";
  duplicated.replace(duplicated.find(line), line.size(), line + "\n    \"cancel\": \"Abort\",");
  const Case cases[] = {
      {"duplicate key", duplicated, "ne.json: key \"cancel\": appears twice in the same object"},
      {"broken JSON", "{\"locale\": \"ne\",", "ne.json: is not valid JSON"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TempDir dir;
    writeFile(dir / "catalogue/en.json", english().dump(2));
    writeFile(dir / "catalogue/ne.json", c.text);
    const GeneratorRun run = runGenerator(dir);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.errors.find(c.expected), std::string::npos) << run.errors;
  }
}

TEST(CatalogueGenerator, RefusesEnglishKeysThatCannotBeMemberNames) {
  struct Case {
    const char* key;
    std::string expected;
  };
  const Case cases[] = {
      {"cancel-all", "en.json: key \"cancel-all\": cannot be a member name"},
      {"_hidden", "en.json: key \"_hidden\": cannot be a member name"},
      {"localeName", "en.json: key \"localeName\": clashes with a member the catalogue class has of its own"},
      {"delete_", "en.json: key \"delete_\": gives the member name \"delete_\" that another key has"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    testing::TempDir dir;
    Json en = english();
    en["plain"][c.key] = "x";
    writeFile(dir / "catalogue/en.json", en.dump(2));
    const GeneratorRun run = runGenerator(dir);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.errors.find(c.expected), std::string::npos) << run.errors;
  }
  {
    // The plural text asks localeName() for the language, so no argument may take that name.
    testing::TempDir dir;
    Json en = english();
    en["messages"]["payingTo"] = {{"args", {"localeName"}}, {"text", "Paying to: {localeName}"}};
    writeFile(dir / "catalogue/en.json", en.dump(2));
    const GeneratorRun run = runGenerator(dir);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.errors.find("en.json: key \"payingTo\": has the argument \"localeName\""), std::string::npos)
        << run.errors;
  }
}

TEST(CatalogueGenerator, BuildsMissingLanguagesFromEnglishAndEscapesLiterals) {
  testing::TempDir dir;
  Json en = english();
  en["plain"]["cancel"] =
      "Say \"hi\"\\now\n\tthen\x01"
      "7 — नमस्ते";
  writeFile(dir / "catalogue/en.json", en.dump(2));
  const GeneratorRun run = runGenerator(dir);
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  for (const char* name : {"Nepali", "Hindi", "Bengali", "Spanish"}) {
    EXPECT_NE(run.errors.find(std::string("warning: message catalogue: ")), std::string::npos);
    EXPECT_NE(run.errors.find(std::string(name) + " is built with the English texts"), std::string::npos) << name;
  }
  const std::string cancel = "::cancel() const { return \"Say \\\"hi\\\"\\\\now\\n\\tthen\\0017 — नमस्ते\"; }";
  for (const char* code : {"en", "ne", "es"}) {
    SCOPED_TRACE(code);
    const std::string source =
        testing::readTextFile(dir / ("out/core/l10n/app_localizations_" + std::string(code) + ".cpp"));
    EXPECT_NE(source.find(cancel), std::string::npos);
  }
  // A keyword key becomes a member with a trailing underscore.
  const std::string header = testing::readTextFile(dir / "out/core/l10n/app_localizations.h");
  EXPECT_NE(header.find("virtual std::string_view delete_() const = 0;"), std::string::npos);
  EXPECT_TRUE(fs::exists(dir / "test_out/core/l10n/app_localizations_key_table.h"));
}

}  // namespace
}  // namespace quellix
