#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace quellix {

// The key of one page of the product list. Equal keys share one cached page.
struct ProductListParams {
  int64_t page = 1;
  int64_t pageSize = 30;
  std::optional<std::string> search;  // none for an empty search

  friend bool operator==(const ProductListParams&, const ProductListParams&) = default;
  friend auto operator<=>(const ProductListParams&, const ProductListParams&) = default;
};

}  // namespace quellix

template <>
struct std::hash<quellix::ProductListParams> {
  size_t operator()(const quellix::ProductListParams& p) const noexcept {
    size_t h = std::hash<int64_t>()(p.page);
    h = h * 31 + std::hash<int64_t>()(p.pageSize);
    return h * 31 + (p.search ? std::hash<std::string>()(*p.search) : 0);
  }
};
