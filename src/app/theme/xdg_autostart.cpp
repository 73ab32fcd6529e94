#include "app/theme/xdg_autostart.h"

#include <cctype>
#include <sstream>

#include "core/util/error.h"

namespace quellix::app {

namespace {

bool hasControlCharacter(const std::string& text) {
  for (unsigned char c : text) {
    if (c < 0x20 || c == 0x7F) return true;
  }
  return false;
}

// A string value of a desktop entry: only the backslash needs its escape here, control
// characters having been refused.
std::string escapeValue(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\\') out += '\\';
    out += c;
  }
  return out;
}

// One argument of the Exec key, always quoted so that spaces and reserved characters in the
// path stay part of it; inside quotes ", `, $ and \ take a backslash, and % is doubled because
// Exec gives it a meaning of its own.
std::string quoteExecArgument(const std::string& argument) {
  std::string out = "\"";
  for (char c : argument) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') out += '\\';
    if (c == '%') out += '%';
    out += c;
  }
  out += '"';
  return out;
}

std::string trim(const std::string& text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
  while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
  return text.substr(begin, end - begin);
}

}  // namespace

XdgAutostart::XdgAutostart(FileSystem& files, std::filesystem::path autostartFolder)
    : files_(files), folder_(std::move(autostartFolder)) {}

std::filesystem::path XdgAutostart::autostartFolderFor(const std::filesystem::path& configHome) {
  return configHome / "autostart";
}

std::filesystem::path XdgAutostart::defaultFolder(const Folders& folders) {
  return autostartFolderFor(folders.configFolder().parent_path());
}

std::string XdgAutostart::entryFileName(const std::string& appName) {
  std::string name;
  bool pendingDash = false;
  for (unsigned char c : appName) {
    if (std::isalnum(c) && c < 0x80) {
      if (pendingDash && !name.empty()) name += '-';
      pendingDash = false;
      name += static_cast<char>(std::tolower(c));
    } else {
      pendingDash = true;
    }
  }
  if (name.empty()) name = "app";
  return name + ".desktop";
}

std::string XdgAutostart::entryText(const std::string& appName, const std::string& appPath) {
  if (hasControlCharacter(appName) || hasControlCharacter(appPath)) {
    throw Error("The program's name or path cannot be registered to start at login.");
  }
  std::string text;
  text += "[Desktop Entry]\n";
  text += "Type=Application\n";
  text += "Version=1.0\n";
  text += "Name=" + escapeValue(appName) + "\n";
  text += "Exec=" + execValue(appPath) + "\n";
  text += "Terminal=false\n";
  text += "X-GNOME-Autostart-enabled=true\n";
  return text;
}

std::string XdgAutostart::execValue(const std::string& appPath) {
  return escapeValue(quoteExecArgument(appPath));
}

void XdgAutostart::setup(const std::string& appName, const std::string& appPath) {
  if (appName.empty() || appPath.empty()) {
    throw Error("The program's name and path are needed to start it at login.");
  }
  entryText(appName, appPath);  // refuses what could not be written later
  appName_ = appName;
  appPath_ = appPath;
}

void XdgAutostart::requireSetup() const {
  if (appName_.empty()) throw Error("Start at login is used before the program registered its name and path.");
}

std::filesystem::path XdgAutostart::entryPath() const {
  requireSetup();
  return folder_ / entryFileName(appName_);
}

bool XdgAutostart::isEnabled() {
  const auto text = files_.readFileIfExists(entryPath());
  if (!text) return false;
  std::istringstream lines(*text);
  std::string line;
  bool inMainGroup = false;
  while (std::getline(lines, line)) {
    line = trim(line);
    if (line.empty() || line[0] == '#') continue;
    if (line[0] == '[') {
      inMainGroup = line == "[Desktop Entry]";
      continue;
    }
    if (!inMainGroup) continue;
    const auto equals = line.find('=');
    if (equals == std::string::npos) continue;
    const std::string key = trim(line.substr(0, equals));
    const std::string value = trim(line.substr(equals + 1));
    if (key == "Hidden" && value == "true") return false;
    if (key == "X-GNOME-Autostart-enabled" && value == "false") return false;
  }
  return true;
}

void XdgAutostart::enable() {
  const auto path = entryPath();
  files_.createFolders(folder_);
  files_.writeFileAtomically(path, entryText(appName_, appPath_), 0644);
}

void XdgAutostart::disable() { files_.removeFile(entryPath()); }

}  // namespace quellix::app
