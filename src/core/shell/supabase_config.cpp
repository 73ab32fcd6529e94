/*
 * Finds the Supabase URL and anon key in .env files and keeps them for the whole process.
 * DotEnvLocations says where to look; resolve searches the file system first, turns to the
 * packaged copy when either value is still empty, and then stores both. requireComplete turns an
 * incomplete result into an error, so resolve has to come before it.
 */
#include "core/shell/supabase_config.h"

#include <string_view>
#include <system_error>

#include "core/shell/dotenv.h"
#include "core/util/error.h"

namespace quellix {
namespace {

std::string trimmed(std::string_view s) {
  const char* blanks = " \t\n\r\v\f";
  const size_t first = s.find_first_not_of(blanks);
  // Text made only of blanks becomes empty, so a key set to spaces counts as missing.
  if (first == std::string_view::npos) return {};
  const size_t last = s.find_last_not_of(blanks);
  return std::string(s.substr(first, last - first + 1));
}

}  // namespace

const char* const SupabaseConfig::kUrlKey = "SUPABASE_URL";
const char* const SupabaseConfig::kAnonKeyKey = "SUPABASE_ANON_KEY";

DotEnvLocations DotEnvLocations::forExecutable(std::filesystem::path workingDirectory,
                                               std::filesystem::path executableDirectory) {
  DotEnvLocations out;
  out.workingDirectory = std::move(workingDirectory);
  out.executableDirectory = std::move(executableDirectory);
  // With no executable directory the packaged path stays empty and resolve skips that step.
  // Joining anyway would give a relative path that depends on the working directory.
  if (!out.executableDirectory.empty()) out.packagedFile = out.executableDirectory / "assets" / ".env";
  return out;
}

DotEnvLocations DotEnvLocations::ofThisProcess() {
  // The error_code overloads report failure without throwing, so a failed lookup ends in a
  // substitute path.
  std::error_code ec;
  std::filesystem::path cwd = std::filesystem::current_path(ec);
  if (ec) cwd = ".";
  // On Linux this link names the running binary. The call sets ec anew, so the test below concerns
  // this lookup and not the one for the working directory.
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return forExecutable(cwd, ec ? std::filesystem::path() : exe.parent_path());
}

SupabaseConfig& SupabaseConfig::instance() {
  static SupabaseConfig config;
  return config;
}

void SupabaseConfig::resolve(const DotEnvLocations& locations) {
  const DotEnv found = loadDotEnvFromFilesystem(locations.workingDirectory, locations.executableDirectory);
  // An absent key and a blank value both come back empty, so the test below treats them alike.
  auto valueOf = [](const DotEnv& env, const char* key) {
    auto it = env.find(key);
    return it == env.end() ? std::string() : trimmed(it->second);
  };
  std::string url = valueOf(found, kUrlKey);
  std::string anonKey = valueOf(found, kAnonKeyKey);

  // One missing value is enough to consult the packaged copy; when both were found it is not read
  // at all.
  if ((url.empty() || anonKey.empty()) && !locations.packagedFile.empty()) {
    DotEnv packaged;
    std::error_code ec;
    if (std::filesystem::is_regular_file(locations.packagedFile, ec)) {
      try {
        packaged = readDotEnvFile(locations.packagedFile);
      } catch (const Error&) {
        // An unreadable packaged copy counts as no copy.
      }
    }
    // The packaged copy wins for each key it has, even over a value already found.
    if (packaged.count(kUrlKey) != 0) url = valueOf(packaged, kUrlKey);
    // If only the URL was found and the packaged copy has both keys, both values come from that
    // copy, so URL and key stay a matching pair.
    if (packaged.count(kAnonKeyKey) != 0) anonKey = valueOf(packaged, kAnonKeyKey);
  }
  // Stored only at the end, so an exception from the search above leaves the earlier values in
  // place.
  url_ = std::move(url);
  anonKey_ = std::move(anonKey);
}

void SupabaseConfig::requireComplete() const {
  if (!isComplete()) throw Error(missingSupabaseConfigMessage());
}

std::string missingSupabaseConfigMessage() {
  return "Missing SUPABASE_URL or SUPABASE_ANON_KEY. Add a .env file with both keys at the project root "
         "(copy env.template); it is packaged with the program's assets as assets/.env. On the desktop a .env "
         "next to the executable also works.";
}

}  // namespace quellix
