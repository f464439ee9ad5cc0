// What the built executables link and export: no GL library among their
// NEEDED entries (GL is loaded at run time), and no exported symbol that could
// interpose a GL entry point of another library.
#include <gtest/gtest.h>

#include <sstream>

#include "tests/support/RunProcess.h"

namespace {

std::vector<std::string> Binaries() {
    std::vector<std::string> files;
    std::istringstream list(ANVARA_BINARIES);
    for (std::string file; std::getline(list, file, ':');)
        if (!file.empty()) files.push_back(file);
    return files;
}

TEST(Binaries, LinkNoGLLibrary) {
    for (const std::string& file : Binaries()) {
        ProcessResult dump = RunProcess("/usr/bin/objdump", {"-p", file});
        ASSERT_EQ(dump.status, 0) << file << ": " << dump.err;
        std::istringstream lines(dump.out);
        int needed = 0;
        for (std::string line; std::getline(lines, line);) {
            if (line.find("NEEDED") == std::string::npos) continue;
            ++needed;
            for (const char* gl : {"libGL", "libOpenGL", "libGLX", "libEGL", "libOSMesa", "libGLdispatch"})
                EXPECT_EQ(line.find(gl), std::string::npos) << file << ": " << line;
        }
        EXPECT_GT(needed, 0) << file;
    }
}

// The command line starts fast and runs where Qt is not installed: it links
// no Qt library (the window program does).
TEST(Binaries, TheCommandLineLinksNoQt) {
    ProcessResult dump = RunProcess("/usr/bin/objdump", {"-p", ANVARA_BINARY});
    ASSERT_EQ(dump.status, 0) << dump.err;
    std::istringstream lines(dump.out);
    for (std::string line; std::getline(lines, line);) {
        if (line.find("NEEDED") == std::string::npos) continue;
        EXPECT_EQ(line.find("libQt"), std::string::npos) << line;
    }
}

TEST(Binaries, ExportNoGLSymbols) {
    for (const std::string& file : Binaries()) {
        ProcessResult symbols = RunProcess("/usr/bin/nm", {"-D", "--defined-only", file});
        ASSERT_EQ(symbols.status, 0) << file << ": " << symbols.err;
        std::istringstream lines(symbols.out);
        for (std::string line; std::getline(lines, line);) {
            const std::string name = line.substr(line.rfind(' ') + 1);
            EXPECT_NE(name.rfind("gl", 0), 0u) << file << ": " << name;
            EXPECT_NE(name.rfind("OSMesa", 0), 0u) << file << ": " << name;
        }
    }
}

}  // namespace
