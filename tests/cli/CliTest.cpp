// `anvara` as a process: exit statuses, what goes where, and the GL driver
// description with and without a display.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

#include "tests/support/Fixtures.h"
#include "tests/support/RunProcess.h"

namespace {

// ANVARA_BINARY is a build-time macro, and every test here runs that binary as a child process
// through RunProcess, reading its status, standard output and standard error separately.
const std::string kAnvara = ANVARA_BINARY;

// Help and version succeed with status 0, while a usage mistake exits with 2, leaves standard
// output empty and writes one message, prefixed "anvara: ", to standard error; rfind(text, 0) == 0
// is a starts-with check.
TEST(Cli, HelpVersionAndWrongUsage) {
    ProcessResult help = RunProcess(kAnvara, {"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("anvara --render MODEL"), std::string::npos);
    EXPECT_TRUE(help.err.empty());

    ProcessResult version = RunProcess(kAnvara, {"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind("anvara ", 0), 0u);

    ProcessResult wrong = RunProcess(kAnvara, {"--info", "m.mby", "--frame", "nan"});
    EXPECT_EQ(wrong.status, 2);
    EXPECT_TRUE(wrong.out.empty());
    EXPECT_EQ(wrong.err.rfind("anvara: --frame needs a finite number", 0), 0u);
}

TEST(Cli, OffscreenGlInfoNeedsNoDisplay) {
    // The expected messages below show how the third argument edits the child's environment: a
    // bare name leaves that variable unset, and NAME=value sets it.
    ProcessResult result = RunProcess(kAnvara, {"--gl-info", "--offscreen"}, {"DISPLAY", "WAYLAND_DISPLAY"});
    ASSERT_EQ(result.status, 0) << result.err;
    // The labels are padded to one column width, so these searches only match if that exact
    // spacing is kept.
    EXPECT_NE(result.out.find("library:            libOSMesa.so.8"), std::string::npos);
    EXPECT_NE(result.out.find("renderer:           llvmpipe"), std::string::npos);
    EXPECT_NE(result.out.find("max texture size:"), std::string::npos);
    EXPECT_NE(result.out.find("  GL_ARB_multitexture                yes"), std::string::npos);
}

TEST(Cli, WindowDriverWithoutADisplayIsOneLine) {
    ProcessResult result = RunProcess(kAnvara, {"--gl-info"}, {"DISPLAY"});
    // Status 1 marks a run-time failure, as distinct from the 2 given for wrong usage.
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(result.out.empty());
    EXPECT_EQ(result.err, "anvara: no X display to open (DISPLAY is not set); try --gl-info --offscreen\n");
}

TEST(Cli, AnUnreachableDisplayIsNamed) {
    ProcessResult result = RunProcess(kAnvara, {"--gl-info"}, {"DISPLAY=:4242"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "anvara: cannot open the X display ':4242' (DISPLAY); try --gl-info --offscreen\n");
}

TEST(Cli, NoVerbWithoutTheWindowProgramSaysSo) {
    // A copy of anvara in a folder of its own, where no anvara-window stands.
    TempFolder folder;
    // The copy sits alone in a fresh folder, so no anvara-window can be found beside it, and the
    // message must name that folder's path.
    const std::string copy = folder.Path() + "/anvara";
    {
        std::ifstream from(kAnvara, std::ios::binary);
        std::ofstream to(copy, std::ios::binary);
        // The inner scope closes both streams, so the copy is complete on disk before chmod and
        // before it is run.
        to << from.rdbuf();
    }
    ASSERT_EQ(chmod(copy.c_str(), 0755), 0);
    // Both an empty command line and a bare model file select the window verb, so each needs the
    // window program.
    for (const std::vector<std::string>& arguments : {std::vector<std::string>{}, {"hero.mby"}}) {
        ProcessResult result = RunProcess(copy, arguments);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err, "anvara: the window program is missing (no " + folder.Path() +
                                  "/anvara-window); build it with 'cmake --build build --target anvara-window', or "
                                  "use a headless verb (anvara --help)\n");
    }
}

}  // namespace
