// The runner every test starts programs through: a child that hangs is
// killed at its time limit, with whatever it started, and the test fails;
// a child never waits on the terminal.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "tests/support/RunProcess.h"

namespace {

// True once pid has ended (gone, or a zombie nobody has reaped yet); waits
// for it at most 10 s.
bool Ends(pid_t pid) {
    for (int i = 0; i < 500; ++i) {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string text;
        if (!std::getline(stat, text)) return true;
        const size_t state = text.rfind(')');
        if (state != std::string::npos && state + 2 < text.size() && text[state + 2] == 'Z') return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

TEST(RunProcess, AHangIsKilledAtItsTimeLimitAndFailsTheTest) {
    ProcessResult result;
    EXPECT_NONFATAL_FAILURE(result = RunProcess("/bin/sleep", {"30"}, {}, "", 0.5),
                            "/bin/sleep was still running after 0.5 s and was killed");
    EXPECT_TRUE(result.timedOut);
    EXPECT_EQ(result.status, -1);
    EXPECT_EQ(result.signal, SIGKILL);
}

TEST(RunProcess, WhatAChildLeftRunningIsKilledWithIt) {
    // The shell ends at once; what it started keeps its output open.
    ProcessResult result;
    EXPECT_NONFATAL_FAILURE(result = RunProcess("/bin/bash", {"-c", "sleep 30 & echo $!"}, {}, "", 0.5),
                            "/bin/bash was still running after 0.5 s and was killed");
    EXPECT_TRUE(result.timedOut);
    EXPECT_EQ(result.status, 0);  // the shell itself had ended well
    const pid_t left = static_cast<pid_t>(std::stol(result.out));
    EXPECT_TRUE(Ends(left)) << "the shell's sleep " << left << " still runs";
}

TEST(RunProcess, AChildReadsNothing) {
    // Standard input is /dev/null, even when the tests run at a terminal.
    const ProcessResult result = RunProcess("/bin/cat", {});
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "");
}

}  // namespace
