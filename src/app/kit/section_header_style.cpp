#include "app/kit/section_header_style.h"

namespace quellix::app {

SectionHeaderStyle SectionHeaderStyle::resolve(const ThemeData& theme, std::optional<Argb> colour, bool hasIcon,
                                               bool compact) {
  SectionHeaderStyle s;
  s.colour = colour ? *colour : (compact ? theme.colors.secondary : theme.colors.primary);
  if (compact) {
    s.text = theme.textTheme.titleSmall;
    s.marginBottom = 8;
  } else if (!hasIcon) {
    s.text = theme.textTheme.labelMedium;
    s.bold = true;
    s.capitals = true;
    s.letterSpacing = 1.2;
    s.marginLeft = 8;
    s.marginTop = 16;
    s.marginBottom = 8;
  } else {
    s.text = theme.textTheme.titleMedium;
    s.bold = true;
    s.marginTop = 8;
    s.marginBottom = 16;
  }
  return s;
}

}  // namespace quellix::app
