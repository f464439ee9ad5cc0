// What the main window's tests share: a whole main frame (view, bars, work
// pane) made as the program makes it, under the offscreen platform with the
// null GL driver, a registry of its own, and the sample character.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "editor/MainFrm.h"
#include "tests/support/Files.h"
#include "tests/support/Fixtures.h"

class QTreeWidget;

class FrameTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Loads the sample character through theEngine; fails the test when the
    // load is refused.
    void LoadSample();
    // Adds the sample motion named file to the key list and ticks its box
    // with a click, as the user would.
    void AddAndTickMotion(const char* file);
    // Runs a command as a click on its toolbar button or menu item would.
    void Command(int id);
    // Delivers the posted messages (the frame counter, redraw requests) and
    // the command-state update.
    void Deliver();

    int BarPosition();
    bool BarEnabled();
    bool CommandEnabled(int id);
    bool CommandChecked(int id);

    // Runs what earlier steps left queued (paints, command-state updates),
    // so that what follows is seen on its own.
    static void Settle();
    // Frames begun while action runs and the event loop then delivers what
    // it queued (a posted redraw request, the paint it asks for), after
    // what was queued before it has run.
    int FramesDrawnBy(const std::function<void()>& action);

    std::unique_ptr<CMainFrame> m_frame;
    TempFolder m_folder;
};
