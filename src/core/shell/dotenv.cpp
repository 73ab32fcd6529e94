#include "core/shell/dotenv.h"

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <system_error>

#include "core/shell/utf8_text.h"
#include "core/util/error.h"
#include "core/util/logger.h"

namespace quellix {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view trimRight(std::string_view s) {
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

std::string_view trim(std::string_view s) {
  s = trimRight(s);
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  return s;
}

void parseLine(std::string_view line, DotEnv& out) {
  line = trim(line);
  if (line.empty() || line.front() == '#') return;
  if (const size_t comment = line.find(" #"); comment != std::string_view::npos) {
    line = trimRight(line.substr(0, comment));
  }
  const size_t eq = line.find('=');
  if (eq == std::string_view::npos || eq == 0) return;
  const std::string_view key = trim(line.substr(0, eq));
  if (key.empty()) return;
  std::string_view value = trim(line.substr(eq + 1));
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
    value = value.substr(1, value.size() - 2);
  }
  out[std::string(key)] = std::string(value);
}

}  // namespace

DotEnv parseDotenvContent(std::string_view content) {
  DotEnv out;
  // A carriage return before a line feed is part of the break, and trimming drops it; a lone
  // carriage return stays inside its line.
  size_t start = 0;
  while (start <= content.size()) {
    const size_t end = content.find('\n', start);
    const size_t stop = end == std::string_view::npos ? content.size() : end;
    parseLine(content.substr(start, stop - start), out);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return out;
}

std::vector<std::filesystem::path> dotEnvCandidatePaths(const std::filesystem::path& workingDirectory,
                                                        const std::filesystem::path& executableDirectory) {
  std::vector<std::filesystem::path> out;
  std::error_code ec;
  std::filesystem::path dir = std::filesystem::absolute(workingDirectory, ec).lexically_normal();
  if (ec) dir = workingDirectory.lexically_normal();
  // lexically_normal keeps a trailing separator ("/a/b/"), whose parent is "/a/b" itself.
  if (dir.has_relative_path() && dir.filename().empty()) dir = dir.parent_path();
  while (true) {
    out.push_back(dir / ".env");
    const std::filesystem::path parent = dir.parent_path();
    if (parent == dir || parent.empty()) break;
    dir = parent;
  }
  if (!executableDirectory.empty()) out.push_back(executableDirectory / ".env");
  return out;
}

DotEnv readDotEnvFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw Error("The configuration file " + file.string() + " could not be read.");
  std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw Error("The configuration file " + file.string() + " could not be read.");
  if (!isValidUtf8(content)) throw Error("The configuration file " + file.string() + " is not UTF-8 text.");
  // Editors on Windows often start the file with a byte-order mark; it is not part of the first key.
  std::string_view text = content;
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  return parseDotenvContent(text);
}

DotEnv loadDotEnvFromFilesystem(const std::filesystem::path& workingDirectory,
                                const std::filesystem::path& executableDirectory) {
  for (const std::filesystem::path& candidate : dotEnvCandidatePaths(workingDirectory, executableDirectory)) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(candidate, ec)) continue;
    // Anyone else who can write the file could point the program at their own backend.
    struct stat info {};
    if (::stat(candidate.c_str(), &info) != 0 || info.st_uid != ::geteuid() ||
        (info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
      Logger::warning("Skipping " + candidate.string() + ": not owned by this user or writable by others.");
      continue;
    }
    return readDotEnvFile(candidate);
  }
  return {};
}

}  // namespace quellix
