// The engine bridge's loading by extension, frame stepping, drawing and
// camera, against stand-ins of the work pane, the frame bar and the main
// window.
#include <sys/stat.h>

#include <cmath>

#include "BridgeFixture.h"
#include "editor/EngineMessages.h"
#include "engine/GlobalLists.h"
#include "engine/Motion.h"

namespace {

const char kNotAFile[] = "is not a .mby model or .key motion";

Received Position(long long frame, long long keyCount) { return Received{WM_FRAME_POSITION, frame, keyCount}; }

TEST_F(BridgeTest, ModelsLoadByTheExactExtensionOfTheFileName) {
    ASSERT_EQ(mkdir((folder.Path() + "/v1.2").c_str(), 0700), 0);
    struct Row {
        const char* name;
        bool loads;
    } rows[] = {
        {"a.mby", true},       {"b.MBY", true},  {"c.Mby", false},       {"d.mbx", false},  {"e.mby.bak", false},
        {"v1.2/f.mby", true},  // a dot in the folder: the file's own extension counts
        {"v1.2/g", false},     // a dot in the folder only: no extension of its own
        {"h", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row starts from a loaded one-node model; the row's file has three.
        ASSERT_TRUE(engine.LoadFile(WriteModel("base.mby", fixtures::Triangle())));
        const std::string path = WriteModel(row.name, fixtures::Assorted());
        EXPECT_EQ(engine.LoadFile(path), row.loads);
        EXPECT_EQ(engine.m_modelLoaded, 1);
        EXPECT_EQ(engine.m_model.nodeCount, row.loads ? 3 : 1);
        EXPECT_EQ(pane.nodeRows.size(), row.loads ? 3u : 1u);
        if (!row.loads) {
            EXPECT_EQ(engine.LastLoadError(), kNotAFile);
        }
    }
}

TEST_F(BridgeTest, AMotionBeforeAnyModelIsRefusedAndChangesNothing) {
    pane.keyRows = 2;
    EXPECT_FALSE(engine.LoadFile(WriteMotion("walk.key", 30)));
    EXPECT_EQ(engine.LastLoadError(), "no model is loaded");
    EXPECT_FALSE(engine.LoadFile(WriteMotion("walk.KEY", 30)));
    EXPECT_EQ(engine.m_motionLoaded, 0);
    EXPECT_EQ(engine.m_model.motion, nullptr);
    EXPECT_TRUE(bar.ranges.empty());
    EXPECT_TRUE(window.Take().empty());
    EXPECT_EQ(pane.keyRows, 2);
}

TEST_F(BridgeTest, MotionsLoadOnlyByTheirExactExtension) {
    LoadAssorted(5);
    EXPECT_FALSE(engine.LoadFile(WriteMotion("run.Key", 30)));
    EXPECT_EQ(engine.LastLoadError(), kNotAFile);
    EXPECT_EQ(engine.GetFrameCount(), 5);  // the old motion stays
    EXPECT_TRUE(engine.LoadFile(WriteMotion("run.KEY", 30)));
    EXPECT_EQ(engine.GetFrameCount(), 30);
}

TEST_F(BridgeTest, AMotionSetsTheBarRangeAndPostsFrameOneOfItsKeyCount) {
    LoadAssorted();
    engine.m_currentFrame = 7;
    ASSERT_TRUE(engine.LoadFile(WriteMotion("walk.key", 30)));
    ASSERT_EQ(bar.ranges.size(), 1u);
    EXPECT_EQ(bar.ranges[0].min, 0);
    EXPECT_EQ(bar.ranges[0].max, 29);
    EXPECT_TRUE(bar.ranges[0].redraw);
    EXPECT_EQ(window.Take(), std::vector<Received>{Position(1, 30)});
    EXPECT_EQ(engine.m_motionLoaded, 1);
    EXPECT_EQ(engine.m_currentFrame, 7);  // kept: the pose waits for the next frame request
    EXPECT_EQ(engine.m_model.motion->currentFrame, 0);
}

TEST_F(BridgeTest, ARefusedMotionLeavesTheModelWithoutOne) {
    LoadAssorted(30);
    writers::WrittenFile bad = writers::WriteMotion(fixtures::Motion(30));
    bad.PatchInt32("track 1 parent", 2);
    EXPECT_FALSE(engine.LoadFile(folder.Write("bad.key", bad.bytes)));
    EXPECT_NE(engine.LastLoadError().find("track 1"), std::string::npos) << engine.LastLoadError();
    EXPECT_EQ(engine.m_model.motion, nullptr);
    EXPECT_TRUE(bar.ranges.empty());
    EXPECT_TRUE(window.Take().empty());
}

TEST_F(BridgeTest, SetFrameStepsPosesAndPostsAsTheCounterExpects) {
    LoadAssorted(30);
    const float kMarker = 7;  // the motion's frame before the request
    struct Row {
        float start;
        float request;
        int playing;
        float current;      // m_currentFrame afterwards
        float motionFrame;  // the motion's frame afterwards
        bool drawn;
        bool posted;        // (the motion's frame, 30)
    } rows[] = {
        {29, NEXT_FRAME, 1, 0, 0, true, true},    // wraps from the last frame
        {3, NEXT_FRAME, 1, 4, 4, true, true},
        {31, NEXT_FRAME, 0, 0, 0, true, true},    // beyond a shorter motion's end: wraps too
        {3, 0, 0, 0, 0, true, true},
        {3, 12.75f, 0, 12.75f, 12.75f, true, true},
        {3, 29, 0, 29, 29, true, true},
        {3, 30, 0, 3, kMarker, false, false},     // the key count itself: ignored altogether
        {3, -1, 0, -1, kMarker, false, true},     // stored, not posed; the counter keeps its frame
        {3, -1, 1, -1, -1, true, true},           // while playing anything poses
        {3, 31, 0, 31, kMarker, false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "from " << row.start << " to " << row.request << " playing " << row.playing);
        engine.m_currentFrame = row.start;
        engine.m_model.motion->currentFrame = kMarker;
        pane.playing = row.playing;
        calls.clear();
        gl::RecordGLCalls(&calls);
        engine.SetFrame(row.request);
        gl::RecordGLCalls(nullptr);
        EXPECT_EQ(engine.m_currentFrame, row.current);
        EXPECT_EQ(engine.m_model.motion->currentFrame, row.motionFrame);
        EXPECT_EQ(Drew(), row.drawn);
        const std::vector<Received> expected{Position(static_cast<long long>(row.motionFrame), 30)};
        EXPECT_EQ(window.Take(), row.posted ? expected : std::vector<Received>{});
    }
    EXPECT_TRUE(pane.loadCheckedCalls.empty());
}

TEST_F(BridgeTest, SetFrameDoesNothingWithoutAModelOrAMotion) {
    gl::RecordGLCalls(&calls);
    engine.m_motionLoaded = 1;
    engine.SetFrame(3);
    engine.SetFrame(NEXT_FRAME);
    EXPECT_EQ(engine.m_currentFrame, 0);

    // A model load deletes the motion but leaves m_motionLoaded set.
    LoadAssorted(30);
    ASSERT_TRUE(engine.LoadFile(WriteModel("again.mby", fixtures::Assorted())));
    window.Take();
    calls.clear();
    engine.SetFrame(3);
    engine.SetFrame(NEXT_FRAME);
    EXPECT_EQ(engine.m_currentFrame, 0);
    EXPECT_EQ(engine.m_motionLoaded, 1);
    EXPECT_FALSE(Drew());
    EXPECT_TRUE(window.Take().empty());
    EXPECT_TRUE(pane.loadCheckedCalls.empty());
}

TEST_F(BridgeTest, AFrameRequestAfterTickingARowLoadsItsMotionFirst) {
    LoadAssorted();
    pane.tickedMotion = WriteMotion("walk.key", 30);

    // Stopped: the pane answers with its flag, 0, so the motion loads (range
    // and counter) but the model does not move.
    engine.SetFrame(5);
    EXPECT_EQ(pane.loadCheckedCalls, std::vector<int>{0});
    EXPECT_EQ(engine.m_motionLoaded, 1);
    EXPECT_EQ(bar.ranges.size(), 1u);
    EXPECT_EQ(window.Take(), std::vector<Received>{Position(1, 30)});
    EXPECT_EQ(engine.m_currentFrame, 0);

    // Playing: the request goes on to pose the loaded motion.
    engine.m_motionLoaded = 0;
    pane.playing = 1;
    engine.SetFrame(5);
    EXPECT_EQ(pane.loadCheckedCalls, (std::vector<int>{0, 0}));
    EXPECT_EQ(engine.m_model.motion->currentFrame, 5);
    EXPECT_EQ(window.Take(), (std::vector<Received>{Position(1, 30), Position(5, 30)}));

    // No row ticked: nothing.
    engine.m_motionLoaded = 0;
    pane.tickedMotion.clear();
    engine.SetFrame(8);
    EXPECT_EQ(engine.m_currentFrame, 5);
    EXPECT_TRUE(window.Take().empty());
}

TEST_F(BridgeTest, RenderDrawsAFrameOnlyWhileAModelIsLoaded) {
    gl::RecordGLCalls(&calls);
    engine.Render();
    EXPECT_TRUE(calls.empty());
    LoadAssorted();
    calls.clear();
    engine.Render();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front().name, "glClear");
    EXPECT_EQ(calls.back().name, "glFinish");
}

TEST_F(BridgeTest, ReleasingTheModelLeavesNothingToDrawOrReach) {
    LoadAssorted(30);
    ASSERT_FALSE(pane.materialRows.empty());
    gl::RecordGLCalls(&calls);
    engine.ReleaseModel();
    EXPECT_EQ(engine.m_modelLoaded, 0);
    EXPECT_EQ(engine.m_model.meshCount, 0);
    EXPECT_EQ(engine.m_model.motion, nullptr);
    EXPECT_EQ(g_materialList, nullptr);
    EXPECT_EQ(g_textureList, nullptr);
    EXPECT_TRUE(pane.materialRows.empty());
    EXPECT_TRUE(pane.meshRows.empty());
    calls.clear();
    engine.Render();
    engine.SetFrame(NEXT_FRAME);
    EXPECT_TRUE(calls.empty());
}

TEST_F(BridgeTest, ZoomMovesByWholeFiftiethsOfTheAmount) {
    struct Row {
        short amount;
        float z;
    } rows[] = {{120, 3}, {49, 5}, {50, 4}, {-120, 7}, {-49, 5}, {-32768, 660}, {32767, -650}};
    for (const Row& row : rows) {
        engine.ResetCamera();
        engine.Zoom(row.amount);
        EXPECT_EQ(engine.m_camera.z, row.z) << row.amount;
    }
}

TEST_F(BridgeTest, RotateAndPanFollowTheDrag) {
    engine.Rotate(10, 4, 20, 25);
    engine.Pan(10, 4, 20, 25);
    EXPECT_EQ(engine.m_camera.angleX, -5);  // previous y - new y
    EXPECT_EQ(engine.m_camera.angleY, 6);   // previous x - new x
    EXPECT_EQ(engine.m_camera.x, 6);
    EXPECT_EQ(engine.m_camera.y, 5);
    EXPECT_EQ(engine.m_camera.z, 5);
}

TEST_F(BridgeTest, ASecondModelResetsTheCameraEmptiesTheKeyListAndStopsTheFlag) {
    LoadAssorted(30);
    engine.Zoom(500);
    engine.Rotate(0, 30, 0, 40);
    engine.Pan(0, 3, 0, 4);
    engine.m_currentFrame = 12;
    pane.keyRows = 3;
    pane.playing = 1;
    ASSERT_TRUE(engine.LoadFile(WriteModel("again.mby", fixtures::Assorted())));
    const CCamera& camera = engine.m_camera;
    EXPECT_EQ(camera.angleX, 0);
    EXPECT_EQ(camera.angleY, 0);
    EXPECT_EQ(camera.angleZ, 0);
    EXPECT_EQ(camera.x, 0);
    EXPECT_EQ(camera.y, 0);
    EXPECT_EQ(camera.z, 5);
    EXPECT_EQ(pane.keyRows, 0);
    EXPECT_EQ(pane.playing, 0);
    EXPECT_EQ(engine.m_currentFrame, 12);
    EXPECT_EQ(engine.m_motionLoaded, 1);
    EXPECT_EQ(engine.m_model.motion, nullptr);
}

TEST_F(BridgeTest, ARefusedModelLeavesNothingThatReachesTheOldOne) {
    LoadAssorted(30);
    ASSERT_FALSE(pane.materialRows.empty());
    engine.m_pEditedBlendFactor = static_cast<unsigned*>(pane.materialRows[9].data);
    pane.keyRows = 2;
    writers::WrittenFile bad = writers::WriteModel(fixtures::Assorted());
    bad.PatchInt32("node 2 parent", 7);
    EXPECT_FALSE(engine.LoadFile(folder.Write("bad.mby", bad.bytes)));
    EXPECT_NE(engine.LastLoadError().find("node 2"), std::string::npos) << engine.LastLoadError();
    EXPECT_NE(engine.LastLoadError().find("offset"), std::string::npos) << engine.LastLoadError();
    EXPECT_EQ(engine.m_modelLoaded, 0);
    EXPECT_TRUE(pane.materialRows.empty());
    EXPECT_TRUE(pane.nodeRows.empty());
    EXPECT_TRUE(pane.meshRows.empty());
    EXPECT_EQ(engine.m_pEditedBlendFactor, nullptr);
    EXPECT_EQ(pane.keyRows, 2);  // key rows name files, not objects: kept

    gl::RecordGLCalls(&calls);
    engine.SetFrame(NEXT_FRAME);
    engine.Render();
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(window.Take().empty());

    // Files that cannot be read say why, as the reader puts it.
    ASSERT_EQ(mkdir((folder.Path() + "/folder.mby").c_str(), 0700), 0);
    for (const char* name : {"missing.mby", "folder.mby"}) {
        EXPECT_FALSE(engine.LoadFile(folder.Path() + "/" + name)) << name;
        EXPECT_FALSE(engine.LastLoadError().empty()) << name;
        EXPECT_NE(engine.LastLoadError(), kNotAFile) << name;
    }
}

TEST_F(BridgeTest, ATimerTickDuringALoadsMessageBoxDrawsNothing) {
    LoadAssorted(30);
    pane.playing = 1;
    // Without its image, the "skin" texture's box comes up halfway through the
    // load; the playback timer and a paint fire inside its event loop.
    ASSERT_EQ(mkdir((folder.Path() + "/other").c_str(), 0700), 0);
    const std::string path = folder.Write("other/assorted.mby", writers::WriteModel(fixtures::Assorted()).bytes);
    size_t callsInBoxes = 0;
    size_t rowsInBoxes = 0;
    platform::ScopedMessageBoxSink tick([&](const std::string& text, const std::string&, unsigned) {
        boxes.push_back(text);
        const size_t before = calls.size();
        engine.SetFrame(NEXT_FRAME);
        engine.Render();
        callsInBoxes += calls.size() - before;
        rowsInBoxes += pane.materialRows.size() + pane.nodeRows.size() + pane.meshRows.size();
        return platform::IDOK;
    });
    gl::RecordGLCalls(&calls);
    const float frame = engine.m_currentFrame;
    ASSERT_TRUE(engine.LoadFile(path)) << engine.LastLoadError();
    EXPECT_EQ(boxes, std::vector<std::string>{"skin.tga File Not Found!!!"});
    EXPECT_EQ(callsInBoxes, 0u);
    EXPECT_EQ(rowsInBoxes, 0u);
    EXPECT_EQ(engine.m_currentFrame, frame);
    EXPECT_TRUE(window.Take().empty());
    EXPECT_EQ(engine.m_modelLoaded, 1);
}

// The projection's own maths (the ratio, a portrait or empty window) is
// the render context's; the bridge forwards the size to the viewport and
// the projection, with its 60-degree field of view.
TEST_F(BridgeTest, ResizeSetsTheViewportAndProjection) {
    gl::RecordGLCalls(&calls);
    engine.Resize(640, 480);
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front().name, "glViewport");
    ASSERT_EQ(calls.front().args.size(), 4u);
    EXPECT_EQ(calls.front().args[0].integer, 0);
    EXPECT_EQ(calls.front().args[1].integer, 0);
    EXPECT_EQ(calls.front().args[2].integer, 640);
    EXPECT_EQ(calls.front().args[3].integer, 480);
    ASSERT_EQ(CountCalls("glFrustum"), 1);
    for (const gl::GLCall& call : calls) {
        if (call.name != "glFrustum") continue;
        ASSERT_EQ(call.args.size(), 6u);
        EXPECT_NEAR(call.args[3].real, std::tan(M_PI / 6), 1e-6) << "a vertical half-angle of 30 degrees";
        EXPECT_NEAR(call.args[1].real, call.args[3].real * 640 / 480, 1e-6) << "width over height";
    }
}

TEST_F(BridgeTest, RedrawRequestsGoToTheActiveView) {
    engine.RequestRedraw();  // no view yet: nowhere
    MessageWindow view;
    engine.m_pActiveView = &view;
    engine.RequestRedraw();
    EXPECT_EQ(view.Take(), std::vector<Received>{(Received{WM_REQUEST_REDRAW, 0, 0})});
    EXPECT_TRUE(window.Take().empty());
}

}  // namespace
