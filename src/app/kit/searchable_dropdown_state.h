#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quellix::app {

// The rules of a type-to-filter picker over a list of items known by their index: which options show
// for the typed text, and how the typed text and the chosen value follow each other.
class SearchableDropdownState {
 public:
  static constexpr std::size_t kMaxOptions = 50;

  using Filter = std::function<bool(std::size_t index, const std::string& typed)>;

  // The first options in list order that pass the filter for the text as typed (not trimmed);
  // an empty text passes everything.
  static std::vector<std::size_t> options(std::size_t itemCount, const std::string& typed, const Filter& filter);

  const std::optional<std::size_t>& value() const { return value_; }
  const std::string& text() const { return text_; }

  // The screen supplies a (possibly different) value: the text becomes its label unless it shows it already.
  // Returns whether the text changed.
  bool setValueFromScreen(std::optional<std::size_t> value, const std::string& label);
  // The user edited the text. When the text became empty while a value was chosen, the value is cleared and
  // true is returned: the change is to be reported as none. Typing otherwise keeps the previous value.
  bool textEdited(const std::string& text);
  // An option was chosen: the value and its label.
  void choose(std::size_t index, const std::string& label);

 private:
  std::optional<std::size_t> value_;
  std::string text_;
};

}  // namespace quellix::app
