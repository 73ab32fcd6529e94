/*
 * Checks how the Supabase address and key are gathered from .env files. Text is split into keys
 * and values by fixed line rules, candidate files are listed from the working folder upwards and
 * then beside the executable, and resolve reads the first one it accepts. A packaged copy under
 * assets is consulted when a value is still missing. The fixture builds a small folder tree; a
 * test writes its files there first and then resolves a fresh config.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/shell/dotenv.h"
#include "core/shell/supabase_config.h"
#include "core/shell/utf8_text.h"
#include "core/util/error.h"
#include "support/temp_dir.h"

namespace quellix::testing {
namespace {

namespace fs = std::filesystem;

// expected is compared as a whole, so an extra key fails a case just as a missing one does.
struct ParseCase {
  const char* name;
  std::string content;
  DotEnv expected;
};

TEST(ParseDotenvContent, FollowsTheLineRules) {
  // The comment is cut before quotes are looked at: K="a #b" becomes K="a, whose quote has no
  // partner and stays. Quotes come off afterwards as one matching outer pair, so ""x"" keeps its
  // inner pair.
  const ParseCase cases[] = {
      {"comment cut, blanks trimmed, quotes removed",
       "SUPABASE_URL = \"abc\" # the address",
       {{"SUPABASE_URL", "abc"}}},
      {"hash without a blank before it stays", "K=a#b", {{"K", "a#b"}}},
      {"blank-hash inside quotes cuts and keeps the opening quote", "K=\"a #b\"", {{"K", "\"a"}}},
      {"line starting with = is skipped", "  =x\nK=1", {{"K", "1"}}},
      {"key and = alone give an empty value", "K=", {{"K", ""}}},
      {"only the first = separates", "K=a=b==", {{"K", "a=b=="}}},
      {"two single quotes give an empty value", "K=''", {{"K", ""}}},
      {"a lone double quote stays", "K=\"", {{"K", "\""}}},
      {"mismatched quotes stay", "K=\"abc'", {{"K", "\"abc'"}}},
      {"one pair only is removed", "K=\"\"x\"\"", {{"K", "\"x\""}}},
      {"comment and empty lines skipped", "# A=1\n\n   \n  #B=2\nC=3", {{"C", "3"}}},
      {"no = skips the line", "JUSTTEXT\nK=v", {{"K", "v"}}},
      {"later line wins", "K=1\nK=2", {{"K", "2"}}},
      {"blanks around key and value", "\t K \t=\t v \t", {{"K", "v"}}},
      {"Windows line ends", "A=1\r\nB=2\r\n", {{"A", "1"}, {"B", "2"}}},
      {"lone carriage return is not a break", "A=1\rB=2", {{"A", "1\rB=2"}}},
      {"nothing is unescaped or expanded", "K=a\\nb ${HOME}", {{"K", "a\\nb ${HOME}"}}},
      {"comment right after = leaves an empty value", "K= #note", {{"K", ""}}},
      {"empty content", "", {}},
  };
  for (const ParseCase& c : cases) {
    EXPECT_EQ(parseDotenvContent(c.content), c.expected) << c.name;
  }
}

TEST(Utf8Text, RecognisesWellFormedText) {
  EXPECT_TRUE(isValidUtf8("plain"));
  // Two three-byte code points followed by a four-byte one, so the longer sequences are covered as
  // well as plain ASCII.
  EXPECT_TRUE(isValidUtf8("ने\xF0\x9F\x98\x80"));
  EXPECT_FALSE(isValidUtf8("\xFF"));
  EXPECT_FALSE(isValidUtf8("\xC0\xAF"));          // overlong "/"
  EXPECT_FALSE(isValidUtf8("\xED\xA0\x80"));      // surrogate
  EXPECT_FALSE(isValidUtf8("\xE0\xA4"));          // cut short
  EXPECT_FALSE(isValidUtf8("\xF4\x90\x80\x80"));  // above U+10FFFF
}

TEST(DotEnvCandidatePaths, WalksUpToTheRootThenTheExecutableFolder) {
  // The path is normalised before the walk, so b is not tried as a folder and the trailing slash
  // adds no step of its own.
  EXPECT_EQ(dotEnvCandidatePaths("/a/b/../c/", "/opt/app"),
            (std::vector<fs::path>{"/a/c/.env", "/a/.env", "/.env", "/opt/app/.env"}));
  // The root has no parent to go on to, and an empty executable folder adds no candidate.
  EXPECT_EQ(dotEnvCandidatePaths("/", ""), (std::vector<fs::path>{"/.env"}));
}

// Uses project/sub as the working folder and bin as the executable's. Neither lies above the
// other, so a walk up from project/sub does not meet the files in bin.
class SupabaseConfigTest : public ::testing::Test {
 protected:
  SupabaseConfigTest() {
    fs::create_directories(work_);
    fs::create_directories(exe_ / "assets");
  }
  // Binary mode keeps the bytes as given, which the tests on the byte order mark and broken UTF-8
  // rely on. An existing file is replaced, and the stream closes on return, so the content is on
  // disk before resolve reads it.
  static void write(const fs::path& file, const std::string& content) {
    std::ofstream out(file, std::ios::binary);
    out << content;
  }
  // A .env in a folder above the test's own (the temporary folder, the root) would be found
  // first; tests that expect none up there step aside then.
  bool dotEnvAboveTheTestFolder() const {
    // Starting at the parent leaves out whatever the test itself has written, and the empty
    // executable folder keeps the list to the walk alone.
    for (const fs::path& candidate : dotEnvCandidatePaths(dir_.path().parent_path(), "")) {
      if (fs::exists(candidate)) return true;
    }
    return false;
  }
  // Builds a new config on each call, so no value from an earlier resolve carries over after a
  // test rewrites its files.
  SupabaseConfig resolved() {
    SupabaseConfig config;
    config.resolve(DotEnvLocations::forExecutable(work_, exe_));
    return config;
  }

  // Declared before work_ and exe_, which are built from it: members are initialised in this
  // order.
  TempDir dir_;
  fs::path work_ = dir_ / "project/sub";
  fs::path exe_ = dir_ / "bin";
};

TEST_F(SupabaseConfigTest, OnlyTheFirstFileOnDiskIsRead) {
  // The working folder has no file of its own, so the walk finds this one a step further up.
  write(dir_ / "project/.env", "SUPABASE_URL=https://parent.example\n");
  write(exe_ / ".env", "SUPABASE_URL=https://exe.example\nSUPABASE_ANON_KEY=exe-key\n");
  SupabaseConfig config = resolved();
  EXPECT_EQ(config.url(), "https://parent.example");
  EXPECT_EQ(config.anonKey(), "");  // the file beside the executable is not consulted
  EXPECT_FALSE(config.isComplete());
  try {
    config.requireComplete();
    FAIL();
  } catch (const Error& e) {
    // rfind from position 0 is a prefix test, so the message may go on after this sentence.
    EXPECT_EQ(std::string(e.what()).rfind("Missing SUPABASE_URL or SUPABASE_ANON_KEY.", 0), 0u);
  }
}

// A file someone else could have written is passed over for the next one.
TEST_F(SupabaseConfigTest, AFileWritableByOthersIsSkipped) {
  write(work_ / ".env", "SUPABASE_URL=https://planted.example\nSUPABASE_ANON_KEY=planted\n");
  // Both files hold both keys, so the values show which of the two was read.
  write(dir_ / "project/.env", "SUPABASE_URL=https://own.example\nSUPABASE_ANON_KEY=own\n");
  for (const fs::perms writable : {fs::perms::group_write, fs::perms::others_write}) {
    // This sets the whole mode, so the bit from the previous round is gone and each permission is
    // tested alone.
    fs::permissions(work_ / ".env", fs::perms::owner_read | fs::perms::owner_write | writable);
    const SupabaseConfig config = resolved();
    EXPECT_EQ(config.url(), "https://own.example");
    EXPECT_EQ(config.anonKey(), "own");
  }
  // With the extra bit removed the nearer file counts again, which shows that the skip came from
  // its permissions and not its content.
  fs::permissions(work_ / ".env", fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(resolved().url(), "https://planted.example");
}

TEST_F(SupabaseConfigTest, BesideTheExecutableWhenNoFolderAboveHasOne) {
  if (dotEnvAboveTheTestFolder()) GTEST_SKIP() << "a .env above the temporary folder";
  write(exe_ / ".env", "SUPABASE_URL= https://exe.example \nSUPABASE_ANON_KEY='exe-key'\n");
  SupabaseConfig config = resolved();
  EXPECT_EQ(config.url(), "https://exe.example");
  EXPECT_EQ(config.anonKey(), "exe-key");
  EXPECT_NO_THROW(config.requireComplete());
}

TEST_F(SupabaseConfigTest, PackagedCopyReplacesEachKeyItHasWhenOneIsMissing) {
  write(work_ / ".env", "SUPABASE_URL=https://disk.example\n");
  write(exe_ / "assets/.env", "SUPABASE_URL=https://packaged.example\nSUPABASE_ANON_KEY=packaged-key\n");
  // The missing key is what brings in the packaged copy, but once read it also replaces the
  // address that the disk had supplied.
  SupabaseConfig both = resolved();
  EXPECT_EQ(both.url(), "https://packaged.example");
  EXPECT_EQ(both.anonKey(), "packaged-key");

  // Now the packaged copy has no address, so the one from disk stays.
  write(exe_ / "assets/.env", "SUPABASE_ANON_KEY=packaged-key\n");
  SupabaseConfig keyOnly = resolved();
  EXPECT_EQ(keyOnly.url(), "https://disk.example");
  EXPECT_EQ(keyOnly.anonKey(), "packaged-key");

  // Complete on disk: the packaged copy is not read.
  write(work_ / ".env", "SUPABASE_URL=https://disk.example\nSUPABASE_ANON_KEY=disk-key\n");
  write(exe_ / "assets/.env", "SUPABASE_URL=https://packaged.example\nSUPABASE_ANON_KEY=packaged-key\n");
  EXPECT_EQ(resolved().anonKey(), "disk-key");
}

TEST_F(SupabaseConfigTest, AnUnreadablePackagedCopyLeavesTheValues) {
  write(work_ / ".env", "SUPABASE_URL=https://disk.example\n");
  // FF and FE cannot occur in UTF-8. Here that is passed over without an exception, unlike the
  // same fault in a file on disk.
  write(exe_ / "assets/.env", "SUPABASE_ANON_KEY=\xFF\xFE\n");
  SupabaseConfig config = resolved();
  EXPECT_EQ(config.url(), "https://disk.example");
  EXPECT_EQ(config.anonKey(), "");
}

TEST_F(SupabaseConfigTest, AFileOnDiskThatIsNotUtf8FailsWithoutTryingFurther) {
  // C3 opens a two-byte character, and 28 cannot continue it.
  write(work_ / ".env", "SUPABASE_URL=https://x\xC3\x28\n");
  write(exe_ / "assets/.env", "SUPABASE_URL=https://packaged.example\nSUPABASE_ANON_KEY=packaged-key\n");
  SupabaseConfig config;
  try {
    // Called directly and not through resolved(), because config has to be inspected after the
    // throw.
    config.resolve(DotEnvLocations::forExecutable(work_, exe_));
    FAIL();
  } catch (const Error& e) {
    const std::string message = e.what();
    EXPECT_NE(message.find("is not UTF-8 text"), std::string::npos);
    EXPECT_EQ(message.find("https://x"), std::string::npos);  // the content is never repeated
  }
  EXPECT_EQ(config.url(), "");
}

TEST_F(SupabaseConfigTest, ALeadingByteOrderMarkIsNotPartOfTheFirstKey) {
  // If the three mark bytes stayed, the first key would no longer equal SUPABASE_URL and the
  // address would be lost.
  write(work_ / ".env", "\xEF\xBB\xBFSUPABASE_URL=https://disk.example\r\nSUPABASE_ANON_KEY=k\r\n");
  SupabaseConfig config = resolved();
  EXPECT_EQ(config.url(), "https://disk.example");
  EXPECT_EQ(config.anonKey(), "k");
}

TEST_F(SupabaseConfigTest, NothingFoundLeavesBothEmpty) {
  if (dotEnvAboveTheTestFolder()) GTEST_SKIP() << "a .env above the temporary folder";
  // Finding nothing is no error for resolve; it is requireComplete that throws on an incomplete
  // config.
  SupabaseConfig config = resolved();
  EXPECT_EQ(config.url(), "");
  EXPECT_EQ(config.anonKey(), "");
}

}  // namespace
}  // namespace quellix::testing
