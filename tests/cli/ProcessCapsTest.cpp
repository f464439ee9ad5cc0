// The thumbnailer's caps on its own process, each tried in a child of its
// own: reaching a time cap ends the process with status 1 and its one line
// (not a signal, not a core file), held caps let it finish, and an
// allocation past the address-space cap fails instead of taking the memory.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <fcntl.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "cli/ProcessCaps.h"
#include "tests/support/Fixtures.h"

namespace {

class Caps : public ::testing::Test {
protected:
    // Runs body in a child whose standard error goes to a file; returns the
    // child's exit status and leaves what it wrote in err.
    int InChild(const std::function<bool()>& body) {
        const std::string path = folder.Path() + "/err";
        const int status = fixtures::InChild([&] {
            const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd < 0 || dup2(fd, STDERR_FILENO) < 0) return false;
            return body();
        });
        std::ifstream in(path);
        err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return status;
    }
    TempFolder folder;
    std::string err;
};

TEST_F(Caps, ReachingATimeCapIsStatusOneAndItsLine) {
    const struct {
        const char* what;
        ProcessCaps caps;
        std::function<void()> work;
    } rows[] = {
        {"processor time, busy", ProcessCaps{0, 1, 0},
         [] {
             for (volatile unsigned long spin = 0;; spin = spin + 1) {
             }
         }},
        {"wall time, blocked", ProcessCaps{0, 0, 1}, [] { pause(); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const int status = InChild([&] {
            std::string reason;
            if (!CapThisProcess(row.caps, "over the cap\n", &reason)) return false;
            row.work();
            return true;
        });
        EXPECT_EQ(status, 1);
        EXPECT_EQ(err, "over the cap\n");
    }
}

TEST_F(Caps, HeldTimeCapsLetTheWorkFinish) {
    const int status = InChild([] {
        std::string reason;
        if (!CapThisProcess(ProcessCaps{0, 0, 1}, "over the cap\n", &reason)) return false;
        HoldTimeCaps();
        sleep(2);
        return true;
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(err, "");
}

TEST_F(Caps, LimitsAreLoweredNeverRaised) {
    const int status = InChild([] {
        struct rlimit lower = {3, 20};
        if (setrlimit(RLIMIT_CPU, &lower) != 0) return false;
        std::string reason;
        if (!CapThisProcess(ProcessCaps{0, 10, 0}, "over\n", &reason)) return false;
        struct rlimit cpu, core;
        getrlimit(RLIMIT_CPU, &cpu);
        getrlimit(RLIMIT_CORE, &core);
        // The lower soft limit stays; the hard one comes down to a few
        // seconds past the cap; no core file is ever written.
        return cpu.rlim_cur == 3 && cpu.rlim_max == 15 && core.rlim_cur == 0;
    });
    EXPECT_EQ(status, 0);
}

TEST_F(Caps, AllocationsPastTheAddressSpaceCapFail) {
    if (BuiltWithAddressSanitizer()) GTEST_SKIP() << "AddressSanitizer's shadow memory takes more than any cap";
    const int status = InChild([] {
        std::string reason;
        if (!CapThisProcess(ProcessCaps{std::uint64_t(512) << 20, 0, 0}, "over\n", &reason)) return false;
        struct rlimit space;
        getrlimit(RLIMIT_AS, &space);
        void* large = std::malloc(std::size_t(768) << 20);
        void* small = std::malloc(std::size_t(16) << 20);
        const bool fits = large == nullptr && small != nullptr && space.rlim_cur == (rlim_t(512) << 20);
        std::free(large);
        std::free(small);
        return fits;
    });
    EXPECT_EQ(status, 0);
}

}  // namespace
