#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quellix {

// A place in the application as the router sees it: a path and its query parameters, plus the
// text it was given as. Links from outside (the command line, the URL scheme, a notification)
// arrive as text, so everything the rules look at comes out of one canonical parse.
struct Location {
  std::string text;  // as given, for the not-found page and the URL-scheme check
  std::string scheme;
  std::optional<std::string> authority;
  std::string path = "/";
  // Decoded name/value pairs in their order; a repeated name keeps every pair.
  std::vector<std::pair<std::string, std::string>> query;

  // The last value given for `name`, none when absent.
  std::optional<std::string> queryParameter(const std::string& name) const;
  bool hasQueryParameter(const std::string& name) const { return queryParameter(name).has_value(); }
  // An address of this program (no scheme, no host), which is all the route table serves.
  bool isInApp() const { return scheme.empty() && !authority; }
};

// Parses `text`. The path keeps its percent escapes except those of unreserved characters, which
// are decoded, so "/settings/%66inancial" and "/settings/financial" are the same place to the
// route table and to the redirect alike; an empty path becomes "/" and one trailing "/" after a
// segment is dropped. Query names and values are decoded ("+" is a space). The fragment is
// ignored. Returns none for text that is not a well-formed address (a broken percent escape,
// control characters).
std::optional<Location> parseLocation(const std::string& text);

// "/path?name=value&…" with the names and values encoded.
std::string locationText(const std::string& path, const std::vector<std::pair<std::string, std::string>>& query = {});

// Encodes a query name or value: unreserved characters stay, everything else is %XX.
std::string encodeQueryComponent(const std::string& value);

}  // namespace quellix
