#pragma once

#include <QString>
#include <string_view>

namespace quellix::app {

// A catalogue text (UTF-8) as Qt shows it.
inline QString catalogueText(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace quellix::app
