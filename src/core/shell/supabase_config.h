#pragma once

#include <filesystem>
#include <string>

namespace quellix {

// The places SupabaseConfig reads from. Tests give folders of their own.
struct DotEnvLocations {
  std::filesystem::path workingDirectory;
  // The folder holding the running program; empty when unknown.
  std::filesystem::path executableDirectory;
  // The copy shipped with the program: `assets/.env` in the program's folder, which is where
  // the install step puts the project's assets.
  std::filesystem::path packagedFile;

  // The process's working directory and the folder of /proc/self/exe.
  static DotEnvLocations ofThisProcess();
  // The same for a program living in `executableDirectory`.
  static DotEnvLocations forExecutable(std::filesystem::path workingDirectory,
                                       std::filesystem::path executableDirectory);
};

// The backend's address and public key, read from a .env file. Start-up resolves the
// process-wide instance once; tests make their own objects.
class SupabaseConfig {
 public:
  static SupabaseConfig& instance();

  const std::string& url() const { return url_; }
  const std::string& anonKey() const { return anonKey_; }

  // Reads the first .env on disk; when either value is still empty, each key present in the
  // packaged copy replaces the value read so far. A missing file, key or packaged copy leaves
  // values empty; a found file that cannot be read or is not UTF-8 throws quellix::Error and
  // leaves the values as they were. The process environment is never consulted.
  void resolve(const DotEnvLocations& locations);
  void resolve() { resolve(DotEnvLocations::ofThisProcess()); }

  bool isComplete() const { return !url_.empty() && !anonKey_.empty(); }
  // Throws quellix::Error with the developer's instructions when either value is empty.
  void requireComplete() const;

  static const char* const kUrlKey;
  static const char* const kAnonKeyKey;

 private:
  std::string url_;
  std::string anonKey_;
};

// What start-up reports when the backend is not configured.
std::string missingSupabaseConfigMessage();

}  // namespace quellix
