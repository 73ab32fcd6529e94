#pragma once

#include <any>
#include <map>
#include <optional>
#include <string>

#include "core/model/enums.h"
#include "core/model/product.h"
#include "core/model/vendor.h"
#include "core/navigation/location.h"
#include "core/navigation/route_definition.h"

namespace quellix {

// What the reset-PIN route accepts as a map in the extra object: "code" and "userId".
using RouteExtraMap = std::map<std::string, std::optional<std::string>>;

// The page arguments a location and its extra object give the screen of a route; fields a route
// does not use keep their defaults.
struct RouteArguments {
  std::optional<std::string> email;  // "/sign-in", "/confirm-email"
  std::optional<std::string> token;  // "/reset-pin"
  std::optional<std::string> code;
  std::optional<std::string> userId;
  std::string stockEntryType = "opening_stock";    // "/inventory/entry"
  VoucherType voucherType = VoucherType::receipt;  // "/vouchers/add"
  bool openExpiringTab = false;                    // "/alerts"
  std::optional<Product> product;                  // "/inventory/edit"
  std::optional<Vendor> vendor;                    // "/vendors/history"
};

RouteArguments routeArguments(const RouteDefinition& route, const Location& location, const std::any& extra);

// The text an extra object carries when it is one (std::string or a C string), else none.
std::optional<std::string> extraText(const std::any& extra);

}  // namespace quellix
