#pragma once

#include <filesystem>
#include <string>

#include "app/theme/launch_at_startup.h"
#include "core/platform/file_system.h"
#include "core/platform/folders.h"

namespace quellix::app {

// Start at login on a Linux desktop: a ".desktop" entry in the user's XDG autostart folder
// (~/.config/autostart), written atomically when switched on and removed when switched off.
class XdgAutostart final : public LaunchAtStartup {
 public:
  // `autostartFolder` is usually autostartFolderFor(XDG_CONFIG_HOME or ~/.config).
  XdgAutostart(FileSystem& files, std::filesystem::path autostartFolder);

  static std::filesystem::path autostartFolderFor(const std::filesystem::path& configHome);
  // The autostart folder beside the program's own configuration folder.
  static std::filesystem::path defaultFolder(const Folders& folders);
  // The file name of a program's entry: its name in lower case, every run of other characters
  // than letters and digits made one "-", then ".desktop" ("Quellix Ledger" ->
  // "quellix-ledger.desktop").
  static std::string entryFileName(const std::string& appName);
  // The entry's text. Throws quellix::Error for a name or path that holds a line break or
  // another control character, which would add lines of its own to the entry.
  static std::string entryText(const std::string& appName, const std::string& appPath);
  // The Exec value that starts `appPath` (quoted and escaped), for entries of other kinds.
  static std::string execValue(const std::string& appPath);

  // Throws quellix::Error for an empty name or path, or one entryText refuses.
  void setup(const std::string& appName, const std::string& appPath) override;
  // Whether the entry exists and is not switched off inside ("Hidden=true" or
  // "X-GNOME-Autostart-enabled=false", as desktop settings tools leave it).
  bool isEnabled() override;
  // Throws quellix::Error before setup.
  void enable() override;
  void disable() override;

  std::filesystem::path entryPath() const;

 private:
  void requireSetup() const;

  FileSystem& files_;
  std::filesystem::path folder_;
  std::string appName_;
  std::string appPath_;
};

}  // namespace quellix::app
