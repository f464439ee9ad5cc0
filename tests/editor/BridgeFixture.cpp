/*
 * Builds a bridge test fixture. The constructor loads the null GL driver, wires the pane, frame
 * bar and window to engine, and captures each message box text in boxes, answering it OK. The
 * destructor unwinds this state. The helpers write model, texture and motion files into folder,
 * load them, and count the recorded GL calls by name.
 */
#include "BridgeFixture.h"

#include "engine/GlobalLists.h"
#include "engine/ModelFiles.h"

BridgeTest::BridgeTest()
    : boxSink([this](const std::string& text, const std::string&, unsigned) {
          boxes.push_back(text);
          return platform::IDOK;
      }) {
    EXPECT_TRUE(gl::LoadNullGLDriver());
    engine.m_pWorkPane = &pane;
    engine.m_pFrameBar = &bar;
    engine.m_pMainWindow = &window;
    pane.engine = &engine;
}

BridgeTest::~BridgeTest() {
    gl::RecordGLCalls(nullptr);
    pane.ClearMaterialTree();
    engine.m_model.Clear();
    DestroyGlobalLists();
    window.Take();
}

std::string BridgeTest::WriteModel(const std::string& name, const writers::ModelSpec& layout) {
    const std::string path = folder.Write(name, writers::WriteModel(layout).bytes);
    // The texture goes beside the model, so "sub/a.mby" gets "sub/skin.tga" and a bare name gets
    // "skin.tga".
    folder.Write(FolderOf(name).empty() ? "skin.tga" : FolderOf(name) + "/skin.tga",
                 writers::WriteTga(fixtures::Image(16, 24)));
    return path;
}

std::string BridgeTest::WriteMotion(const std::string& name, int keyCount) {
    return folder.Write(name, writers::WriteMotion(fixtures::Motion(keyCount)).bytes);
}

void BridgeTest::LoadAssorted(int keyCount) {
    ASSERT_TRUE(engine.LoadFile(WriteModel("assorted.mby", fixtures::Assorted()))) << engine.LastLoadError();
    if (keyCount > 0) {
        ASSERT_TRUE(engine.LoadFile(WriteMotion("walk.key", keyCount))) << engine.LastLoadError();
    }
    // Discards what the window and frame bar received during loading, so that tests see only the
    // effects of later calls.
    window.Take();
    bar.ranges.clear();
}

int BridgeTest::CountCalls(const std::string& name) const {
    int count = 0;
    // Only calls whose name matches exactly are counted.
    for (const gl::GLCall& call : calls) count += call.name == name;
    return count;
}
