/*
 * Serves allocations by moving a pointer forward through the newest block and takes a new block
 * when the request no longer fits. The unused tail of the old block is then left until release,
 * which alone gives memory back and resets the pointers, so the next request starts afresh.
 */
#include "calculation/bulk_memory.h"

#include <algorithm>
#include <cstdint>
#include <new>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace calculation {

// Blocks of 64 MB (or the size asked for), aligned to the 2 MB of a large page.
void* BulkMemory::do_allocate(size_t bytes, size_t alignment) {
    // Rounds up to the next multiple of the alignment, which must be a power of two: 0x1003 at 8
    // becomes 0x1008.
    auto aligned = [&](char* p) {
        const auto at = reinterpret_cast<std::uintptr_t>(p);
        return reinterpret_cast<char*>((at + alignment - 1) & ~(std::uintptr_t(alignment) - 1));
    };
    if (!next_ || aligned(next_) + bytes > end_) {
        constexpr size_t Page = size_t(2) << 20;
        // Adding a page before rounding down leaves room for the bytes and the alignment: 100 MB
        // at 16 gives 102 MB.
        const size_t size =
            std::max<size_t>(size_t(64) << 20, (bytes + alignment + Page) & ~(Page - 1));
#ifdef __linux__
        // The extra page lets start move up to a 2 MB boundary with size bytes still behind it;
        // munmap later needs the unmoved base and the full length.
        void* base = ::mmap(nullptr, size + Page, PROT_READ | PROT_WRITE,
                            MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (base == MAP_FAILED) throw std::bad_alloc();
        blocks_.push_back({base, size + Page});
        char* start = reinterpret_cast<char*>((reinterpret_cast<std::uintptr_t>(base) + Page - 1) &
                                              ~(std::uintptr_t(Page) - 1));
        ::madvise(start, size, MADV_HUGEPAGE);  // a hint: without it, ordinary pages
#else
        void* base = ::operator new(size);
        blocks_.push_back({base, size});
        char* start = static_cast<char*>(base);
#endif
        reserved_ += size;
        next_ = start;
        end_ = start + size;
    }
    char* p = aligned(next_);
    next_ = p + bytes;
    return p;
}

void BulkMemory::release() {
    for (const Block& b : blocks_) {
#ifdef __linux__
        ::munmap(b.base, b.size);
#else
        ::operator delete(b.base);
#endif
    }
    blocks_.clear();
    next_ = end_ = nullptr;
    reserved_ = 0;
}

}  // namespace calculation
