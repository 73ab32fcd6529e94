#pragma once

namespace quellix {

// What a tap on a product row does.
enum class ProductTileMode {
  edit,    // opens the product form for the product
  detail,  // opens the product's detail dialog over the list
};

}  // namespace quellix
