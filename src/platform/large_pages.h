#pragma once

namespace platform {

// Backs the heap the program grows first with large pages, in this process: room of
// address space taken once from the system and advised as large pages, blocks of up
// to 32 MB taken from it, and kept rather than handed back. A query that builds tens
// of thousands of lines then meets its fresh memory in 2 MB steps instead of 4 KB
// ones. Called first thing in main; a hint the system may ignore.
void useLargeHeapPages();

}  // namespace platform
