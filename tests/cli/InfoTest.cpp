// `anvara --info` as a process: what it prints for good files, the one line
// it prints for a refused one, and the JSON interface.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "tests/support/Files.h"
#include "tests/support/Fixtures.h"
#include "tests/support/RunProcess.h"

namespace {

// The binary under test, fixed at build time; the Samples test in the later unnamed namespace sees
// this too, since every unnamed namespace in one file is the same namespace.
const std::string kAnvara = ANVARA_BINARY;

// Each test gets its own fresh TempFolder, so files written by one test never reach another.
class Info : public ::testing::Test {
protected:
    ProcessResult Run(const std::vector<std::string>& arguments, const std::string& cwd = std::string()) {
        // With no working folder given, the process runs in the test's folder, so bare names like
        // "tri.mby" resolve there.
        return RunProcess(kAnvara, arguments, {"DISPLAY"}, cwd.empty() ? folder.Path() : cwd);
    }
    // slide.key: four upright keys of one track sliding along x, one unit a key.
    void WriteSlide() {
        writers::MotionSpec motion;
        motion.keyCount = 4;
        writers::TrackSpec track;
        // Key k sits at x = k, so keys span x 0 to 3, and a frame between two keys should give a
        // position between theirs, as PoseAtAFrame checks with 2.25.
        for (int k = 0; k < 4; ++k) track.keys.push_back({{static_cast<float>(k), 0, 0}, fixtures::Upright()});
        motion.tracks.push_back(track);
        folder.Write("slide.key", writers::WriteMotion(motion).bytes);
    }
    TempFolder folder;
};

// Compares the whole output string, so any change in field order, spacing or number format breaks
// this test, which pins down the JSON interface.
TEST_F(Info, TriangleAsJsonExactly) {
    folder.Write("tri.mby", writers::WriteModel(fixtures::Triangle()).bytes);
    const ProcessResult result = Run({"--info", "tri.mby", "--json"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out,
              "{\"kind\": \"model\", \"file\": \"tri.mby\", \"materials\": [{\"index\": 0, \"name\": \"m\", "
              "\"ambient\": [0.2, 0.2, 0.2, 1], \"diffuse\": [0.8, 0.8, 0.8, 1], \"specular\": [0, 0, 0, 1], "
              "\"shininess\": 0, \"texture\": null}], \"textures\": [], \"nodes\": [{\"name\": \"root\", \"parent\": "
              "-1, \"position\": [0, 0, 0], \"rotation\": [0, 0, 0, 1]}], \"meshes\": [{\"name\": \"tri\", "
              "\"vertexCount\": 3, \"normalCount\": 1, \"triangleCount\": 1, \"groups\": [{\"material\": \"m\", "
              "\"normalCount\": 1, \"strips\": [3]}]}], \"warnings\": []}\n");
}

TEST_F(Info, TexturesResolveAgainstTheModelsFolderNotTheWorkingOne) {
    ASSERT_EQ(mkdir((folder.Path() + "/models").c_str(), 0755), 0);
    folder.Write("models/a.mby", writers::WriteModel(fixtures::Assorted()).bytes);
    // The model asks for texture "skin"; it should be found as the upper-case SKIN.TGA beside the
    // model, told apart from the decoy by its 32x32 size.
    folder.Write("models/SKIN.TGA", writers::WriteTga(fixtures::Image(32, 32)));
    folder.Write("skin.tga", writers::WriteTga(fixtures::Image(16, 24)));  // must not be the one used
    folder.Write("m.key", writers::WriteMotion(fixtures::Motion(4)).bytes);
    const ProcessResult result = Run({"--info", "models/a.mby", "--motion", "m.key", "--json"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("\"textures\": [{\"name\": \"skin\", \"width\": 32, \"height\": 32, \"depth\": 32}]"),
              std::string::npos)
        << result.out;
    // The motion's "file" is the name as given on the command line; three tracks is what
    // fixtures::Motion writes.
    EXPECT_NE(result.out.find("\"motion\": {\"file\": \"m.key\", \"keyCount\": 4, \"trackCount\": 3}"),
              std::string::npos);
    // Assorted holds a material with no name and zero colours, which must come out as null and
    // zeros.
    EXPECT_NE(result.out.find("\"name\": null, \"ambient\": [0, 0, 0, 0]"), std::string::npos);
    // Strip values are reported as stored, a negative and a zero one included.
    EXPECT_NE(result.out.find("\"strips\": [-5, 0]"), std::string::npos);
    // A motion alone, with no --frame, adds no pose section.
    EXPECT_EQ(result.out.find("\"pose\""), std::string::npos);
}

TEST_F(Info, WarningsListEveryBoxAndEveryQuietRefusal) {
    writers::ModelSpec layout = fixtures::Triangle();
    // Two materials name the same missing texture, and each yields its own warning rather than one
    // shared one; the fourth keeps the triangle's own material so its group still resolves.
    layout.materials = {fixtures::Material("a", "gone"), fixtures::Material("b", "gone"),
                        fixtures::Material("c", "packed"), layout.materials[0]};
    folder.Write("w.mby", writers::WriteModel(layout).bytes);
    writers::TgaSpec rle = fixtures::Image(16, 24);
    // TGA image type 10 is run-length encoded; the reader refuses it at offset 2, where the type
    // byte sits, but only as a warning, so the model still loads.
    rle.imageType = 10;
    folder.Write("packed.tga", writers::WriteTga(rle));

    const ProcessResult json = Run({"--info", "w.mby", "--json"});
    ASSERT_EQ(json.status, 0) << json.err;
    EXPECT_EQ(json.err, "");
    EXPECT_NE(json.out.find("\"warnings\": [\"gone.tga File Not Found!!!\", \"gone.tga File Not Found!!!\", "
                            "\"packed.tga: RLE images are not supported (offset 2)\"]"),
              std::string::npos)
        << json.out;
    // A material whose texture failed still reports its colours, and its texture as null.
    EXPECT_NE(json.out.find("\"name\": \"a\", \"ambient\": [0.2, 0.2, 0.2, 1], \"diffuse\": [0.8, 0.8, 0.8, 1], "
                            "\"specular\": [0, 0, 0, 1], \"shininess\": 0, \"texture\": null"),
              std::string::npos);

    const ProcessResult text = Run({"--info", "w.mby"});
    ASSERT_EQ(text.status, 0);
    // The readable form lists the same warnings indented under a heading; only the first two are
    // checked.
    EXPECT_NE(text.out.find("  warnings:\n    gone.tga File Not Found!!!\n    gone.tga File Not Found!!!\n"),
              std::string::npos)
        << text.out;
}

TEST_F(Info, RefusedFilesAreOneLineAndStatusOne) {
    writers::WrittenFile broken = writers::WriteModel(fixtures::Assorted());
    // Points a corner at vertex 120 in a mesh of 6 vertices; the expected offset comes from the
    // writer, so the test follows any change in layout.
    broken.PatchInt32("mesh 0 group 0 strip 0 corner 3 vertex", 120);
    folder.Write("broken.mby", broken.bytes);
    folder.Write("good.mby", writers::WriteModel(fixtures::Assorted()).bytes);
    writers::WrittenFile badMotion = writers::WriteMotion(fixtures::Motion(2));
    badMotion.PatchInt32("keyCount", 0);
    folder.Write("bad.key", badMotion.bytes);
    struct Row {
        std::vector<std::string> arguments;
        std::string err;
    } rows[] = {
        {{"--info", "broken.mby"},
         "anvara: broken.mby: mesh 0 \"body\": group 0, strip 0: corner 3 names vertex 120 of 6 (offset " +
             std::to_string(broken.Offset("mesh 0 group 0 strip 0 corner 3 vertex")) + ")\n"},
        {{"--info", "absent.mby", "--json"}, "anvara: absent.mby: cannot be opened (No such file or directory)\n"},
        {{"--info", "good.mby", "--motion", "bad.key"}, "anvara: bad.key: keyCount 0 is not positive (offset 0)\n"},
        {{"--info", "bad.key", "--json"}, "anvara: bad.key: keyCount 0 is not positive (offset 0)\n"},
        {{"--info", "."}, "anvara: .: is a folder\n"},
    };
    for (const Row& row : rows) {
        const ProcessResult result = Run(row.arguments);
        EXPECT_EQ(result.status, 1) << row.arguments[1];
        // A refusal prints nothing on standard output, only the one line on standard error.
        EXPECT_EQ(result.out, "") << row.arguments[1];
        EXPECT_EQ(result.err, row.err);
    }
}

TEST_F(Info, PoseAtAFrame) {
    writers::ModelSpec layout = fixtures::Triangle();
    layout.nodes[0].position = {0, 0, 1};  // under the root matrix: (0, 1, 0)
    folder.Write("tri.mby", writers::WriteModel(layout).bytes);
    WriteSlide();
    struct Row {
        std::vector<std::string> arguments;
        std::string pose;
    } rows[] = {
        // Without a motion: the rest pose at frame 0 (the root matrix is a float
        // quarter turn), the normal (0, 0, 1) sideways to the light.
        {{"--frame", "5"},
         "\"pose\": {\"frame\": 0, \"worldMatrices\": [[1, 0, 0, 0, 0, -4.371139e-08, 1, 1, 0, -1, "
         "-4.371139e-08, -4.371139e-08]], \"skinnedVertices\": [[[0, 1, -4.371139e-08], [1, 1, -4.371139e-08], "
         "[0, 0.99999994, -1]]], \"litColours\": [[[0.627451, 0.627451, 0.627451]]]}}"},
        // Upright keys: world = identity turned back, sliding along x; the normal faces the light.
        {{"--motion", "slide.key", "--frame", "2.25"}, "\"frame\": 2.25, \"worldMatrices\": [[1, 0, 0, 2.25, "},
        {{"--motion", "slide.key", "--frame", "99"}, "\"frame\": 3, \"worldMatrices\": [[1, 0, 0, 3, "},
        {{"--motion", "slide.key", "--frame", "-1"}, "\"frame\": 0, \"worldMatrices\": [[1, 0, 0, 0, "},
        {{"--motion", "slide.key", "--frame", "1"}, "\"litColours\": [[[0.8784314, 0.8784314, 0.8784314]]]}}"},
    };
    // Every row shares these first three arguments, and its own arguments are appended after them.
    for (const Row& row : rows) {
        std::vector<std::string> arguments{"--info", "tri.mby", "--json"};
        arguments.insert(arguments.end(), row.arguments.begin(), row.arguments.end());
        const ProcessResult result = Run(arguments);
        ASSERT_EQ(result.status, 0) << result.err;
        EXPECT_NE(result.out.find(row.pose), std::string::npos) << result.out;
    }
}

TEST_F(Info, ReadableSummaryShowsThePoseAtAFrame) {
    folder.Write("tri.mby", writers::WriteModel(fixtures::Triangle()).bytes);
    WriteSlide();
    // The frame after clamping, and each node's world position; options after the file.
    const ProcessResult result = Run({"tri.mby", "--info", "--motion", "slide.key", "--frame", "99"});
    ASSERT_EQ(result.status, 0) << result.err;
    // Frame 99 is clamped to the last key, 3, where the single node sits at x = 3.
    EXPECT_NE(result.out.find("  motion: slide.key, 4 keys, 1 tracks\n  pose at frame 3:\n    root: 3, 0, 0\n"),
              std::string::npos)
        << result.out;
    // Without a motion, any frame falls back to frame 0 and is labelled the rest pose.
    const ProcessResult rest = Run({"--info", "tri.mby", "--frame", "2"});
    EXPECT_NE(rest.out.find("  pose at frame 0 (the rest pose):\n    root: 0, "), std::string::npos) << rest.out;
}

TEST_F(Info, MotionAlone) {
    folder.Write("m.key", writers::WriteMotion(fixtures::Motion(7)).bytes);
    const ProcessResult json = Run({"--info", "m.key", "--json"});
    ASSERT_EQ(json.status, 0) << json.err;
    // Three tracks, whose parents are -1, 0 and -1, so the second track hangs under the first.
    EXPECT_EQ(json.out,
              "{\"kind\": \"motion\", \"file\": \"m.key\", \"keyCount\": 7, \"trackCount\": 3, \"parents\": [-1, 0, "
              "-1]}\n");
    const ProcessResult text = Run({"--info", "m.key"});
    // Text form of a motion holds only its key and track counts.
    EXPECT_EQ(text.out, "m.key: motion\n  keys: 7\n  tracks: 3\n");
}

TEST_F(Info, NamesAreDecodedAndEscaped) {
    writers::ModelSpec layout = fixtures::Triangle();
    layout.nodes[0].name = "\xB8\xD3\xB8\xAE";         // "머리" (head) in code page 949
    layout.meshes[0].name = "say \"hi\"\\\t\x01";      // quotes, backslash and control characters
    layout.materials[0].name = "\xED\x94\xBC\xEB\xB6\x80";  // "피부" (skin), already UTF-8
    layout.meshes[0].groups[0].material = layout.materials[0].name;
    folder.Write("n.mby", writers::WriteModel(layout).bytes);
    const ProcessResult result = Run({"--info", "n.mby", "--json"});
    ASSERT_EQ(result.status, 0) << result.err;
    // The code page 949 name must come out converted to UTF-8, not as its raw bytes, while the
    // material's UTF-8 name passes through unchanged.
    EXPECT_NE(result.out.find("\"nodes\": [{\"name\": \"\xEB\xA8\xB8\xEB\xA6\xAC\""), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("\"name\": \"say \\\"hi\\\"\\\\\\t\\u0001\""), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("\"material\": \"\xED\x94\xBC\xEB\xB6\x80\""), std::string::npos);
}

TEST_F(Info, NamesHoldingZerosKeepAllTheirBytes) {
    using namespace std::string_literals;
    writers::ModelSpec layout = fixtures::Triangle();
    // The s suffix makes a std::string literal, which keeps the leading zero byte; a plain char
    // literal would end at it and give an empty name.
    layout.materials[0].name = "\0a"s;
    layout.meshes[0].groups[0].material = "\0a"s;
    layout.meshes[0].name = "\0yz"s;
    layout.nodes[0].name = "r\0t"s;
    folder.Write("z.mby", writers::WriteModel(layout).bytes);
    const ProcessResult json = Run({"--info", "z.mby", "--json"});
    ASSERT_EQ(json.status, 0) << json.err;
    for (const char* shown : {"\"materials\": [{\"index\": 0, \"name\": \"\\u0000a\"",
                              "\"nodes\": [{\"name\": \"r\\u0000t\"", "\"meshes\": [{\"name\": \"\\u0000yz\", "
                              "\"vertexCount\": 3", "\"groups\": [{\"material\": \"\\u0000a\""})
        EXPECT_NE(json.out.find(shown), std::string::npos) << shown << "\n" << json.out;
    // As text, a name ends at its first zero.
    const ProcessResult text = Run({"--info", "z.mby"});
    // The material "\0a" prints as an empty name after its index.
    EXPECT_NE(text.out.find("  materials: 1\n    0 \n"), std::string::npos) << text.out;
    // The mesh "\0yz" prints as nothing before its colon.
    EXPECT_NE(text.out.find("    : 3 vertices, 1 normals, 1 triangles, 1 groups\n"), std::string::npos) << text.out;
}

}  // namespace

namespace {

// The sample character that scripts/run opens.
TEST(Samples, HeroLoadsCleanlyWithBothMotions) {
    // Runs with no working folder and no environment list; SamplePath gives the sample's full
    // path.
    const ProcessResult model = RunProcess(kAnvara, {"--info", SamplePath("hero.mby"), "--json"});
    ASSERT_EQ(model.status, 0) << model.err;
    EXPECT_NE(model.out.find("\"warnings\": []"), std::string::npos);
    // The two texture sizes show that both of the hero's images were loaded.
    EXPECT_NE(model.out.find("\"width\": 128, \"height\": 128, \"depth\": 24"), std::string::npos) << model.out;
    EXPECT_NE(model.out.find("\"width\": 64, \"height\": 64, \"depth\": 32"), std::string::npos);

    const ProcessResult summary = RunProcess(kAnvara, {"--info", SamplePath("hero.mby")});
    // Seventeen nodes, matching the seventeen tracks each motion must carry.
    EXPECT_NE(summary.out.find("  nodes: 17\n  meshes: 2\n"), std::string::npos) << summary.out;
    for (const char* motion : {"walk.key", "wave.key"}) {
        const ProcessResult result =
            RunProcess(kAnvara, {"--info", SamplePath("hero.mby"), "--motion", SamplePath(motion), "--json"});
        ASSERT_EQ(result.status, 0) << motion << ": " << result.err;
        const size_t at = result.out.find("\"keyCount\": ");
        ASSERT_NE(at, std::string::npos);
        // Adding 12 skips the twelve characters of the "keyCount": key and its space; atoi stops
        // at the following comma.
        EXPECT_GE(std::atoi(result.out.c_str() + at + 12), 30) << motion;
        EXPECT_NE(result.out.find("\"trackCount\": 17}"), std::string::npos) << motion;
    }
}

}  // namespace
