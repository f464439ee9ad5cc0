// What the file commands' tests share: the window made through the document
// template as the program makes it (offscreen platform, null GL driver), the
// file commands hooked to it with a short settle time, a registry and a
// folder of their own, and small models whose meshes are named as a test
// needs them.
#pragma once

#include <gtest/gtest.h>

#include <QString>

#include <string>
#include <vector>

#include "editor/DocTemplate.h"
#include "tests/support/Fixtures.h"

class CFileCommands;
class CMainFrame;
class CMotionDlg;

// A model of three nodes ("root", "child" under it, a second root "other")
// with one triangle mesh per name, in the order given; every mesh's
// vertices are moved along x by shift, so two shifts are two different
// files of the same shape.
writers::ModelSpec MeshesNamed(const std::vector<std::string>& names, float shift = 0);

class FilesTest : public ::testing::Test {
protected:
    static constexpr int kSettleMs = 60;

    void SetUp() override;
    void TearDown() override;

    CMainFrame* Frame() const { return m_template.Frame(); }
    CMotionDlg* Pane() const;

    // Writes a model or motion into the test's folder (replacing the file
    // in place when it exists) and returns its path.
    std::string WriteModel(const std::string& name, const writers::ModelSpec& model) const;
    std::string WriteMotion(const std::string& name, int keyCount) const;
    // Writes bytes beside path and renames them over it, as editors save.
    static void ReplaceByRename(const std::string& path, const std::vector<std::uint8_t>& bytes);

    // Opens path as File > Open does; fails the test when it is refused.
    void Open(const std::string& path);
    // Appends motion rows to the key list and ticks row with a click.
    void AddMotions(const std::vector<std::string>& paths, int tickRow);
    // Runs a command as its menu item or key would.
    void Command(int id);
    // Delivers posted messages and the command-state update.
    void Deliver();
    // Runs the event loop until done() holds; false after timeoutMs.
    static bool WaitFor(const std::function<bool()>& done, int timeoutMs = 5000);
    QString Prompt() const;
    // The names of the key list's rows and the index of the ticked one (-1).
    std::vector<std::string> KeyRows() const;
    int TickedKeyRow() const;

    TempFolder m_folder;
    CSingleDocTemplate m_template;
    CFileCommands* m_commands = nullptr;
    std::vector<std::string> m_recent;
    std::string m_start;
};
