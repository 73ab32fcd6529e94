#pragma once

#include <string>

#include "app/theme/text_theme.h"

namespace quellix::app {

inline constexpr const char* kDevanagariFamily = "NotoSansDevanagari";
inline constexpr const char* kBengaliFamily = "NotoSansBengali";

// The text styles for a UI language: Nepali and Hindi in the Devanagari face, Bangla in the
// Bengali face, both at least medium weight so the thinner strokes of those scripts stay legible;
// every other language gets `base` back unchanged.
TextTheme buildLocaleTextTheme(const std::string& languageCode, const TextTheme& base);

// A weight below medium (none reads as regular) becomes medium; medium and heavier stay.
int atLeastMedium(std::optional<int> weight);

}  // namespace quellix::app
