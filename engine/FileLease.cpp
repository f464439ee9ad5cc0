#include "FileLease.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <mutex>
#include <thread>

namespace {

std::mutex g_lock;
// The process the keeper runs in: a forked child inherits the parent's pipe
// and handler but not its thread, so it starts a keeper of its own.
pid_t g_keeperProcess = 0;
LeaseBreakHandler g_onBreak = nullptr;
// The pipe's end the signal handler writes to, and the keeper's end.
std::atomic<int> g_breakPipe{-1};
int g_keeperEnd = -1;

// Async-signal-safe: names the breaking lease's descriptor to the keeper.
void OnLeaseBreak(int, siginfo_t* info, void*) {
    const int savedErrno = errno;
    const int fd = info->si_fd;
    const int pipe = g_breakPipe.load();
    if (pipe >= 0) {
        const ssize_t written = write(pipe, &fd, sizeof fd);
        (void)written;  // a full pipe: the system breaks the lease itself in time
    }
    errno = savedErrno;
}

void Keep(int breaks) {
    for (;;) {
        int fd = -1;
        const ssize_t n = read(breaks, &fd, sizeof fd);
        if (n == static_cast<ssize_t>(sizeof fd)) {
            LeaseBreakHandler onBreak;
            {
                std::lock_guard<std::mutex> hold(g_lock);
                onBreak = g_onBreak;
            }
            if (onBreak) onBreak(fd);
        } else if (!(n < 0 && errno == EINTR)) {
            return;
        }
    }
}

// Starts this process's keeper once. Called locked.
bool StartKeeper() {
    if (g_keeperProcess == getpid()) return true;
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) return false;
    // The handler must never block in its write.
    fcntl(ends[1], F_SETFL, O_NONBLOCK);
    struct sigaction action = {};
    action.sa_sigaction = OnLeaseBreak;
    action.sa_flags = SA_SIGINFO | SA_RESTART;
    sigemptyset(&action.sa_mask);
    bool started = sigaction(SIGIO, &action, nullptr) == 0;
    if (started) {
        try {
            std::thread(Keep, ends[0]).detach();
        } catch (...) {
            started = false;
        }
    }
    if (!started) {
        close(ends[0]);
        close(ends[1]);
        return false;
    }
    // A parent's pipe ends, inherited through fork, are of no use here.
    const int inherited = g_breakPipe.exchange(ends[1]);
    if (inherited >= 0) close(inherited);
    if (g_keeperEnd >= 0) close(g_keeperEnd);
    g_keeperEnd = ends[0];
    g_keeperProcess = getpid();
    return true;
}

}  // namespace

bool TakeReadLease(int fd, LeaseBreakHandler onBreak) {
    {
        std::lock_guard<std::mutex> hold(g_lock);
        if (!StartKeeper()) return false;
        g_onBreak = onBreak;
    }
    // A signal named here comes with the descriptor it is about.
    return fcntl(fd, F_SETSIG, SIGIO) == 0 && fcntl(fd, F_SETLEASE, F_RDLCK) == 0;
}

void EndReadLease(int fd) { fcntl(fd, F_SETLEASE, F_UNLCK); }
