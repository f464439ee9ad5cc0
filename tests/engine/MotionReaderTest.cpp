// Loading motion files into a loaded model.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>

#include "tests/support/Fixtures.h"
#include "engine/FileArrays.h"
#include "engine/GlobalLists.h"
#include "engine/Model.h"
#include "engine/Motion.h"
#include "gl/NullDriver.h"
#include "platform/MessageBox.h"

namespace {

using writers::WrittenFile;

// Each test gets a fresh model loaded from the Assorted fixture, whose three nodes cap how many
// tracks a motion may have, and then loads motions into that model.
class MotionReader : public ::testing::Test {
protected:
    // SetUp stops at the first failed step, so no test runs against a model that did not load.
    void SetUp() override {
        ASSERT_TRUE(gl::LoadNullGLDriver());
        ASSERT_TRUE(CreateGlobalLists());
        // Assorted names a texture this folder lacks: its box goes nowhere.
        const std::string path = folder.Write("model.mby", writers::WriteModel(fixtures::Assorted()).bytes);
        ASSERT_TRUE(model.SetName(path.c_str()));
        ASSERT_TRUE(model.Load()) << model.LoadError();
    }
    void TearDown() override {
        model.Clear();
        DestroyGlobalLists();
    }

    // Deletes any current motion first, so each call starts from no motion, then rewrites
    // motion.key with the given bytes and loads it; on failure model.LoadError() holds the reason.
    bool LoadMotion(const WrittenFile& file) {
        model.DeleteMotion();
        return model.LoadMotion(folder.Write("motion.key", file.bytes).c_str());
    }

    TempFolder folder;
    CModel model;
    // Answers every message box the engine raises with 1 for the fixture's lifetime, so failures
    // are read through LoadError instead.
    platform::ScopedMessageBoxSink quiet{[](const std::string&, const std::string&, unsigned) { return 1; }};
};

TEST_F(MotionReader, KeysAndParentsLandInTheirTracks) {
    // fixtures::Motion(n) gives three tracks of n keys: track 1's parent is 0, track 2 has none
    // (-1), and key k has position.x equal to k, as the checks below show.
    writers::MotionSpec layout = fixtures::Motion(30);
    layout.tracks[2].keys[29].rotation = {0, 1, 0, 0};
    const WrittenFile file = writers::WriteMotion(layout);
    // Eight header bytes (key count at offset 0, track count at offset 4), then for each track a
    // 4-byte parent and 28 bytes per key: 8 + 3 × (4 + 28 × 30) = 2540.
    ASSERT_EQ(file.bytes.size(), 8u + 3u * (4u + 28u * 30u));
    ASSERT_TRUE(LoadMotion(file)) << model.LoadError();
    ASSERT_NE(model.motion, nullptr);
    EXPECT_EQ(model.motion->keyCount, 30);
    EXPECT_EQ(model.motion->trackCount, 3);
    // A freshly loaded motion starts at frame 0.
    EXPECT_EQ(model.motion->currentFrame, 0.0f);
    EXPECT_EQ(model.motion->tracks[1].parent, 0);
    EXPECT_EQ(model.motion->tracks[2].parent, -1);
    EXPECT_EQ(model.motion->tracks[1].keys[17].position.x, 17.0f);
    EXPECT_EQ(model.motion->tracks[2].keys[29].rotation.y, 1.0f);
}

TEST_F(MotionReader, OneKeyAndNoTracksAreMotions) {
    // The smallest key count, 1, is accepted.
    ASSERT_TRUE(LoadMotion(writers::WriteMotion(fixtures::Motion(1)))) << model.LoadError();
    EXPECT_EQ(model.motion->keyCount, 1);
    // Keys but no tracks: the file is only the header, and zero tracks is not refused.
    writers::MotionSpec none;
    none.keyCount = 5;
    ASSERT_TRUE(LoadMotion(writers::WriteMotion(none))) << model.LoadError();
    EXPECT_EQ(model.motion->trackCount, 0);
    // Fewer tracks than nodes.
    writers::MotionSpec two = fixtures::Motion(4);
    two.tracks.pop_back();
    ASSERT_TRUE(LoadMotion(writers::WriteMotion(two))) << model.LoadError();
    EXPECT_EQ(model.motion->trackCount, 2);
}

// A motion loaded over another replaces it: the first one's file image is
// let go at once, not when the model goes.
TEST_F(MotionReader, ALoadOverAMotionReplacesItAndLetsItsImageGo) {
    // Taken before any motion loads, so the checks below measure only the file images that motions
    // hold.
    const std::size_t imagesBefore = LiveFileImages();
    const std::string three = folder.Write("three.key", writers::WriteMotion(fixtures::Motion(3)).bytes);
    const std::string five = folder.Write("five.key", writers::WriteMotion(fixtures::Motion(5)).bytes);
    ASSERT_TRUE(model.LoadMotion(three.c_str())) << model.LoadError();
    // A loaded motion keeps its file image alive: one more than before.
    EXPECT_EQ(LiveFileImages(), imagesBefore + 1);
    ASSERT_TRUE(model.LoadMotion(five.c_str())) << model.LoadError();
    ASSERT_NE(model.motion, nullptr);
    EXPECT_EQ(model.motion->keyCount, 5);
    EXPECT_EQ(model.motion->tracks[1].keys[4].position.x, 4.0f);
    EXPECT_EQ(LiveFileImages(), imagesBefore + 1) << "the first motion is still held";
    // A refused load over a motion leaves none, and nothing held.
    EXPECT_FALSE(model.LoadMotion((folder.Path() + "/absent.key").c_str()));
    EXPECT_EQ(model.motion, nullptr);
    EXPECT_EQ(LiveFileImages(), imagesBefore);
}

TEST_F(MotionReader, FailedLoadLeavesNoMotion) {
    ASSERT_TRUE(LoadMotion(writers::WriteMotion(fixtures::Motion(3))));
    // The failed load below starts from no motion, so the null result and the message come from
    // the failure alone.
    model.DeleteMotion();
    EXPECT_FALSE(model.LoadMotion((folder.Path() + "/absent.key").c_str()));
    EXPECT_EQ(model.motion, nullptr);
    // The reason joins the loader's text with the system's error description in parentheses.
    EXPECT_EQ(model.LoadError(), "cannot be opened (No such file or directory)");
}

// One table row: a label for the trace, a change applied to a copy of the good file, and the exact
// reason LoadError must report.
struct Damage {
    const char* what;
    std::function<void(WrittenFile&)> damage;
    std::string reason;
};

TEST_F(MotionReader, DamagedMotionsAreRefusedWithTheirReason) {
    const WrittenFile good = writers::WriteMotion(fixtures::Motion(4));
    // Each reason names the field and its file offset. With keyCount INT_MAX the size check on the
    // tracks fails first and is reported at the track count (offset 4); cutting one byte leaves
    // size − 9 bytes after the header. Parents must be -1 or an earlier track, so 0 on track 0, 2
    // on track 1 and -5 are all refused.
    const std::vector<Damage> rows = {
        {"no keys", [](WrittenFile& f) { f.PatchInt32("keyCount", 0); }, "keyCount 0 is not positive (offset 0)"},
        {"negative keys", [](WrittenFile& f) { f.PatchInt32("keyCount", -3); },
         "keyCount -3 is not positive (offset 0)"},
        {"negative tracks", [](WrittenFile& f) { f.PatchInt32("trackCount", -1); },
         "trackCount -1 is negative (offset 4)"},
        {"more tracks than nodes", [](WrittenFile& f) { f.PatchInt32("trackCount", 4); },
         "trackCount 4 is more than the model's 3 nodes (offset 4)"},
        {"keys past the file", [](WrittenFile& f) { f.PatchInt32("keyCount", INT_MAX); },
         "trackCount 3 needs more than the " + std::to_string(good.bytes.size() - 8) +
             " bytes that remain (offset 4)"},
        {"parent after its track", [](WrittenFile& f) { f.PatchInt32("track 1 parent", 2); },
         "track 1: parent 2 is not an earlier track (offset " + std::to_string(good.Offset("track 1 parent")) + ")"},
        {"parent is the track itself", [](WrittenFile& f) { f.PatchInt32("track 0 parent", 0); },
         "track 0: parent 0 is not an earlier track (offset 8)"},
        {"parent -5", [](WrittenFile& f) { f.PatchInt32("track 2 parent", -5); },
         "track 2: parent -5 is not an earlier track (offset " + std::to_string(good.Offset("track 2 parent")) + ")"},
        {"ends inside the keys", [](WrittenFile& f) { f.Truncate(f.bytes.size() - 1); },
         "trackCount 3 needs more than the " + std::to_string(good.bytes.size() - 9) +
             " bytes that remain (offset 4)"},
        {"ends inside the header", [](WrittenFile& f) { f.Truncate(6); },
         "file ends inside the track count (offset 4)"},
    };
    for (const Damage& row : rows) {
        SCOPED_TRACE(row.what);
        // Each row damages its own copy, so one row's change never carries into the next.
        WrittenFile damaged = good;
        row.damage(damaged);
        EXPECT_FALSE(LoadMotion(damaged));
        // A refused file leaves no motion, whatever the damage.
        EXPECT_EQ(model.motion, nullptr);
        EXPECT_EQ(model.LoadError(), row.reason);
    }
}

}  // namespace
