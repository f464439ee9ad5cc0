#include "ProcessCaps.h"

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// The hard processor-time limit lies this far past the soft one, where the
// kernel sends SIGKILL: a process stuck with its signals held still ends.
const unsigned kHardMarginSeconds = 5;

// The line the handler writes: set before the handler is installed, never
// changed after, so the handler reads it without a lock.
const char* g_timeLine = nullptr;
std::size_t g_timeLineLength = 0;

void OnTimeCap(int) {
    // Only async-signal-safe calls: write and _exit.
    std::size_t written = 0;
    while (written < g_timeLineLength) {
        const ssize_t n = write(STDERR_FILENO, g_timeLine + written, g_timeLineLength - written);
        if (n <= 0) break;
        written += static_cast<std::size_t>(n);
    }
    _exit(1);
}

// Lowers resource's soft limit to value (and its hard limit to hard, when
// given), keeping any lower limit already set.
bool Lower(int resource, rlim_t value, rlim_t hard, const char* what, std::string* reason) {
    struct rlimit limit;
    if (getrlimit(resource, &limit) != 0) {
        *reason = std::string("cannot read the ") + what + " limit (" + std::strerror(errno) + ")";
        return false;
    }
    if (hard != RLIM_INFINITY && (limit.rlim_max == RLIM_INFINITY || hard < limit.rlim_max)) limit.rlim_max = hard;
    if (limit.rlim_cur == RLIM_INFINITY || value < limit.rlim_cur) limit.rlim_cur = value;
    if (limit.rlim_max != RLIM_INFINITY && limit.rlim_cur > limit.rlim_max) limit.rlim_cur = limit.rlim_max;
    if (setrlimit(resource, &limit) != 0) {
        *reason = std::string("cannot cap the ") + what + " (" + std::strerror(errno) + ")";
        return false;
    }
    return true;
}

}  // namespace

bool BuiltWithAddressSanitizer() {
#if defined(__SANITIZE_ADDRESS__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return true;
#else
    return false;
#endif
#else
    return false;
#endif
}

bool CapThisProcess(const ProcessCaps& caps, const std::string& timeLine, std::string* reason) {
    if (!Lower(RLIMIT_CORE, 0, RLIM_INFINITY, "core file size", reason)) return false;
    if (caps.addressSpaceBytes != 0 &&
        !Lower(RLIMIT_AS, static_cast<rlim_t>(caps.addressSpaceBytes), RLIM_INFINITY, "address space", reason))
        return false;

    static std::string line;
    line = timeLine;
    g_timeLine = line.c_str();
    g_timeLineLength = line.size();
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = OnTimeCap;
    sigemptyset(&action.sa_mask);
    if (sigaction(SIGXCPU, &action, nullptr) != 0 || sigaction(SIGALRM, &action, nullptr) != 0) {
        *reason = std::string("cannot watch the time (") + std::strerror(errno) + ")";
        return false;
    }
    if (caps.processorSeconds != 0 &&
        !Lower(RLIMIT_CPU, caps.processorSeconds, caps.processorSeconds + kHardMarginSeconds, "processor time",
               reason))
        return false;
    if (caps.wallSeconds != 0) alarm(caps.wallSeconds);
    return true;
}

void HoldTimeCaps() {
    alarm(0);
    // Ignored rather than blocked: a mask is a thread's own, and the signal
    // may go to any thread the renderer started.
    signal(SIGXCPU, SIG_IGN);
    signal(SIGALRM, SIG_IGN);
}
