#include "core/inventory/party_list_providers.h"

namespace quellix::party_lists {

std::optional<std::string> searchArgument(const std::string& text) {
  constexpr const char* kBlank = " \t\n\r\f\v";
  const size_t first = text.find_first_not_of(kBlank);
  if (first == std::string::npos) return std::nullopt;
  const size_t last = text.find_last_not_of(kBlank);
  return text.substr(first, last - first + 1);
}

}  // namespace quellix::party_lists
