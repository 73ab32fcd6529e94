// The program reads its time zone once at start (readLocalTimeZoneOnce in main); the benchmarks
// do the same before theirs, so that local date conversions cost what they cost in the program.
#include "core/util/date_time.h"

namespace {

[[maybe_unused]] const bool zoneRead = [] {
  quellix::readLocalTimeZoneOnce();
  return true;
}();

}  // namespace
