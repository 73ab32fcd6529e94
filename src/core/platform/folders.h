#pragma once

#include <filesystem>

namespace quellix {

// Where the program's files go on this machine.
class Folders {
 public:
  virtual ~Folders() = default;
  // The user's documents folder; the database service keeps its own tree below it.
  virtual std::filesystem::path documentsFolder() const = 0;
  // The system's temporary folder.
  virtual std::filesystem::path tempFolder() const = 0;
  // The program's own folder for settings ("Quellix Ledger" in the user's configuration folder).
  virtual std::filesystem::path configFolder() const = 0;
  // The program's own folder for private data ("Quellix Ledger" in the user's data folder).
  virtual std::filesystem::path dataFolder() const = 0;
};

}  // namespace quellix
