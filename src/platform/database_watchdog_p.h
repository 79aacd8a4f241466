#pragma once

#ifndef CUSTO_INSIDE_custo_platform_core
#error \
    "platform/database_watchdog_p.h is private to custo_platform_core: set the waits through platform/database.h (Timeouts), or move the code that needs it into custo_platform_core"
#endif

// Inside the database layer only: the watchdog that ends the wait for a server that
// stopped answering, and the wait each call to the server is timed as.

#include <QByteArray>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/database.h"

#ifdef Q_OS_UNIX
#include <sys/socket.h>
#endif

namespace platform {

// The process's open sockets: descriptor and what it is connected to.
std::map<int, QByteArray> openSockets();

// Ends the wait for a server that stopped answering: when a call to the server is
// still running at its deadline, the connection's sockets are shut, so the driver's
// blocked read returns with the connection lost. Runs on a thread of its own, which
// touches nothing but those sockets.
class Database::Watchdog {
  public:
    Watchdog(std::vector<int> sockets, std::chrono::seconds limit)
        : sockets_(std::move(sockets)), limit_(limit), thread_([this] { run(); }) {}
    ~Watchdog() {
        {
            const std::lock_guard lock(mutex_);
            quit_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

    // Once the sockets are shut the connection stays dead: there is nothing more to
    // time, and the shutting stays known for every later failure on it.
    // Waits may overlap (connections read from several threads): the time runs
    // from the latest wait begun until the last one ends.
    void arm() {
        {
            const std::lock_guard lock(mutex_);
            ++waits_;
            if (fired_) return;
            deadline_ = std::chrono::steady_clock::now() + limit_;
        }
        wake_.notify_all();
    }
    void disarm() {
        {
            const std::lock_guard lock(mutex_);
            if (waits_ > 0) --waits_;
            if (waits_ == 0) deadline_.reset();
        }
        wake_.notify_all();
    }
    // A call was cut off and the connection shut.
    bool fired() const { return fired_; }
    // Another socket of the session (its second connection), shut with the rest.
    void watch(int socket) {
        const std::lock_guard lock(mutex_);
        if (!fired_) sockets_.push_back(socket);
    }

  private:
    void run() {
        std::unique_lock lock(mutex_);
        while (!quit_) {
            if (!deadline_) {
                wake_.wait(lock);
                continue;
            }
            const auto deadline = *deadline_;
            wake_.wait_until(lock, deadline);
            if (quit_ || !deadline_ || *deadline_ != deadline ||
                std::chrono::steady_clock::now() < deadline)
                continue;
            fired_ = true;
            deadline_.reset();
#ifdef Q_OS_UNIX
            for (const int fd : sockets_) ::shutdown(fd, SHUT_RDWR);
#endif
            sockets_.clear();  // the session is over; the numbers may be reused
        }
    }

    std::vector<int> sockets_;
    const std::chrono::seconds limit_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::optional<std::chrono::steady_clock::time_point> deadline_;
    int waits_ = 0;
    bool quit_ = false;
    std::atomic<bool> fired_{false};
    std::thread thread_;  // last: it starts once the rest is ready
};

// One call to the server, timed by the watchdog.
class Database::ServerWait {
  public:
    explicit ServerWait(const Database& db) : watchdog_(db.watchdog_.get()) {
        if (watchdog_) watchdog_->arm();
    }
    ~ServerWait() {
        if (watchdog_) watchdog_->disarm();
    }
    ServerWait(const ServerWait&) = delete;
    ServerWait& operator=(const ServerWait&) = delete;

  private:
    Watchdog* watchdog_;
};

}  // namespace platform
