#pragma once

#include <cstddef>
#include <memory_resource>
#include <vector>

namespace calculation {

// Memory handed out in large blocks and given back all at once, for many records
// kept until the same moment: no allocation of its own per record, and on Linux
// blocks the system may map with large pages (fewer faults and address look-ups
// for tables of hundreds of megabytes).
class BulkMemory final : public std::pmr::memory_resource {
  public:
    BulkMemory() = default;
    ~BulkMemory() override { release(); }
    BulkMemory(const BulkMemory&) = delete;
    BulkMemory& operator=(const BulkMemory&) = delete;
    // Gives every block back: nothing handed out may be used any more.
    void release();
    // The bytes of the blocks taken so far.
    size_t reserved() const { return reserved_; }

  private:
    void* do_allocate(size_t bytes, size_t alignment) override;
    void do_deallocate(void*, size_t, size_t) override {}
    bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override {
        return this == &other;
    }
    struct Block {
        void* base;
        size_t size;
    };
    std::vector<Block> blocks_;
    char* next_ = nullptr;
    char* end_ = nullptr;
    size_t reserved_ = 0;
};

}  // namespace calculation
