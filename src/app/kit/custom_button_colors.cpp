#include "app/kit/custom_button_colors.h"

namespace quellix::app {

CustomButtonColors CustomButtonColors::resolve(ButtonType type, std::optional<Argb> background,
                                               std::optional<Argb> foreground, bool success,
                                               const ThemeData& theme) {
  const Argb primary = theme.colors.primary;
  // A theme without signal colours leaves them all zero; fall back to the primary colour then.
  const Argb successColour = theme.customColors.success != 0 ? theme.customColors.success : primary;
  const Argb accent = background ? *background : (success ? successColour : primary);
  switch (type) {
    case ButtonType::primary:
      return {accent, foreground.value_or(theme.colors.onPrimary)};
    case ButtonType::secondary:
      // The outline and label share the accent so the button reads as one colour; a foreground is ignored.
      return {accent, accent};
    case ButtonType::text:
      return {kTransparent, foreground.value_or(primary)};
  }
  return {accent, theme.colors.onPrimary};
}

}  // namespace quellix::app
