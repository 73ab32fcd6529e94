#include "core/platform/user_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <vector>

#include "core/util/error.h"

namespace quellix {

namespace {

constexpr const char* kProgramFolder = "Quellix Ledger";

std::optional<std::filesystem::path> absolute(const std::optional<std::string>& value) {
  if (!value || value->empty() || (*value)[0] != '/') return std::nullopt;
  return std::filesystem::path(*value);
}

std::optional<std::string> passwordFileHome() {
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr) return std::nullopt;
  if (found->pw_dir == nullptr || found->pw_dir[0] != '/') return std::nullopt;
  return std::string(found->pw_dir);
}

// One value of user-dirs.dirs: XDG_DOCUMENTS_DIR="$HOME/Documents" or an absolute path.
std::optional<std::filesystem::path> documentsFromUserDirs(const std::filesystem::path& file,
                                                           const std::filesystem::path& home) {
  std::ifstream in(file);
  if (!in) return std::nullopt;
  std::optional<std::filesystem::path> result;
  std::string line;
  while (std::getline(in, line)) {
    const std::string prefix = "XDG_DOCUMENTS_DIR=\"";
    if (line.rfind(prefix, 0) != 0) continue;
    const size_t end = line.rfind('"');
    if (end == std::string::npos || end < prefix.size()) continue;
    std::string value;
    for (size_t i = prefix.size(); i < end; ++i) {
      if (line[i] == '\\' && i + 1 < end) ++i;  // shell escapes
      value += line[i];
    }
    if (value.rfind("$HOME", 0) == 0) {
      std::string rest = value.substr(5);
      if (!rest.empty() && rest[0] != '/') continue;
      while (!rest.empty() && rest[0] == '/') rest.erase(0, 1);
      result = rest.empty() ? home : home / rest;
    } else if (!value.empty() && value[0] == '/') {
      result = std::filesystem::path(value);
    }
  }
  return result;
}

}  // namespace

std::optional<std::string> UserFolders::processEnvironment(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

UserFolders UserFolders::fromEnvironment(const Environment& environment) {
  std::optional<std::filesystem::path> home = absolute(environment("HOME"));
  if (!home) {
    if (auto fromPasswd = passwordFileHome()) home = std::filesystem::path(*fromPasswd);
  }
  if (!home) throw Error("Your home folder could not be found.");

  const std::filesystem::path configHome = absolute(environment("XDG_CONFIG_HOME")).value_or(*home / ".config");
  const std::filesystem::path dataHome = absolute(environment("XDG_DATA_HOME")).value_or(*home / ".local/share");
  Paths paths;
  paths.documents = documentsFromUserDirs(configHome / "user-dirs.dirs", *home).value_or(*home / "Documents");
  paths.temp = absolute(environment("TMPDIR")).value_or("/tmp");
  paths.config = configHome / kProgramFolder;
  paths.data = dataHome / kProgramFolder;
  return UserFolders(std::move(paths));
}

UserFolders UserFolders::underRoot(const std::filesystem::path& root) {
  return UserFolders(Paths{root / "documents", root / "tmp", root / "config" / kProgramFolder,
                           root / "data" / kProgramFolder});
}

}  // namespace quellix
