#pragma once

#include <functional>
#include <string_view>

namespace quellix {

// Diagnostic lines for developers. Silent unless enabled (development builds); never
// given tokens, keys, PIN hashes or recovery codes.
class Logger {
 public:
  enum class Level { debug, info, warning, error };
  using Sink = std::function<void(Level, std::string_view)>;

  static void setEnabled(bool enabled);
  static bool enabled();
  // Replaces the standard-error sink; an empty sink restores it.
  static void setSink(Sink sink);

  static void debug(std::string_view message) { write(Level::debug, message); }
  static void info(std::string_view message) { write(Level::info, message); }
  static void warning(std::string_view message) { write(Level::warning, message); }
  static void error(std::string_view message) { write(Level::error, message); }

 private:
  static void write(Level level, std::string_view message);
};

}  // namespace quellix
