#pragma once

#include <cstddef>
#include <cstdint>

namespace quellix {

// Bounds that keep a hostile or broken workbook from exhausting memory or time. A file that
// exceeds one fails with a sentence naming the limit. The defaults leave room for a catalogue
// of well over 50,000 products.
struct XlsxReadLimits {
  // The packed file.
  uint64_t maxFileBytes = 50ull << 20;
  // Entries in the zip directory.
  uint64_t maxEntries = 10'000;
  // One unpacked part, both as declared and as actually inflated. The parsed form of an XML
  // part takes up to about fifteen times its size, so this also bounds memory; 64 MB holds a
  // sheet of some 100,000 rows of 17 columns.
  uint64_t maxEntryBytes = 64ull << 20;
  // Unpacked to packed size of one part. Ordinary sheets stay far below; a zip bomb far above.
  uint64_t maxCompressionRatio = 100;
  // Parts smaller than this may have any ratio: they cannot do harm.
  uint64_t ratioCheckFromBytes = 1ull << 20;
  // Cell places the result holds (row count plus the width of every row, gaps included); also
  // the most shared texts a workbook may have.
  uint64_t maxCells = 2'000'000;
  // Text the result holds, summed over cells: a shared text repeated in many cells counts
  // each time.
  uint64_t maxTextBytes = 200ull << 20;
};

}  // namespace quellix
