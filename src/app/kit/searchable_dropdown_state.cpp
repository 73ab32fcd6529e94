#include "app/kit/searchable_dropdown_state.h"

namespace quellix::app {

std::vector<std::size_t> SearchableDropdownState::options(std::size_t itemCount, const std::string& typed,
                                                          const Filter& filter) {
  std::vector<std::size_t> result;
  for (std::size_t i = 0; i < itemCount && result.size() < kMaxOptions; ++i) {
    if (typed.empty() || (filter && filter(i, typed))) result.push_back(i);
  }
  return result;
}

bool SearchableDropdownState::setValueFromScreen(std::optional<std::size_t> value, const std::string& label) {
  value_ = value;
  const std::string wanted = value ? label : std::string();
  if (text_ == wanted) return false;
  text_ = wanted;
  return true;
}

bool SearchableDropdownState::textEdited(const std::string& text) {
  text_ = text;
  if (text_.empty() && value_) {
    value_.reset();
    return true;
  }
  return false;
}

void SearchableDropdownState::choose(std::size_t index, const std::string& label) {
  value_ = index;
  text_ = label;
}

}  // namespace quellix::app
