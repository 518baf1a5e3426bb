#pragma once
// What one document may hold, checked before the work or the allocation that would exceed it: by files as they
// are loaded and by the commands that make many objects at once.
#include <cstdint>

namespace host::doc {

// UIDs of a document (nextUID of a file); the loader allocates a slot per UID up to the highest one used.
inline constexpr std::uint32_t kMaxDocumentUIDs = 1u << 24;
// Cells of one table (rows x columns). A cell costs about 1.6 KB (its thread, text and runs; measured by
// bench/many_objects.sh), so a million cells take some 1.6 GB and 2000 x 2000 would take over 6 GB.
inline constexpr std::int64_t kMaxTableCells = 1'000'000;
// Pages of one spread added at once: a spread of 100,000 pages is made in about a second (measured by
// bench/many_objects.sh); 2147483647 would run out of memory long before it ended.
inline constexpr std::int32_t kMaxSpreadPages = 100'000;
// Bytes of a document file.
inline constexpr std::uint64_t kMaxDocumentFileBytes = 512ull << 20;

}  // namespace host::doc
