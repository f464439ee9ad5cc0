/*
 * Drives ParseCommandLine, BatchPictureName and IsMotionFileName directly, with no child process.
 * Parse prepends "anvara" as argv[0] and passes the words the way main receives them.
 * AcceptedForms reuses one CommandLine across calls, so its checks for defaults (640x480, no
 * camera, jobs 0) only hold if each parse starts from fresh values. WrongUsage requires every row
 * both to fail and to produce an exact message; those messages lack the "anvara: " prefix that the
 * process adds.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/CommandLine.h"

namespace {

// The words are taken by value, so inserting argv[0] leaves the caller's list untouched.
bool Parse(std::vector<const char*> words, CommandLine* line, std::string* error) {
    words.insert(words.begin(), "anvara");
    return ParseCommandLine(static_cast<int>(words.size()), words.data(), line, error);
}

TEST(CommandLine, AcceptedForms) {
    CommandLine line;
    std::string error;

    // No words at all selects the window verb, with no file.
    ASSERT_TRUE(Parse({}, &line, &error));
    EXPECT_EQ(line.verb, Verb::Window);
    EXPECT_TRUE(line.file.empty());

    ASSERT_TRUE(Parse({"hero.mby"}, &line, &error));
    EXPECT_EQ(line.verb, Verb::Window);
    EXPECT_EQ(line.file, "hero.mby");

    // 2.25 is exactly representable as a float, so an exact comparison is sound here.
    ASSERT_TRUE(Parse({"--info", "hero.mby", "--json", "--motion", "walk.key", "--frame", "2.25"}, &line, &error));
    EXPECT_EQ(line.verb, Verb::Info);
    EXPECT_EQ(line.file, "hero.mby");
    EXPECT_EQ(line.motion, "walk.key");
    EXPECT_TRUE(line.json);
    EXPECT_TRUE(line.hasFrame);
    EXPECT_EQ(line.frame, 2.25f);

    // The camera value is AX,AY,X,Y,Z, so "+8" shows that a leading plus sign is accepted; "-3"
    // after --frame is taken as a value, not as an option.
    ASSERT_TRUE(Parse({"--render", "hero.mby", "--size", "321x17", "--camera", "10,-20,0.5,1,+8", "--output",
                       "out.png", "--frame", "-3"},
                      &line, &error));
    EXPECT_EQ(line.verb, Verb::Render);
    EXPECT_EQ(line.width, 321);
    EXPECT_EQ(line.height, 17);
    EXPECT_TRUE(line.hasCamera);
    EXPECT_EQ(line.camera.angleX, 10);
    EXPECT_EQ(line.camera.angleY, -20);
    EXPECT_EQ(line.camera.x, 0.5f);
    EXPECT_EQ(line.camera.z, 8);
    EXPECT_EQ(line.output, "out.png");
    EXPECT_EQ(line.frame, -3);

    // With no --size, a render defaults to 640x480.
    ASSERT_TRUE(Parse({"--render", "m.mby", "--output", "o.png"}, &line, &error));
    EXPECT_EQ(line.width, 640);
    EXPECT_EQ(line.height, 480);
    EXPECT_FALSE(line.hasCamera);

    ASSERT_TRUE(Parse({"--gl-info", "--offscreen"}, &line, &error));
    EXPECT_EQ(line.verb, Verb::GlInfo);
    EXPECT_TRUE(line.offscreen);

    // An upper-case .KEY extension still counts as a motion file for --info.
    ASSERT_TRUE(Parse({"--info", "walk.KEY", "--json"}, &line, &error));
    // The word after "--" is taken as a file even though it starts with a dash.
    ASSERT_TRUE(Parse({"--info", "--", "-odd.mby"}, &line, &error));
    EXPECT_EQ(line.file, "-odd.mby");

    // Options, the verb among them, may follow the file.
    ASSERT_TRUE(Parse({"hero.mby", "--json", "--info"}, &line, &error)) << error;
    EXPECT_EQ(line.verb, Verb::Info);
    EXPECT_EQ(line.file, "hero.mby");
    EXPECT_TRUE(line.json);
    ASSERT_TRUE(Parse({"hero.mby", "--output", "-", "--render"}, &line, &error)) << error;
    EXPECT_EQ(line.verb, Verb::Render);
    EXPECT_EQ(line.output, "-");

    // The verbs that take several files keep them in order.
    ASSERT_TRUE(Parse({"--check", "b.mby", "a.key", "--json", "--", "-c.mby", "--strict", "--jobs", "3"}, &line,
                      &error))
        << error;
    // Here "--" lets -c.mby through as a file, while --strict and --jobs after it are still read
    // as options; the files keep the order they were given in.
    EXPECT_EQ(line.verb, Verb::Check);
    EXPECT_EQ(line.files, (std::vector<std::string>{"b.mby", "a.key", "-c.mby"}));
    // file holds the first of files.
    EXPECT_EQ(line.file, "b.mby");
    EXPECT_TRUE(line.json);
    EXPECT_TRUE(line.strict);
    EXPECT_EQ(line.jobs, 3);
    ASSERT_TRUE(Parse({"--check", "a.mby"}, &line, &error));
    EXPECT_EQ(line.jobs, 0);  // every core
    EXPECT_FALSE(line.strict);
    ASSERT_TRUE(Parse({"--render", "a.mby", "b/c.mby", "--size", "32x32", "--output-dir", "thumbs"}, &line, &error))
        << error;
    // Several models are allowed only with --output-dir, and --output then stays empty.
    EXPECT_EQ(line.files, (std::vector<std::string>{"a.mby", "b/c.mby"}));
    EXPECT_EQ(line.outputDir, "thumbs");
    EXPECT_TRUE(line.output.empty());

    // A thumbnailer's three words, in their order, wherever the verb stands;
    // a model whose name starts with a dash follows "--".
    for (const std::vector<const char*>& words :
         {std::vector<const char*>{"--thumbnail", "128", "/m/hero.mby", "/t/out.png"},
          {"128", "/m/hero.mby", "--thumbnail", "/t/out.png"}}) {
        // Both word orders give SIZE, MODEL, PNG in that order, whichever place the verb takes;
        // files holds just the model.
        ASSERT_TRUE(Parse(words, &line, &error)) << error;
        EXPECT_EQ(line.verb, Verb::Thumbnail);
        EXPECT_EQ(line.thumbnailSize, 128);
        EXPECT_EQ(line.file, "/m/hero.mby");
        EXPECT_EQ(line.output, "/t/out.png");
        EXPECT_EQ(line.files, (std::vector<std::string>{"/m/hero.mby"}));
    }
    // "-" is accepted as the thumbnail's output.
    ASSERT_TRUE(Parse({"--thumbnail", "1024", "--", "-odd.mby", "-"}, &line, &error)) << error;
    EXPECT_EQ(line.thumbnailSize, 1024);
    EXPECT_EQ(line.file, "-odd.mby");
    EXPECT_EQ(line.output, "-");
}

TEST(CommandLine, BatchPictureNames) {
    const std::pair<const char*, const char*> rows[] = {
        {"hero.mby", "hero.png"},         {"models/hero.MBY", "hero.png"}, {"a.b/hero.v2.mby", "hero.v2.png"},
        {"noext", "noext.png"},          {"dir.x/noext", "noext.png"},    {".mby", ".mby.png"},
        {"/abs/x.y.z", "x.y.png"},
    };
    // The name keeps only the last path component, drops its final extension whatever that is, and
    // adds ".png"; for example, "/abs/x.y.z" becomes "x.y.png", a dot in a folder name is ignored,
    // and ".mby" counts as having no extension, giving ".mby.png".
    for (const auto& row : rows) EXPECT_EQ(BatchPictureName(row.first), row.second) << row.first;
}

TEST(CommandLine, WrongUsage) {
    // The rows cover non-finite and out-of-range numbers (sizes 1..16384 per side, jobs 1..256),
    // options a verb does not take, options given twice, verbs that cannot be combined, and batch
    // output-name clashes.
    struct Row {
        std::vector<const char*> words;
        // The exact error text expected from the parser.
        const char* reason;
    } rows[] = {
        {{"--frobnicate"}, "unknown option '--frobnicate'"},
        {{"--info"}, "--info needs a FILE"},
        {{"--info", "m.mby", "--motion"}, "option --motion needs a value"},
        {{"--info", "m.mby", "--frame", "nan"}, "--frame needs a finite number, not 'nan'"},
        {{"--info", "m.mby", "--frame", "inf"}, "--frame needs a finite number, not 'inf'"},
        {{"--info", "m.mby", "--frame", "1e39"}, "--frame '1e39' is out of range"},
        {{"--info", "m.mby", "--frame", "3x"}, "--frame needs a finite number, not '3x'"},
        {{"--info", "walk.key", "--frame", "2"}, "--frame needs a model; walk.key is a motion file"},
        {{"--info", "walk.key", "--motion", "run.key"}, "--motion needs a model; walk.key is a motion file"},
        {{"--info", "a.mby", "b.mby"}, "unexpected argument 'b.mby'"},
        {{"--info", "a.mby", "--size", "10x10"}, "unknown option '--size'"},
        {{"--render", "m.mby"}, "--render needs --output PNG or --output-dir DIR"},
        {{"--render", "--output", "o.png"}, "--render needs a MODEL"},
        {{"--render", "m.mby", "--output", "o.png", "--size", "0x480"},
         "--size '0x480' is out of range: it must be between 1x1 and 16384x16384"},
        {{"--render", "m.mby", "--output", "o.png", "--size", "16385x2"},
         "--size '16385x2' is out of range: it must be between 1x1 and 16384x16384"},
        {{"--render", "m.mby", "--output", "o.png", "--size", "99999999999x1"},
         "--size '99999999999x1' is out of range: it must be between 1x1 and 16384x16384"},
        {{"--render", "m.mby", "--output", "o.png", "--camera", "0,0,0,0,1e39"}, "--camera '0,0,0,0,1e39' is out of range"},
        {{"--render", "walk.key", "--output", "o.png"},
         "--render needs a model; walk.key is a motion file (give it with --motion)"},
        {{"--render", "m.mby", "--output", "a.png", "--output", "b.png"}, "option --output given twice"},
        {{"--info", "m.mby", "--json", "--json"}, "option --json given twice"},
        {{"--info", "m.mby", "--info"}, "--info given twice"},
        {{"m.mby", "--render", "--info"}, "--render and --info cannot be combined"},
        {{"--render", "m.mby", "--output", "o.png", "--size", "640"}, "--size needs WIDTHxHEIGHT, not '640'"},
        {{"--render", "m.mby", "--output", "o.png", "--camera", "1,2,3,4"},
         "--camera needs five finite numbers AX,AY,X,Y,Z, not '1,2,3,4'"},
        {{"--render", "m.mby", "--output", "o.png", "--camera", "1,2,3,4,5,6"},
         "--camera needs five finite numbers AX,AY,X,Y,Z, not '1,2,3,4,5,6'"},
        {{"--render", "m.mby", "--output", "o.png", "--json"}, "unknown option '--json'"},
        {{"--gl-info", "x"}, "unexpected argument 'x'"},
        {{"--gl-info", "--json"}, "unknown option '--json'"},
        {{"--version", "--offscreen"}, "unknown option '--offscreen'"},
        {{"m.mby", "--json"}, "unknown option '--json'"},
        {{"--check"}, "--check needs at least one FILE"},
        {{"--check", "a.mby", "--jobs", "0"}, "--jobs '0' is out of range: it must be between 1 and 256"},
        {{"--check", "a.mby", "--jobs", "257"}, "--jobs '257' is out of range: it must be between 1 and 256"},
        {{"--check", "a.mby", "--jobs", "two"}, "--jobs needs a whole number, not 'two'"},
        {{"--check", "a.mby", "--jobs"}, "option --jobs needs a value"},
        {{"--check", "a.mby", "--frame", "1"}, "unknown option '--frame'"},
        {{"--check", "a.mby", "-"}, "--check reads named files, not standard input ('-')"},
        {{"--info", "a.mby", "--strict"}, "unknown option '--strict'"},
        {{"--info", "a.mby", "--jobs", "2"}, "unknown option '--jobs'"},
        {{"--check", "a.mby", "--info"}, "--check and --info cannot be combined"},
        {{"--render", "a.mby", "b.mby", "--output", "o.png"},
         "unexpected argument 'b.mby' (several models need --output-dir DIR)"},
        {{"--render", "a.mby", "--output", "o.png", "--output-dir", "d"}, "--output and --output-dir cannot be combined"},
        {{"--render", "a.mby", "--output-dir", ""}, "--output-dir needs a folder name"},
        {{"--render", "a.mby", "x/a.mby", "--output-dir", "d"}, "a.mby and x/a.mby would both be drawn to a.png in --output-dir"},
        {{"--render", "a.mby", "a.key.mby", "b.key", "--output-dir", "d"},
         "--render needs a model; b.key is a motion file (give it with --motion)"},
        {{"--render", "a.mby", "-", "--output-dir", "d"}, "--output-dir reads named files, not standard input ('-')"},
    };
    for (const Row& row : rows) {
        CommandLine line;
        std::string error;
        std::string words;
        // The joined words are used only to label a failing row.
        for (const char* word : row.words) words += std::string(word) + " ";
        EXPECT_FALSE(Parse(row.words, &line, &error)) << words;
        EXPECT_EQ(error, row.reason) << words;
    }
}

TEST(CommandLine, MotionFileNames) {
    // Only a final ".key" extension counts, in any letter case, even when a folder name contains
    // dots; "key" alone has no extension, and "walk.key.mby" ends in ".mby".
    EXPECT_TRUE(IsMotionFileName("walk.key"));
    EXPECT_TRUE(IsMotionFileName("dir.x/WALK.Key"));
    EXPECT_FALSE(IsMotionFileName("key"));
    EXPECT_FALSE(IsMotionFileName("walk.key.mby"));
}

}  // namespace
