#pragma once

#include <functional>

namespace platform {

// Calls `handler` from the event loop when the process is asked to end by SIGTERM
// or SIGHUP, as a desktop session that logs out ends its programs. The signal handler
// itself only writes a byte to a pipe, which the event loop watches: no Qt call may
// run inside a signal handler. Needs the application object; a later call replaces
// the handler.
void onTerminationRequest(std::function<void()> handler);

}  // namespace platform
