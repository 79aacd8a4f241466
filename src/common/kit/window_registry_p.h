#pragma once

#ifndef CUSTO_INSIDE_custo_common
#error \
    "common/kit/window_registry_p.h is private to custo_common: use common/kit/window_registry.h, or move the code that needs it into custo_common"
#endif

#include <vector>

#include "common/kit/window_registry.h"

namespace common {

// The registrations themselves, which the registry's routines read and write (and the
// kit's test hooks withdraw one from, test_hooks.cpp).
std::vector<RegisteredWindow>& Registrations();

}  // namespace common
