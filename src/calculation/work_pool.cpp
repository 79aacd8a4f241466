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
        callerDone_ = 0;
        doneMarks_ = std::make_unique<std::atomic<bool>[]>(count);
        for (size_t i = 0; i < count; ++i) doneMarks_[i].store(false);
        doneCount_.store(0);
        ++job_;
        busy_ = true;
    }
    if (!threads_.empty()) wake_.notify_all();
}

void WorkPool::workPiece(int thread, size_t i) {
    piece_(thread, i);
    doneMarks_[i].store(true);
    doneCount_.fetch_add(1);
    // Seen after the mark: a caller that went to sleep on the mark not set yet
    // had counted itself waiting before it looked, and holds the lock until it sleeps.
    if (waiting_.load() > 0) {
        std::lock_guard lock(mutex_);
        pieceDone_.notify_all();
    }
}

size_t WorkPool::drain(int thread) {
    size_t done = 0;
    for (size_t i = next_.fetch_add(1); i < count_; i = next_.fetch_add(1)) {
        workPiece(thread, i);
        ++done;
    }
    return done;
}

void WorkPool::waitFor(size_t i) {
    if (!busy_ || i >= count_) return;
    while (!doneMarks_[i].load()) {
        const size_t j = next_.fetch_add(1);
        if (j < count_) {
            workPiece(0, j);
            ++callerDone_;
            continue;
        }
        std::unique_lock lock(mutex_);
        waiting_.fetch_add(1);
        pieceDone_.wait(lock, [&] { return doneMarks_[i].load(); });
        waiting_.fetch_sub(1);
        break;
    }
}

// A job is over when every piece is done and no thread is still taking pieces:
// only then may the next one reset the count.
void WorkPool::wait() {
    if (!busy_) return;
    const size_t done = drain(0) + callerDone_;
    callerDone_ = 0;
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
