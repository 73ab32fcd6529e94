/*
 * Builds the arguments of a route's screen from the query and from the untyped extra object.
 * routeArguments picks a branch by the route's table path, and a route without a branch gets the
 * defaults. The extra is probed with the pointer form of any_cast, which gives null on another
 * type instead of throwing, so an unexpected extra leaves its field unset.
 */
#include "core/navigation/route_arguments.h"

namespace quellix {

namespace {

// any_cast matches the exact type only, so both map types are tried. A missing name and a name
// stored with none give the same result.
std::optional<std::string> mapEntry(const std::any& extra, const std::string& name) {
  if (const auto* map = std::any_cast<RouteExtraMap>(&extra)) {
    const auto found = map->find(name);
    return found == map->end() ? std::nullopt : found->second;
  }
  if (const auto* plain = std::any_cast<std::map<std::string, std::string>>(&extra)) {
    const auto found = plain->find(name);
    return found == plain->end() ? std::nullopt : std::optional<std::string>(found->second);
  }
  return std::nullopt;
}

bool isMap(const std::any& extra) {
  return std::any_cast<RouteExtraMap>(&extra) || std::any_cast<std::map<std::string, std::string>>(&extra);
}

}  // namespace

std::optional<std::string> extraText(const std::any& extra) {
  if (const auto* text = std::any_cast<std::string>(&extra)) return *text;
  // A string literal put into a std::any is held as const char*, which this covers; a null pointer
  // gives none.
  if (const auto* text = std::any_cast<const char*>(&extra); text && *text) return std::string(*text);
  return std::nullopt;
}

RouteArguments routeArguments(const RouteDefinition& route, const Location& location, const std::any& extra) {
  RouteArguments arguments;
  const std::string& path = route.path;
  if (path == "/sign-in" || path == "/confirm-email") {
    arguments.email = location.queryParameter("email");
  } else if (path == "/reset-pin") {
    arguments.token = location.queryParameter("token");
    // A map without "code" leaves the code unset; plain text is tried as the code only when the
    // extra is no map.
    if (isMap(extra)) {
      arguments.code = mapEntry(extra, "code");
      arguments.userId = mapEntry(extra, "userId");
    } else {
      arguments.code = extraText(extra);
    }
  } else if (path == "/inventory/entry") {
    // The default stays only when "type" is absent; "?type=" replaces it with an empty string.
    if (auto type = location.queryParameter("type")) arguments.stockEntryType = *type;
  } else if (path == "/vouchers/add") {
    const auto type = location.queryParameter("type");
    arguments.voucherType = voucherTypeFromJsonName(type ? std::optional<std::string_view>(*type) : std::nullopt);
  } else if (path == "/alerts") {
    arguments.openExpiringTab = location.queryParameter("tab") == std::optional<std::string>("expiring");
  } else if (path == "/inventory/edit") {
    if (const auto* product = std::any_cast<Product>(&extra)) arguments.product = *product;
  } else if (path == "/vendors/history") {
    if (const auto* vendor = std::any_cast<Vendor>(&extra)) arguments.vendor = *vendor;
  }
  return arguments;
}

}  // namespace quellix
