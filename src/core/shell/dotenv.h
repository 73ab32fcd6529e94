#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace quellix {

// The key=value pairs of one .env file; a key that occurs twice keeps its last value.
using DotEnv = std::map<std::string, std::string>;

// One file's text, line by line: blank lines and "#" lines are skipped, a " #" starts a comment
// (even inside quotes), the first "=" separates key from value, and one pair of matching outer
// quotes is removed. Nothing is unescaped or expanded.
DotEnv parseDotenvContent(std::string_view content);

// Where a .env is looked for, in order: `workingDirectory` and each of its parents up to the
// root, then the executable's folder (left out when empty).
std::vector<std::filesystem::path> dotEnvCandidatePaths(const std::filesystem::path& workingDirectory,
                                                        const std::filesystem::path& executableDirectory);

// The first candidate that is a file, read and parsed; empty when there is none. Later
// candidates are not consulted even when the file lacks a key. Throws quellix::Error when the
// found file cannot be read or is not UTF-8 text.
DotEnv loadDotEnvFromFilesystem(const std::filesystem::path& workingDirectory,
                                const std::filesystem::path& executableDirectory);

// Reads and parses one .env file. Throws quellix::Error when it cannot be read or is not
// UTF-8 text; the message names the file but never repeats its content.
DotEnv readDotEnvFile(const std::filesystem::path& file);

}  // namespace quellix
