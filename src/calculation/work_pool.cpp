#include "calculation/work_pool.h"

namespace calculation {

WorkPool::WorkPool(int threads) {
    for (int t = 1; t < threads; ++t) threads_.emplace_back([this, t] { work(t); });
}

WorkPool::~WorkPool() {
    wait();
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : threads_) t.join();
}

void WorkPool::start(size_t count, std::function<void(int, size_t)> piece) {
    wait();
    {
        std::lock_guard lock(mutex_);
        piece_ = std::move(piece);
        count_ = count;
        next_.store(0);
        finished_ = 0;
        ++job_;
        busy_ = true;
    }
    if (!threads_.empty()) wake_.notify_all();
}

size_t WorkPool::drain(int thread) {
    size_t done = 0;
    for (size_t i = next_.fetch_add(1); i < count_; i = next_.fetch_add(1)) {
        piece_(thread, i);
        ++done;
    }
    return done;
}

// A job is over when every piece is done and no thread is still taking pieces:
// only then may the next one reset the count.
void WorkPool::wait() {
    if (!busy_) return;
    const size_t done = drain(0);
    std::unique_lock lock(mutex_);
    finished_ += done;
    done_.wait(lock, [this] { return finished_ == count_ && active_ == 0; });
    busy_ = false;
}

void WorkPool::work(int thread) {
    long seen = 0;
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stopping_ || (busy_ && job_ != seen); });
            if (stopping_) return;
            seen = job_;
            ++active_;
        }
        const size_t done = drain(thread);
        std::lock_guard lock(mutex_);
        finished_ += done;
        --active_;
        if (finished_ == count_ && active_ == 0) done_.notify_all();
    }
}

}  // namespace calculation
