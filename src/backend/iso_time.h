#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quellix::standin {

// Microseconds since the epoch of an ISO-8601 date-time ("2025-01-31T17:05:09.5Z",
// "...+05:45", a space instead of "T"); a text without an offset is read as UTC, as the
// database does for a timestamptz column. None when the text is not such a value.
std::optional<int64_t> parseTimestamp(std::string_view text);
// The database's JSON form of a timestamptz: "2025-01-31T17:05:09.123456+00:00", the
// fraction trimmed of trailing zeros and left out when zero.
std::string formatTimestamp(int64_t micros);
// The authentication service's form: "2025-01-31T17:05:09.123456Z".
std::string formatTimestampZ(int64_t micros);

}  // namespace quellix::standin
