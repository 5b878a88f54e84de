/*
 * Turns SIGTERM and SIGINT into an ordinary call on the event loop: the handler writes a byte to
 * one end of a socket pair, and a notifier on the other end runs the exit sequence.
 */
#include "app/termsignals.h"

#include <QObject>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace app {
namespace {

// The handler may only write: the notifier reads on the event loop.
int g_signalPipe[2] = {-1, -1};

void onSignal(int)
{
    // write() may change errno, which the interrupted code may be about to read.
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_signalPipe[1], &byte, 1);
    errno = saved;
}

} // namespace

void exitOnTerminationSignals(QObject *context, std::function<void()> exitSequence)
{
    // The pair is made once and kept for later calls. If it cannot be made, no handler is
    // installed and the signals keep their previous action.
    if (g_signalPipe[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_signalPipe) != 0)
        return;
    auto *notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, context);
    QObject::connect(notifier, &QSocketNotifier::activated, context,
                     [notifier, exitSequence = std::move(exitSequence)] {
                         char drained[16];
                         // Ends when the socket is empty, because SOCK_NONBLOCK makes read()
                         // return -1 instead of waiting.
                         while (::read(g_signalPipe[0], drained, sizeof drained) > 0) { }
                         // A second signal during the exit adds nothing.
                         notifier->setEnabled(false);
                         exitSequence();
                     });
    struct sigaction action
    { };
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
}

} // namespace app
