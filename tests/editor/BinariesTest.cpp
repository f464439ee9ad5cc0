// The window executable links no GL library and exports no symbol that could
// interpose a GL entry point of the libraries Qt loads.
#include <gtest/gtest.h>

#include <sstream>

#include "tests/support/RunProcess.h"

namespace {

// Both paths come from build-time macros, and each one is checked the same way.
const char* const kBinaries[] = {ANVARA_WINDOW_BINARY, EDITOR_TEST_BINARY};

TEST(WindowBinaries, LinkNoGLLibraryAndExportNoGLSymbol) {
    for (const char* file : kBinaries) {
        SCOPED_TRACE(file);
        // The "-p" option prints the dynamic section, whose NEEDED lines name the libraries the
        // loader must pull in.
        const ProcessResult dump = RunProcess("/usr/bin/objdump", {"-p", file});
        ASSERT_EQ(dump.status, 0) << dump.err;
        std::istringstream lines(dump.out);
        for (std::string line; std::getline(lines, line);) {
            if (line.find("NEEDED") == std::string::npos) continue;
            // These are substring matches, so versioned names such as libGL.so.1 also fail.
            for (const char* gl : {"libGL", "libOpenGL", "libGLX", "libEGL", "libOSMesa", "libGLdispatch"})
                EXPECT_EQ(line.find(gl), std::string::npos) << line;
        }
        const ProcessResult symbols = RunProcess("/usr/bin/nm", {"-D", "--defined-only", file});
        ASSERT_EQ(symbols.status, 0) << symbols.err;
        std::istringstream names(symbols.out);
        for (std::string line; std::getline(names, line);) {
            // Takes the last field of the line; a line with no space is used whole, because npos +
            // 1 wraps to 0.
            const std::string name = line.substr(line.rfind(' ') + 1);
            // rfind at position 0 tests for a prefix, so any exported name starting with lowercase
            // "gl" fails.
            EXPECT_NE(name.rfind("gl", 0), 0u) << name;
            EXPECT_NE(name.rfind("OSMesa", 0), 0u) << name;
        }
    }
}

}  // namespace
