#pragma once

#include <functional>

#include "platform/database.h"

namespace budgettest {

// The number of the platform::Failure a write throws; 0 when it throws none.
inline int FailureNumberOf(const std::function<void()>& write) {
    try {
        write();
    } catch (const platform::Failure& f) {
        return f.number();
    }
    return 0;
}

}  // namespace budgettest
