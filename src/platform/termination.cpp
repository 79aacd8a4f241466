/*
 * Hands SIGTERM and SIGHUP over to the event loop through a pipe both sides share: writeRequest
 * fills it, and readRequests empties it and runs the stored handler.
 */
#include "platform/termination.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <cerrno>

namespace platform {

namespace {

int pipeEnds[2] = {-1, -1};
std::function<void()> requestHandler;

// errno is put back because the signal may interrupt code that has yet to read it.
void writeRequest(int) {
    const int saved = errno;
    const char byte = 1;
    // A full pipe already holds a request: losing this byte loses nothing.
    [[maybe_unused]] const ssize_t written = ::write(pipeEnds[1], &byte, 1);
    errno = saved;
}

void readRequests() {
    char bytes[64];
    // The non-blocking read ends the loop once the pipe is empty, so signals that pile up give one
    // call.
    while (::read(pipeEnds[0], bytes, sizeof bytes) > 0) {
    }
    if (requestHandler) requestHandler();
}

}  // namespace

void onTerminationRequest(std::function<void()> handler) {
    requestHandler = std::move(handler);
    // Once the pipe exists, a later call only swaps the handler.
    if (pipeEnds[0] >= 0 || !QCoreApplication::instance()) return;
    if (::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0) {
        pipeEnds[0] = pipeEnds[1] = -1;
        return;
    }
    auto* notifier =
        new QSocketNotifier(pipeEnds[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, &readRequests);

    // Installed last, so that writeRequest finds an open pipe.
    struct sigaction action = {};
    action.sa_handler = &writeRequest;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
}

}  // namespace platform
