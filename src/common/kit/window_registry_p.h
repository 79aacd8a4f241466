#pragma once

#include <vector>

#include "common/kit/window_registry.h"

namespace common {

// The registrations themselves, which the registry's routines read and write (and the
// kit's test hooks withdraw one from, test_hooks.cpp).
std::vector<RegisteredWindow>& Registrations();

}  // namespace common
