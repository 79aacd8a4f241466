// Runs a function on a thread of its own allowed on fewer processors, as `taskset`
// allows a program, and hands back what it returned: the rest of the test keeps
// every processor it had.
#pragma once

#include <sched.h>

#include <thread>
#include <utility>
#include <vector>

namespace testsupport {

// The processors the calling thread may run on, in ascending order.
inline std::vector<int> allowedProcessors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    std::vector<int> cpus;
    if (sched_getaffinity(0, sizeof set, &set) != 0) return cpus;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &set)) cpus.push_back(cpu);
    return cpus;
}

// `f()` on a thread allowed only on the first `count` processors of this one's.
// False in `pinned` when the affinity could not be set.
template <typename F>
auto onProcessors(int count, F f, bool* pinned = nullptr) {
    decltype(f()) result{};
    std::thread thread([&] {
        const std::vector<int> cpus = allowedProcessors();
        cpu_set_t set;
        CPU_ZERO(&set);
        for (int i = 0; i < count && i < static_cast<int>(cpus.size()); ++i)
            CPU_SET(cpus[static_cast<size_t>(i)], &set);
        const bool ok = sched_setaffinity(0, sizeof set, &set) == 0;
        if (pinned) *pinned = ok;
        result = f();
    });
    thread.join();
    return result;
}

}  // namespace testsupport
