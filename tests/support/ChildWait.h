// Waiting for a forked child within a time limit. A child may hang, be
// stopped, or (when it tries signals and timers of its own) undo an alarm set
// in it, so the parent's wait is what is bounded: a child still running at
// its limit is killed and reaped, and the running test fails naming it. An
// alarm set in the child a little past the limit still ends it should the
// parent itself be killed first.
#pragma once

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <string>

// The alarm a child sets for itself when its parent waits limitSeconds.
inline unsigned ChildAlarm(double limitSeconds) { return static_cast<unsigned>(limitSeconds) + 5; }

// Waits until fd is readable (or its writer is gone), at most limitSeconds.
// False when the time ran out.
inline bool WaitReadable(int fd, double limitSeconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(limitSeconds);
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0) return false;
        pollfd ready{fd, POLLIN, 0};
        const int n = poll(&ready, 1, static_cast<int>(std::min<long long>(left, 1 << 30)));
        if (n > 0) return true;
        if (n < 0 && errno != EINTR) return false;
    }
}

// Waits for child to end, at most limitSeconds. True with its wait status in
// *status when it ended in time. False when it cannot be waited for, or when
// it was still running at the limit: then it has been killed and reaped, and
// the test has failed with a line naming what.
inline bool WaitForChild(pid_t child, double limitSeconds, const std::string& what, int* status) {
    *status = 0;
    if (child <= 0) return false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(limitSeconds);
    // The child's end can be polled for; without a pidfd (an old kernel) it
    // is looked for every 5 ms.
    const int ended = static_cast<int>(syscall(SYS_pidfd_open, child, 0));
    bool done = false;
    for (;;) {
        const pid_t reaped = waitpid(child, status, WNOHANG);
        if (reaped == child) {
            done = true;
            break;
        }
        if (reaped < 0 && errno != EINTR) break;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0) {
            kill(child, SIGKILL);
            waitpid(child, status, 0);
            ADD_FAILURE() << what << " was still running after " << limitSeconds << " s and was killed";
            break;
        }
        if (ended >= 0) {
            pollfd ready{ended, POLLIN, 0};
            poll(&ready, 1, static_cast<int>(std::min<long long>(left, 1 << 30)));
        } else {
            usleep(static_cast<useconds_t>(std::min<long long>(left, 5) * 1000));
        }
    }
    if (ended >= 0) close(ended);
    return done;
}
