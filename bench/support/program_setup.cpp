// The program reads its time zone once and sets how its heap keeps freed memory at the start of
// main; the benchmarks do the same before theirs, so that local date conversions and the reads'
// allocations cost what they cost in the program.
#include "core/util/date_time.h"
#include "core/util/heap.h"

namespace {

[[maybe_unused]] const bool programSetUp = [] {
  quellix::readLocalTimeZoneOnce();
  quellix::keepFreedMemoryForReuse();
  return true;
}();

}  // namespace
