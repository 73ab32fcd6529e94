#include "core/shell/version_compare.h"

#include <optional>
#include <vector>

namespace quellix {
namespace {

// The parts without leading zeros, compared as digit strings so any length compares exactly.
std::optional<std::vector<std::string_view>> parts(std::string_view version) {
  std::vector<std::string_view> out;
  size_t start = 0;
  while (true) {
    const size_t dot = version.find('.', start);
    std::string_view part = version.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    if (part.empty()) return std::nullopt;
    for (char c : part) {
      if (c < '0' || c > '9') return std::nullopt;
    }
    while (part.size() > 1 && part.front() == '0') part.remove_prefix(1);
    out.push_back(part);
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  return out;
}

int compareNumbers(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  return a.compare(b);
}

}  // namespace

bool isVersionGreater(std::string_view candidate, std::string_view current) {
  const auto a = parts(candidate);
  const auto b = parts(current);
  if (!a || !b) return false;
  const size_t common = a->size() < b->size() ? a->size() : b->size();
  for (size_t i = 0; i < common; ++i) {
    const int c = compareNumbers((*a)[i], (*b)[i]);
    if (c != 0) return c > 0;
  }
  return a->size() > b->size();
}

}  // namespace quellix
