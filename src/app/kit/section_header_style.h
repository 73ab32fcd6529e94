#pragma once

#include <optional>
#include <string>

#include "app/theme/theme_data.h"

namespace quellix::app {

// The look of a section heading, chosen from its flags.
struct SectionHeaderStyle {
  Argb colour = 0;
  TextStyle text;
  bool bold = false;           // otherwise semibold
  bool capitals = false;       // the title shown in upper case
  double letterSpacing = 0;
  int marginLeft = 0, marginTop = 0, marginBottom = 0;

  static SectionHeaderStyle resolve(const ThemeData& theme, std::optional<Argb> colour, bool hasIcon, bool compact);
};

}  // namespace quellix::app
