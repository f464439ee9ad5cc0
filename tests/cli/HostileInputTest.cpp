// `anvara` against inputs meant to hurt it: named pipes where files should
// be, names that carry terminal control codes, pictures too large for memory,
// models a thumbnailer meets that ask for too much; and models that come
// through pipes and standard input.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <climits>
#include <string>
#include <vector>

#include "tests/support/Fixtures.h"
#include "tests/support/RunProcess.h"

namespace {

const std::string kAnvara = ANVARA_BINARY;

class Hostile : public ::testing::Test {
protected:
    // Killed after 10 s, so a hang fails the test at once.
    ProcessResult Run(const std::vector<std::string>& arguments) {
        return RunProcess(kAnvara, arguments, {"DISPLAY"}, folder.Path(), 10);
    }
    TempFolder folder;
};

TEST_F(Hostile, NamedPipesAreRefusedNotWaitedOn) {
    writers::ModelSpec layout = fixtures::Triangle();
    layout.materials[0].texture = "skin";
    folder.Write("t.mby", writers::WriteModel(layout).bytes);
    for (const char* name : {"pipe.mby", "pipe.key", "skin.tga"})
        ASSERT_EQ(mkfifo((folder.Path() + "/" + name).c_str(), 0644), 0);
    ASSERT_EQ(mkdir((folder.Path() + "/folder.mby").c_str(), 0755), 0);
    struct Row {
        std::vector<std::string> arguments;
        int status;
        std::string err;
        std::string out;  // a part of standard output
    } rows[] = {
        // A model or motion may come through a pipe, but one without a writer
        // is refused at once.
        {{"--info", "pipe.mby"}, 1, "anvara: pipe.mby: is a pipe with no writer\n", ""},
        {{"--info", "pipe.key", "--json"}, 1, "anvara: pipe.key: is a pipe with no writer\n", ""},
        {{"--info", "t.mby", "--motion", "pipe.key"}, 1, "anvara: pipe.key: is a pipe with no writer\n", ""},
        {{"--render", "pipe.mby", "--output", "o.png"}, 1, "anvara: pipe.mby: is a pipe with no writer\n", ""},
        {{"--render", "t.mby", "--motion", "pipe.key", "--output", "o.png"}, 1,
         "anvara: t.mby: warning: skin.tga File Not Found!!!\nanvara: pipe.key: is a pipe with no writer\n", ""},
        {{"--info", "/dev/zero"}, 1, "anvara: /dev/zero: is not a regular file or a pipe\n", ""},
        {{"--info", "folder.mby"}, 1, "anvara: folder.mby: is a folder\n", ""},
        {{"--info", "gone.mby"}, 1, "anvara: gone.mby: cannot be opened (No such file or directory)\n", ""},
        // A texture that is not a regular file is a missing texture.
        {{"--info", "t.mby", "--json"}, 0, "", "\"warnings\": [\"skin.tga File Not Found!!!\"]"},
        {{"--render", "t.mby", "--size", "8x8", "--output", "o.png"}, 0,
         "anvara: t.mby: warning: skin.tga File Not Found!!!\n", ""},
    };
    for (const Row& row : rows) {
        const ProcessResult result = Run(row.arguments);
        EXPECT_EQ(result.status, row.status) << row.arguments[1];
        EXPECT_EQ(result.err, row.err);
        EXPECT_NE(result.out.find(row.out), std::string::npos) << result.out;
    }
}

// Runs a shell command line in the test's folder, $A standing for anvara.
ProcessResult Shell(const TempFolder& folder, const std::string& command) {
    return RunProcess("/bin/bash", {"-c", command}, {"DISPLAY", "A=" + kAnvara}, folder.Path(), 10);
}

// The JSON with its "file" fields, which say what was given, left out.
std::string WithoutFiles(std::string json) {
    for (size_t at; (at = json.find("\"file\": \"")) != std::string::npos;)
        json.erase(at, json.find('"', at + 9) + 1 - at);
    return json;
}

TEST_F(Hostile, ModelsThroughPipesAndStandardInputReadAsFiles) {
    folder.Write("a.mby", writers::WriteModel(fixtures::Assorted()).bytes);
    folder.Write("skin.tga", writers::WriteTga(fixtures::Image(16, 24)));  // found in the current directory
    folder.Write("m.key", writers::WriteMotion(fixtures::Motion(4)).bytes);
    writers::WrittenFile broken = writers::WriteModel(fixtures::Assorted());
    broken.PatchInt32("mesh 0 group 0 strip 0 corner 3 vertex", 120);
    folder.Write("broken.mby", broken.bytes);

    const ProcessResult file = Run({"--info", "a.mby", "--motion", "m.key", "--frame", "1", "--json"});
    ASSERT_EQ(file.status, 0) << file.err;
    ASSERT_NE(file.out.find("\"textures\": [{\"name\": \"skin\""), std::string::npos) << file.out;
    for (const char* command : {
             "$A --info - --motion m.key --frame 1 --json < a.mby",
             "cat a.mby | $A --info - --motion m.key --frame 1 --json",
             "$A --info <(cat a.mby) --motion <(cat m.key) --frame 1 --json",
             // A writer that is slow to start is waited for.
             "$A --info <(sleep 0.3; cat a.mby) --motion m.key --frame 1 --json",
         }) {
        const ProcessResult piped = Shell(folder, command);
        EXPECT_EQ(piped.status, 0) << command << ": " << piped.err;
        EXPECT_EQ(piped.err, "") << command;
        EXPECT_EQ(WithoutFiles(piped.out), WithoutFiles(file.out)) << command;
    }
    EXPECT_NE(Shell(folder, "$A --info - --json < a.mby").out.find("\"file\": \"-\""), std::string::npos);

    // Refusals read the same, offsets included.
    const ProcessResult refused = Run({"--info", "broken.mby"});
    ASSERT_EQ(refused.status, 1);
    const ProcessResult pipedRefusal = Shell(folder, "cat broken.mby | $A --info -");
    EXPECT_EQ(pipedRefusal.status, 1);
    EXPECT_EQ(pipedRefusal.err, "anvara: -: " + refused.err.substr(std::string("anvara: broken.mby: ").size()));
    EXPECT_EQ(Shell(folder, "$A --info - < /dev/null").err,
              "anvara: -: file ends inside the material count (offset 0)\n");
}

TEST_F(Hostile, ControlCodesInNamesAreShownEscaped) {
    writers::ModelSpec layout = fixtures::Triangle();
    layout.nodes[0].name = "bone\x1b]0;title\x07";
    layout.meshes[0].name = "mesh\x1b[2J";
    layout.materials[0].name = "mat\x7f\xc2\x9b";  // DEL, then the C1 CSI in UTF-8
    layout.meshes[0].groups[0].material = layout.materials[0].name;
    layout.materials.push_back(fixtures::Material("other", "red\x1b[31m"));
    folder.Write("e.mby", writers::WriteModel(layout).bytes);
    folder.Write("bad\x1b[5m.mby", {0});

    const ProcessResult info = Run({"--info", "e.mby", "--frame", "0"});
    ASSERT_EQ(info.status, 0) << info.err;
    for (const char* shown : {"    0 mat\\x7f\\u009b\n", "    mesh\\x1b[2J: 3 vertices", "    bone\\x1b]0;title\\x07: ",
                              "    red\\x1b[31m.tga File Not Found!!!\n"})
        EXPECT_NE(info.out.find(shown), std::string::npos) << shown << "\n" << info.out;

    const ProcessResult render = Run({"--render", "e.mby", "--size", "8x8", "--output", "e.png"});
    EXPECT_EQ(render.status, 0);
    EXPECT_EQ(render.err, "anvara: e.mby: warning: red\\x1b[31m.tga File Not Found!!!\n");

    const ProcessResult refused = Run({"--info", "bad\x1b[5m.mby"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err.rfind("anvara: bad\\x1b[5m.mby: ", 0), 0u) << refused.err;

    // The JSON escapes them its own way and stays as it was.
    const ProcessResult json = Run({"--info", "e.mby", "--json"});
    EXPECT_NE(json.out.find("\"name\": \"mesh\\u001b[2J\""), std::string::npos) << json.out;
    for (const ProcessResult* result : {&info, &render, &refused, &json}) {
        EXPECT_EQ(result->out.find('\x1b'), std::string::npos);
        EXPECT_EQ(result->err.find('\x1b'), std::string::npos);
        EXPECT_EQ(result->err.find('\x07'), std::string::npos);
    }
}

TEST_F(Hostile, APictureTooLargeForMemoryIsOneLine) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit allows";
#else
    folder.Write("tri.mby", writers::WriteModel(fixtures::Triangle()).bytes);
    // 2 GB of address space: the program and its renderer fit, a 16384x16384
    // picture (1 GB, and as much again for the renderer's own buffers) not.
    const ProcessResult result =
        RunProcess("/bin/sh",
                   {"-c", "ulimit -v 2000000 && exec \"$0\" \"$@\"", kAnvara, "--render", "tri.mby", "--size",
                    "16384x16384", "--output", "big.png"},
                   {"DISPLAY"}, folder.Path());
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "anvara: tri.mby: cannot be rendered: not enough memory for 16384x16384\n");
    struct stat status;
    EXPECT_NE(stat((folder.Path() + "/big.png").c_str(), &status), 0);
#endif
}

// The thumbnailer runs on whatever a folder holds. Counts that ask for more
// than the file holds are refused before anything is allocated: one line,
// never a crash or a hang, never a picture.
TEST_F(Hostile, ThumbnailsOfHugeCountsAreRefused) {
    const writers::WrittenFile good = writers::WriteModel(fixtures::Assorted());
    struct Row {
        const char* field;
        std::int32_t value;
        std::string reason;
    } rows[] = {
        {"materialCount", INT_MAX,
         "materialCount 2147483647 needs more than the " + std::to_string(good.bytes.size() - 4) +
             " bytes that remain (offset 0)"},
        {"nodeCount", INT_MAX,
         "nodeCount 2147483647 needs more than the " +
             std::to_string(good.bytes.size() - good.Offset("nodeCount") - 4) + " bytes that remain (offset " +
             std::to_string(good.Offset("nodeCount")) + ")"},
        {"mesh 0 vertexCount", 1 << 30,
         "mesh 0 \"body\": vertexCount 1073741824 needs more than the " +
             std::to_string(good.bytes.size() - good.Offset("mesh 0 vertexCount") - 4) +
             " bytes that remain (offset " + std::to_string(good.Offset("mesh 0 vertexCount")) + ")"},
        {"mesh 0 group 0 stripCount", INT_MAX,
         "mesh 0 \"body\": group 0: strip count 2147483647 needs more than the " +
             std::to_string(good.bytes.size() - good.Offset("mesh 0 group 0 stripCount") - 4) +
             " bytes that remain (offset " + std::to_string(good.Offset("mesh 0 group 0 stripCount")) + ")"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.field);
        writers::WrittenFile hostile = good;
        hostile.PatchInt32(row.field, row.value);
        folder.Write("hostile.mby", hostile.bytes);
        const ProcessResult result = Run({"--thumbnail", "256", "hostile.mby", "t.png"});
        EXPECT_EQ(result.status, 1) << "(137: killed while hanging; -1: a signal)";
        EXPECT_EQ(result.err, "anvara: hostile.mby: " + row.reason + "\n");
    }
    struct stat status;
    EXPECT_NE(stat((folder.Path() + "/t.png").c_str(), &status), 0);
}

// A model whose images would take more memory than the thumbnailer allows
// itself is refused within its cap, where --render, which sets no cap,
// draws it.
TEST_F(Hostile, ThumbnailsStayWithinTheirMemory) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer's shadow memory leaves the thumbnailer without its address-space cap";
#else
    // 300 materials, each with an image of its own that asks for the largest
    // size and holds no pixels (zero-filled when loaded): 4 MB each in the
    // renderer, more than the thumbnailer's gigabyte all together.
    writers::ModelSpec greedy = fixtures::Triangle();
    writers::TgaSpec blank;
    blank.imageType = 0;
    blank.width = blank.height = 1024;
    blank.depth = 32;
    for (int i = 0; i < 300; ++i) {
        greedy.materials.push_back(fixtures::Material("m" + std::to_string(i), "i" + std::to_string(i)));
        folder.Write("i" + std::to_string(i) + ".tga", writers::WriteTga(blank));
    }
    folder.Write("greedy.mby", writers::WriteModel(greedy).bytes);
    const ProcessResult drawn = Run({"--render", "greedy.mby", "--size", "64x64", "--output", "r.png"});
    EXPECT_EQ(drawn.status, 0) << drawn.err;
    const ProcessResult refused = Run({"--thumbnail", "256", "greedy.mby", "g.png"});
    EXPECT_EQ(refused.status, 1) << "(137: killed while hanging; -1: a signal)";
    EXPECT_EQ(refused.err, "anvara: greedy.mby: out of memory\n");
    struct stat status;
    EXPECT_NE(stat((folder.Path() + "/g.png").c_str(), &status), 0);
#endif
}

}  // namespace
