// `anvara --check` as a process: one verdict per file in the order given,
// whatever the number of workers; the exit status with and without
// --strict; motions judged against the model before them; the JSON lines.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/Fixtures.h"
#include "tests/support/RunProcess.h"

namespace {

// The command-line executable under test, taken from the ANVARA_BINARY build definition.
const std::string kAnvara = ANVARA_BINARY;

// Each test writes its files into a fresh temporary folder and runs the program there; broken
// keeps the bytes of the patched model so the expected reason can name the offset.
class Check : public ::testing::Test {
protected:
    void SetUp() override {
        folder.Write("good.mby", writers::WriteModel(fixtures::Triangle()).bytes);
        writers::ModelSpec textured = fixtures::Triangle();
        // The material names a texture, gone, that is absent from the folder, which --check
        // reports as a warning rather than a refusal.
        textured.materials = {fixtures::Material("m", "gone")};
        folder.Write("tex.mby", writers::WriteModel(textured).bytes);
        broken = writers::WriteModel(fixtures::Assorted());
        // Points corner 3 of the first strip at vertex 120 of a mesh with 6 vertices, which the
        // check refuses.
        broken.PatchInt32("mesh 0 group 0 strip 0 corner 3 vertex", 120);
        folder.Write("bad.mby", broken.bytes);
        folder.Write("assorted.mby", writers::WriteModel(fixtures::Assorted()).bytes);
        folder.Write("skin.tga", writers::WriteTga(fixtures::Image(16, 24)));
        // A motion whose three tracks fit assorted.mby but not the one-node triangle.
        folder.Write("m.key", writers::WriteMotion(fixtures::Motion(3)).bytes);
    }
    ProcessResult Run(const std::vector<std::string>& arguments) {
        return RunProcess(kAnvara, arguments, {"DISPLAY"}, folder.Path());
    }
    std::string BadReason() const {
        // The offset is looked up in the written file, so the expected text follows the fixture's
        // layout.
        return "mesh 0 \"body\": group 0, strip 0: corner 3 names vertex 120 of 6 (offset " +
               std::to_string(broken.Offset("mesh 0 group 0 strip 0 corner 3 vertex")) + ")";
    }
    TempFolder folder;
    writers::WrittenFile broken;
};

TEST_F(Check, OneVerdictPerFileInTheOrderGivenWhateverTheWorkers) {
    // m.key's nearest model before it is first bad.mby (refused: the motion
    // is read alone), then good.mby (one node: three tracks are too many),
    // then assorted.mby (three nodes).
    const std::vector<std::string> files{"good.mby", "tex.mby", "bad.mby",      "m.key",   "absent.mby",
                                         "good.mby", "m.key",   "assorted.mby", "m.key"};
    const std::string expected =
        "good.mby: ok\n"
        "tex.mby: ok\n"
        "tex.mby: warning: gone.tga File Not Found!!!\n"
        "bad.mby: refused: " + BadReason() + "\n"
        "m.key: ok\n"
        "absent.mby: refused: cannot be opened (No such file or directory)\n"
        "good.mby: ok\n"
        "m.key: refused: trackCount 3 is more than the model's 1 nodes (offset 4)\n"
        "assorted.mby: ok\n"
        "m.key: ok\n";
    // No --jobs, then 1, 2 and 9 workers (one per file here); every run must give the same lines
    // in the same order.
    for (const std::vector<std::string>& jobs : std::vector<std::vector<std::string>>{{}, {"--jobs", "1"},
                                                                                      {"--jobs", "2"},
                                                                                      {"--jobs", "9"}}) {
        std::vector<std::string> arguments{"--check"};
        arguments.insert(arguments.end(), files.begin(), files.end());
        arguments.insert(arguments.end(), jobs.begin(), jobs.end());
        const ProcessResult result = Run(arguments);
        // Labels failures with the worker count, or with all cores when --jobs is not given.
        SCOPED_TRACE(jobs.empty() ? "all cores" : jobs[1]);
        // The status is 1 because some file was refused; verdicts and warnings all go to standard
        // output.
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(result.out, expected);
    }

    // Many files over two workers still come back in order.
    std::vector<std::string> arguments{"--check", "--jobs", "2"};
    std::string many;
    // Sixty files cycle through bad, good and assorted (i % 3 = 0, 1, 2), and the expected lines
    // are built in the same loop.
    for (int i = 0; i < 60; ++i) {
        const char* file = i % 3 == 0 ? "bad.mby" : i % 3 == 1 ? "good.mby" : "assorted.mby";
        arguments.push_back(file);
        many += std::string(file) + (i % 3 == 0 ? ": refused: " + BadReason() : std::string(": ok")) + "\n";
    }
    EXPECT_EQ(Run(arguments).out, many);
}

TEST_F(Check, ExitStatusWithAndWithoutStrict) {
    struct Row {
        std::vector<std::string> arguments;
        int status;
        std::string firstLine;
    } rows[] = {
        {{"good.mby", "assorted.mby", "m.key"}, 0, "good.mby: ok"},
        {{"good.mby", "assorted.mby", "m.key", "--strict"}, 0, "good.mby: ok"},
        {{"tex.mby"}, 0, "tex.mby: ok"},
        {{"tex.mby", "--strict"}, 1, "tex.mby: refused: 1 warning (--strict)"},
        {{"good.mby", "bad.mby"}, 1, "good.mby: ok"},
        {{"m.key"}, 0, "m.key: ok"},
    };
    // Without --strict a warning leaves the status at 0; with it, tex.mby is refused for its
    // warning. A refused later file gives status 1 even though the first line is still good.mby's.
    for (const Row& row : rows) {
        std::vector<std::string> arguments{"--check"};
        arguments.insert(arguments.end(), row.arguments.begin(), row.arguments.end());
        const ProcessResult result = Run(arguments);
        // Names the row by its first and last arguments.
        EXPECT_EQ(result.status, row.status) << arguments[1] << " " << arguments.back();
        EXPECT_EQ(result.out.substr(0, result.out.find('\n')), row.firstLine);
    }
    // Wrong usage is status 2, as for every verb.
    EXPECT_EQ(Run({"--check"}).status, 2);
    // Zero workers and --motion (a motion is paired with the model before it instead) are refused
    // like a missing file list.
    EXPECT_EQ(Run({"--check", "good.mby", "--jobs", "0"}).status, 2);
    EXPECT_EQ(Run({"--check", "good.mby", "--motion", "m.key"}).status, 2);
}

TEST_F(Check, JsonIsOneObjectPerLine) {
    // Every object has its keys in the same order; a motion also carries model, the model it was
    // judged against, or null when the model before it was refused.
    const ProcessResult result =
        Run({"--check", "--json", "--strict", "tex.mby", "m.key", "bad.mby", "m.key", "assorted.mby", "m.key"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "");
    // The quotes around body in the reason are escaped for JSON: the six characters "body" become
    // \"body\".
    EXPECT_EQ(result.out,
              "{\"file\": \"tex.mby\", \"kind\": \"model\", \"ok\": false, \"reason\": \"1 warning (--strict)\", "
              "\"warnings\": [\"gone.tga File Not Found!!!\"]}\n"
              "{\"file\": \"m.key\", \"kind\": \"motion\", \"model\": \"tex.mby\", \"ok\": false, \"reason\": "
              "\"trackCount 3 is more than the model's 1 nodes (offset 4)\", \"warnings\": []}\n"
              "{\"file\": \"bad.mby\", \"kind\": \"model\", \"ok\": false, \"reason\": \"" +
                  BadReason().replace(BadReason().find('"'), 6, "\\\"body\\\"") +
                  "\", \"warnings\": []}\n"
                  "{\"file\": \"m.key\", \"kind\": \"motion\", \"model\": null, \"ok\": true, \"reason\": null, "
                  "\"warnings\": []}\n"
                  "{\"file\": \"assorted.mby\", \"kind\": \"model\", \"ok\": true, \"reason\": null, \"warnings\": "
                  "[]}\n"
                  "{\"file\": \"m.key\", \"kind\": \"motion\", \"model\": \"assorted.mby\", \"ok\": true, "
                  "\"reason\": null, \"warnings\": []}\n");

    // And a JSON reader takes every line, where one is at hand.
    if (access("/usr/bin/python3", X_OK) != 0) return;
    // Write returns the file's path, which is handed to the Python reader below.
    const std::string lines = folder.Write("lines.txt", std::vector<std::uint8_t>(result.out.begin(), result.out.end()));
    // Each line must parse on its own and hold at least the five keys every verdict carries; the
    // script prints parsed only if all of them do.
    const ProcessResult parsed = RunProcess(
        "/usr/bin/python3",
        {"-c", "import json,sys\nfor l in open(sys.argv[1]): o=json.loads(l); assert set(o) >= "
               "{'file','kind','ok','reason','warnings'}\nprint('parsed')",
         lines});
    EXPECT_EQ(parsed.status, 0) << parsed.err;
    EXPECT_EQ(parsed.out, "parsed\n");
}

TEST_F(Check, NamesAreShownSafelyAndOddFilesRefusedWithoutWaiting) {
    // A FIFO with no writer could block a read, so this test finishing shows the file is refused
    // without waiting.
    ASSERT_EQ(mkfifo((folder.Path() + "/pipe.mby").c_str(), 0600), 0);
    ASSERT_EQ(mkdir((folder.Path() + "/dir.mby").c_str(), 0755), 0);
    // The names hold a raw escape byte, which the plain output prints as the four characters \x1b.
    const ProcessResult result = Run({"--check", "pipe.mby", "dir.mby", "esc\x1b[2J.mby", "esc\x1b[2J.key"});
    EXPECT_EQ(result.status, 1);
    // The FIFO's own reason is the checked open's; here only its place matters.
    const size_t afterPipe = result.out.find('\n') + 1;
    // 19 is the length of "pipe.mby: refused: "; the rest of that line is not compared.
    EXPECT_EQ(result.out.substr(0, 19), "pipe.mby: refused: ");
    EXPECT_EQ(result.out.substr(afterPipe),
              "dir.mby: refused: is a folder\n"
              "esc\\x1b[2J.mby: refused: cannot be opened (No such file or directory)\n"
              "esc\\x1b[2J.key: refused: cannot be opened (No such file or directory)\n");
    const ProcessResult json = Run({"--check", "--json", "esc\x1b.mby"});
    EXPECT_EQ(json.out,
              "{\"file\": \"esc\\u001b.mby\", \"kind\": \"model\", \"ok\": false, \"reason\": \"cannot be opened (No "
              "such file or directory)\", \"warnings\": []}\n");
}

}  // namespace
