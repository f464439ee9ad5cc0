// `anvara --gl-info` on a real X display (run under Xvfb).
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/support/RunProcess.h"

namespace {

TEST(GlInfoOnX, DescribesTheGlxDriverAndAcceptsItsConfiguration) {
    // DISPLAY must already point at a running server, such as the one xvfb-run provides; otherwise
    // the test stops at this check.
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run under xvfb-run";
    ProcessResult result = RunProcess(ANVARA_BINARY, {"--gl-info"});
    ASSERT_EQ(result.status, 0) << result.err;
    // On a display the window driver reports libGL.so.1, whereas --offscreen reports libOSMesa.
    EXPECT_NE(result.out.find("library:            libGL.so.1 (Default OpenGL Driver)"), std::string::npos);
    EXPECT_NE(result.out.find("renderer:           llvmpipe"), std::string::npos);
    EXPECT_NE(result.out.find("accelerated format: accepted"), std::string::npos);
    EXPECT_NE(result.out.find("hardware renderer:  no"), std::string::npos);
}

}  // namespace
