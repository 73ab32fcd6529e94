#pragma once

namespace quellix {

// Makes the process keep the memory it frees for its next reads, instead of giving it back to the
// system at once. By default the C library hands every block over 128 KiB out as a fresh mapping
// and shrinks the heap whenever 128 KiB lie free at its top; the statements, lists and searches
// answer with vectors of that size on every read, and each read then paid a page fault for every
// 4 KiB it touched (a trial balance of 700 ledgers: 69 faults, more time than its query). Blocks
// up to 8 MiB now come from the heap, which is shrunk once 64 MiB lie free at its top. Call at
// the start of main, before any thread runs; without the GNU C library it does nothing.
void keepFreedMemoryForReuse();

}  // namespace quellix
