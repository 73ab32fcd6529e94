#pragma once

#include <filesystem>
#include <string>

namespace quellix {
class FileSystem;
}

namespace quellix::app {

// Makes the desktop hand links of the program's URL scheme to this program: a hidden
// application entry in the user's applications folder (~/.local/share/applications) that
// declares the scheme's handler MIME type and starts the program with the link.
class UrlSchemeRegistration {
 public:
  static constexpr const char* kEntryFileName = "quellix-ledger-url-handler.desktop";

  // The entry's text; throws quellix::Error for a path that holds a control character.
  static std::string entryText(const std::string& appPath, const std::string& scheme);

  // Writes the entry when it is missing or names another path, then asks the desktop (xdg-mime,
  // when installed) to make it the scheme's default handler. True when it wrote the entry.
  // Failures are logged and leave the program running without the link handler.
  static bool ensureRegistered(FileSystem& files, const std::filesystem::path& applicationsFolder,
                               const std::string& appPath, const std::string& scheme);

  // $XDG_DATA_HOME/applications, else ~/.local/share/applications.
  static std::filesystem::path defaultApplicationsFolder();
};

}  // namespace quellix::app
