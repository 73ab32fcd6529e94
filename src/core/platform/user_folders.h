#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "core/platform/folders.h"

namespace quellix {

// The folders of the desktop user, or of a test root. Paths are reported, not created.
class UserFolders final : public Folders {
 public:
  // Reads one environment variable; none when unset.
  using Environment = std::function<std::optional<std::string>(const std::string& name)>;

  struct Paths {
    std::filesystem::path documents, temp, config, data;
  };

  explicit UserFolders(Paths paths) : paths_(std::move(paths)) {}

  // The XDG folders: documents from "user-dirs.dirs" (else $HOME/Documents), temporary from
  // TMPDIR (else /tmp), configuration and data below XDG_CONFIG_HOME and XDG_DATA_HOME (else
  // ~/.config and ~/.local/share). Relative XDG values are ignored, as the XDG rules say.
  // Throws quellix::Error when no home folder can be found.
  static UserFolders fromEnvironment(const Environment& environment = processEnvironment);
  // Every folder below `root`: documents, tmp, config/Quellix Ledger, data/Quellix Ledger.
  static UserFolders underRoot(const std::filesystem::path& root);

  static std::optional<std::string> processEnvironment(const std::string& name);

  std::filesystem::path documentsFolder() const override { return paths_.documents; }
  std::filesystem::path tempFolder() const override { return paths_.temp; }
  std::filesystem::path configFolder() const override { return paths_.config; }
  std::filesystem::path dataFolder() const override { return paths_.data; }

 private:
  Paths paths_;
};

}  // namespace quellix
