/*
 * Sets up a real main window and file commands for the file tests, and gives them helpers that act
 * as a user would. SetUp points the registry at the test's own folder and resets the engine. It
 * routes the document's recent-file and refusal callbacks into m_recent and the prompt, then opens
 * an empty document so the template builds the frame before CFileCommands is attached to it. The
 * helpers write files, open them, tick motions by clicking and trigger command actions. Each one
 * ends in Deliver, so a test's assertions see the state after queued work and command-state
 * updates have run.
 */
#include "FilesFixture.h"

#include <unistd.h>

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTest>
#include <QTreeWidget>

#include <climits>
#include <cstdio>

#include "editor/CommandStates.h"
#include "editor/EngineClass.h"
#include "editor/FileCommands.h"
#include "editor/ItemHitTest.h"
#include "editor/MainFrm.h"
#include "editor/MotionDlg.h"
#include "platform/Registry.h"
#include "tests/support/FreshEngine.h"

// Copies the fixture triangle's first mesh once per name and shifts each copy's x by shift. For
// example, names {"a","b"} with shift 1 give two meshes whose vertices all lie one unit further
// along x. An empty names list gives a model with nodes but no meshes.
writers::ModelSpec MeshesNamed(const std::vector<std::string>& names, float shift) {
    writers::ModelSpec model = fixtures::Triangle();
    // Parent index 0 puts "child" under the first node, and -1 makes "other" a second root.
    model.nodes.push_back(writers::NodeSpec{"child", 0, {}, {}});
    model.nodes.push_back(writers::NodeSpec{"other", -1, {}, {}});
    // Copied by value before clear(), which would otherwise destroy the mesh it is read from.
    const writers::MeshSpec triangle = model.meshes[0];
    model.meshes.clear();
    for (const std::string& name : names) {
        writers::MeshSpec mesh = triangle;
        mesh.name = name;
        for (writers::Vec3& vertex : mesh.vertices) vertex.x += shift;
        model.meshes.push_back(mesh);
    }
    return model;
}

void FilesTest::SetUp() {
    char start[PATH_MAX];
    // Kept so TearDown can return to it, because opening a model changes the working directory;
    // "/" is the fallback when getcwd fails.
    m_start = getcwd(start, sizeof start) ? start : "/";
    // Each test gets its own registry file inside its temporary folder, so settings from one test
    // cannot reach another.
    platform::SetRegistryFile(m_folder.Path() + "/registry");
    ResetTheEngine();
    CAnvaraDoc* doc = m_template.Document();
    doc->onAddToRecentFiles = [this](const std::string& path) { m_recent.push_back(path); };
    // As the program shows a refused open.
    doc->onRefused = [this](const std::string& path, const std::string& reason) {
        // Only the file's name is shown, followed by ": " and the reason, which is the form the
        // drop and next-model tests match against.
        Frame()->SetPrompt(QFileInfo(QString::fromStdString(path)).fileName() + ": " + QString::fromStdString(reason));
    };
    // An empty path makes a new empty document; Frame() is null until this runs, so the file
    // commands can only be created after it.
    ASSERT_TRUE(m_template.OpenDocumentFile(""));
    m_commands = new CFileCommands(Frame(), &m_template, kSettleMs);
    Frame()->show();
    Deliver();
}

void FilesTest::TearDown() {
    // Textures go while the window (and its view) still exists.
    if (Frame()) ResetTheEngine();
    (void)!chdir(m_start.c_str());
    // Detaches the registry from the folder, which TempFolder removes when the test ends.
    platform::SetRegistryFile("");
}

CMotionDlg* FilesTest::Pane() const { return Frame()->WorkPane(); }

std::string FilesTest::WriteModel(const std::string& name, const writers::ModelSpec& model) const {
    return m_folder.Write(name, writers::WriteModel(model).bytes);
}

std::string FilesTest::WriteMotion(const std::string& name, int keyCount) const {
    return m_folder.Write(name, writers::WriteMotion(fixtures::Motion(keyCount)).bytes);
}

// The bytes land under path + ".saving" first, and rename then puts the new file over the old
// name, so the path ends up pointing to a new file rather than to rewritten contents.
void FilesTest::ReplaceByRename(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    const std::string temporary = path + ".saving";
    ASSERT_TRUE(writers::SaveFile(temporary, bytes));
    ASSERT_EQ(std::rename(temporary.c_str(), path.c_str()), 0);
}

void FilesTest::Open(const std::string& path) {
    // LastLoadError is streamed only when the assertion fails, to give the loader's reason.
    ASSERT_TRUE(m_template.OpenDocumentFile(path)) << theEngine.LastLoadError();
    Deliver();
}

void FilesTest::AddMotions(const std::vector<std::string>& paths, int tickRow) {
    QStringList list;
    for (const std::string& path : paths) list.append(QString::fromStdString(path));
    Pane()->AddKeyFiles(list);
    QTreeWidget* keys = Pane()->GetKeyList();
    // Switches to tab 3, the one holding the key list, so the click lands on a list that is
    // showing.
    Pane()->OnSelchangeTab(3);
    QTreeWidgetItem* row = keys->topLevelItem(tickRow);
    ASSERT_NE(row, nullptr);
    // A real click at the centre of the row's check box goes through the pane's own click
    // handling, which setting the check state directly would bypass.
    QTest::mouseClick(keys->viewport(), Qt::LeftButton, Qt::NoModifier, CheckBoxRect(keys, row).center());
    ASSERT_EQ(row->checkState(0), Qt::Checked);
    Deliver();
}

void FilesTest::Command(int id) {
    QAction* action = Frame()->Commands()->Action(id);
    ASSERT_NE(action, nullptr) << "command " << id;
    // States are refreshed first so enabled reflects the current model; a disabled command fails
    // the test instead of the trigger silently doing nothing.
    Frame()->Commands()->UpdateAll();
    ASSERT_TRUE(action->isEnabled()) << "command " << id;
    action->trigger();
    Deliver();
}

void FilesTest::Deliver() {
    // Posted events are sent before the loop runs, so work the handlers queued is done before
    // UpdateAll reads the state.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    Frame()->Commands()->UpdateAll();
}

bool FilesTest::WaitFor(const std::function<bool()>& done, int timeoutMs) {
    return QTest::qWaitFor(done, timeoutMs);
}

QString FilesTest::Prompt() const { return Frame()->PaneText(0); }

std::vector<std::string> FilesTest::KeyRows() const {
    std::vector<std::string> rows;
    const QTreeWidget* keys = Pane()->GetKeyList();
    // Column 0 holds the file name; a row's full path is kept in column 1.
    for (int row = 0; row < keys->topLevelItemCount(); ++row) rows.push_back(keys->topLevelItem(row)->text(0).toStdString());
    return rows;
}

// Returns the first ticked row, or -1 when no row is ticked or the list is empty.
int FilesTest::TickedKeyRow() const {
    const QTreeWidget* keys = Pane()->GetKeyList();
    for (int row = 0; row < keys->topLevelItemCount(); ++row)
        if (keys->topLevelItem(row)->checkState(0) == Qt::Checked) return row;
    return -1;
}
