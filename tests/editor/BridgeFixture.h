// A bridge wired to the stand-ins, on the null GL driver, with message boxes
// recorded instead of shown and GL calls recorded on demand.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "StandIns.h"
#include "editor/EngineClass.h"
#include "gl/NullDriver.h"
#include "platform/MessageBox.h"
#include "tests/support/Fixtures.h"

class BridgeTest : public ::testing::Test {
protected:
    BridgeTest();
    ~BridgeTest() override;

    // Writes layout as name into the test folder (with the Targa image that
    // Assorted's "skin" material names) and returns its path.
    std::string WriteModel(const std::string& name, const writers::ModelSpec& layout);
    std::string WriteMotion(const std::string& name, int keyCount);
    // Loads Assorted (and a motion of keyCount keys when keyCount > 0).
    void LoadAssorted(int keyCount = 0);

    // How many recorded calls are named name.
    int CountCalls(const std::string& name) const;
    bool Drew() const { return CountCalls("glClear") > 0; }

    TempFolder folder;
    FakeWorkPane pane;
    FakeFrameBar bar;
    MessageWindow window;
    std::vector<std::string> boxes;
    platform::ScopedMessageBoxSink boxSink;
    std::vector<gl::GLCall> calls;
    CEngineClass engine;
};
