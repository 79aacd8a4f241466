// A fixed set of threads that share out numbered pieces of work. The caller
// starts a job of `count` pieces and may go on with something else; waiting, it
// works on the pieces left. Each piece is handed to exactly one thread, with the
// number of that thread (0 for the caller), so that a piece may use buffers of its
// thread's own; what a piece makes is kept by its number, so the result does not
// depend on which thread did it or when.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace calculation {

class WorkPool {
  public:
    // `threads` counts the caller: 1 starts none and works every piece on wait().
    explicit WorkPool(int threads);
    ~WorkPool();
    WorkPool(const WorkPool&) = delete;
    WorkPool& operator=(const WorkPool&) = delete;

    int threads() const { return static_cast<int>(threads_.size()) + 1; }

    // Starts `piece(thread, i)` for every i below `count`; a job started before
    // is waited for first. A piece must not throw.
    void start(size_t count, std::function<void(int, size_t)> piece);
    // Works on the pieces left, then returns once every piece of the job is done.
    void wait();
    // Returns once piece `i` of the job is done (at once when no job is started),
    // working on pieces left meanwhile: what the piece made may then be used
    // while the rest of the job goes on.
    void waitFor(size_t i);
    // Whether every piece of the job is done (wait() then returns at once).
    bool allDone() const { return !busy_ || doneCount_.load() == count_; }

  private:
    void work(int thread);
    // Takes pieces until none is left; how many it did.
    size_t drain(int thread);
    // Works piece i and notes it done.
    void workPiece(int thread, size_t i);

    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    std::function<void(int, size_t)> piece_;
    size_t count_ = 0;
    std::atomic<size_t> next_{0};
    size_t finished_ = 0;    // pieces done, under mutex_
    size_t callerDone_ = 0;  // pieces the caller did in waitFor(), not in finished_ yet
    // Each piece's done mark, how many are done, and whether the caller waits
    // for one (the threads then tell it of every piece they finish).
    std::unique_ptr<std::atomic<bool>[]> doneMarks_;
    std::atomic<size_t> doneCount_{0};
    std::atomic<int> waiting_{0};
    std::condition_variable pieceDone_;
    int active_ = 0;     // threads taking pieces of the job, under mutex_
    long job_ = 0;       // raised for every job started
    bool busy_ = false;  // a job is started and not waited for
    bool stopping_ = false;
};

}  // namespace calculation
