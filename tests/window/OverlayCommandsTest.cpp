// The view's overlays in the main window: B, W and G switch the skeleton, the
// wireframe and the ground grid (off at start, ticked in the View menu while
// on, each a redraw); a node picked in the Node tab is named in the prompt
// pane and marked in the skeleton, and never changes what the model draws;
// the statistics pane, after the other three, counts what the last frame
// drew, as `anvara --info` counts the sample's meshes.
#include <QAction>
#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTabBar>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>
#include <map>
#include <vector>

#include "FrameFixture.h"
#include "editor/AnvaraView.h"
#include "editor/CommandStates.h"
#include "editor/EngineClass.h"
#include "editor/MotionDlg.h"
#include "engine/Mesh.h"
#include "gl/NullDriver.h"
#include "res/CommandIds.h"
#include "tests/support/RunProcess.h"

using namespace res;

namespace {

// The GL calls of one frame, written out, so two frames compare as text.
std::vector<std::string> FrameCalls() {
    std::vector<gl::GLCall> calls;
    gl::RecordGLCalls(&calls);
    theEngine.Render();
    gl::RecordGLCalls(nullptr);
    std::vector<std::string> written;
    for (const gl::GLCall& call : calls) {
        std::string line = call.name;
        for (const gl::GLCallArg& arg : call.args)
            line += " " + (arg.kind == gl::GLCallArg::Real ? std::to_string(arg.real) : std::to_string(arg.integer));
        written.push_back(line);
    }
    return written;
}

class Overlays : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        m_frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_frame.get()));
    }

    QLabel* Pane(const char* name) { return m_frame->findChild<QLabel*>(name); }
    QString Statistics() { return Pane("statisticsPane")->text(); }

    // The View menu's item for command id.
    QAction* ViewMenuItem(int id) {
        for (QAction* menu : m_frame->menuBar()->actions())
            if (menu->text() == QString::fromUtf8("보기(&V)"))
                for (QAction* item : menu->menu()->actions())
                    if (item == m_frame->Commands()->Action(id)) return item;
        return nullptr;
    }
};

TEST_F(Overlays, BWAndGSwitchTheirOverlayFromTheView) {
    LoadSample();
    const struct Row {
        int id;
        Qt::Key key;
        bool CViewOverlays::*shows;
    } rows[] = {
        {ID_VIEW_SKELETON, Qt::Key_B, &CViewOverlays::skeleton},
        {ID_VIEW_WIREFRAME, Qt::Key_W, &CViewOverlays::wireframe},
        {ID_VIEW_GRID, Qt::Key_G, &CViewOverlays::grid},
    };
    CAnvaraView* view = m_frame->GetActiveView();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        ASSERT_NE(ViewMenuItem(row.id), nullptr) << "a View menu item";
        EXPECT_FALSE(CommandChecked(row.id)) << "off at start";
        EXPECT_FALSE(theEngine.m_overlays.*row.shows);
        for (bool on : {true, false}) {
            std::vector<gl::GLCall> calls;
            gl::RecordGLCalls(&calls);
            view->setFocus();
            QTest::keyClick(view, row.key);
            Deliver();
            EXPECT_EQ(theEngine.m_overlays.*row.shows, on);
            EXPECT_EQ(CommandChecked(row.id), on);
            // The paint the redraw request asks for.
            EXPECT_TRUE(QTest::qWaitFor([&] {
                return std::any_of(calls.begin(), calls.end(), [](const gl::GLCall& c) { return c.name == "glClear"; });
            }, 5000)) << "the view redraws";
            gl::RecordGLCalls(nullptr);
        }
    }
}

TEST_F(Overlays, APickedNodeIsNamedAndMarkedButNeverChangesTheModel) {
    LoadSample();
    for (int m = 0; m < theEngine.m_model.meshCount; ++m) theEngine.SetMeshVisible(&theEngine.m_model.meshes[m], 1);
    CMotionDlg* pane = m_frame->WorkPane();
    pane->GetTab()->setCurrentIndex(1);
    QTreeWidget* tree = pane->GetNodeTree();
    tree->expandAll();
    const std::vector<std::string> before = FrameCalls();

    QTreeWidgetItem* hand = pane->NodeItems().at(7);
    ASSERT_EQ(hand->text(0), "l_hand");
    tree->scrollToItem(hand);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualItemRect(hand).center());
    Deliver();
    EXPECT_EQ(m_frame->PaneText(0), QString::fromUtf8("선택한 노드: l_hand"));
    EXPECT_EQ(theEngine.m_overlays.selectedNode, 7);
    EXPECT_EQ(FrameCalls(), before) << "with the skeleton off, the frame is the same";

    // The skeleton marks it: one point drawn on its own, larger.
    theEngine.m_overlays.skeleton = true;
    const std::vector<std::string> marked = FrameCalls();
    EXPECT_NE(std::find(marked.begin(), marked.end(), "glPointSize 9.000000"), marked.end());

    tree->clearSelection();
    Deliver();
    EXPECT_EQ(theEngine.m_overlays.selectedNode, -1);
    EXPECT_EQ(m_frame->PaneText(0), QString::fromUtf8("준비"));

    // A model opened anew takes the selection away with the old rows.
    tree->setCurrentItem(pane->NodeItems().at(3));
    ASSERT_EQ(theEngine.m_overlays.selectedNode, 3);
    LoadSample();
    EXPECT_EQ(theEngine.m_overlays.selectedNode, -1);
}

TEST_F(Overlays, TheStatisticsPaneCountsWhatTheFrameDrew) {
    QLabel* statistics = Pane("statisticsPane");
    ASSERT_NE(statistics, nullptr);
    EXPECT_EQ(statistics->accessibleDescription(), "statistics");
    EXPECT_GT(statistics->mapTo(m_frame.get(), QPoint()).x(), Pane("statePane")->mapTo(m_frame.get(), QPoint()).x())
        << "after the other three panes";
    EXPECT_EQ(Statistics(), "") << "nothing loaded, nothing counted";

    // The sample's meshes as the command line counts them.
    const ProcessResult info =
        RunProcess(ANVARA_BINARY, {"--info", SamplePath("hero.mby"), "--json"});
    ASSERT_EQ(info.status, 0) << info.err;
    std::map<QString, std::pair<int, int>> meshes;  // name: triangles, vertices
    for (const QJsonValue& mesh : QJsonDocument::fromJson(QByteArray::fromStdString(info.out))["meshes"].toArray())
        meshes[mesh["name"].toString()] = {mesh["triangleCount"].toInt(), mesh["vertexCount"].toInt()};
    ASSERT_EQ(meshes.size(), 2u);

    LoadSample();
    const QRegularExpression format(QString::fromUtf8("^메시 (\\d+) · 삼각형 (\\d+) · 정점 (\\d+) · \\d+\\.\\d ms$"));
    const struct Row {
        const char* what;
        bool body, clothes;
    } rows[] = {{"none shown", false, false}, {"the body", true, false}, {"both", true, true}, {"the clothes", false, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        theEngine.SetMeshVisible(&theEngine.m_model.meshes[0], row.body);
        theEngine.SetMeshVisible(&theEngine.m_model.meshes[1], row.clothes);
        const int count = row.body + row.clothes;
        const int triangles = (row.body ? meshes["body"].first : 0) + (row.clothes ? meshes["clothes"].first : 0);
        const int vertices = (row.body ? meshes["body"].second : 0) + (row.clothes ? meshes["clothes"].second : 0);
        const QString expected =
            QString::fromUtf8("메시 %1 · 삼각형 %2 · 정점 %3 · ").arg(count).arg(triangles).arg(vertices);
        theEngine.Render();
        // A frame that comes within a quarter second of the last update shows
        // once the quarter second is over.
        EXPECT_TRUE(QTest::qWaitFor([&] { return Statistics().startsWith(expected); }, 5000))
            << Statistics().toStdString() << " instead of " << expected.toStdString();
        EXPECT_TRUE(format.match(Statistics()).hasMatch()) << Statistics().toStdString();
    }
}

}  // namespace
