// Files dropped on the window: each item sorted into the model, the motions
// or a refusal with its reason (a folder, a FIFO, a text file, a URL that is
// not a local file, a vanished file, a second model); a drop of a model and
// motions opens the model as File > Open does and then adds the motions; the
// refusals go to the prompt pane.
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTreeWidget>
#include <QUrl>

#include <climits>

#include "FilesFixture.h"
#include "editor/EngineClass.h"
#include "editor/FileCommands.h"
#include "editor/FileDrop.h"
#include "editor/MainFrm.h"
#include "editor/MotionDlg.h"

namespace {

// Wraps a path as a file URL, the form a file manager's drag carries.
QUrl Local(const std::string& path) { return QUrl::fromLocalFile(QString::fromStdString(path)); }

// Yields an empty string when getcwd fails, so a later comparison fails instead of reading an
// unset buffer.
std::string CurrentDirectory() {
    char buffer[PATH_MAX];
    return getcwd(buffer, sizeof buffer) ? buffer : "";
}

// Each row's URLs go through Classify alone; refusals are matched by prefix, so only the stated
// reason after the name is fixed.
TEST(DropPlan, EveryItemIsSortedOrRefusedWithItsReason) {
    TempFolder folder;
    // The files hold one byte each, so these rows test sorting by extension and file kind, not
    // whether a model loads; "M2.MBY" is accepted but "odd.Mby" is refused.
    const std::string model = folder.Write("m.mby", {1}), upper = folder.Write("M2.MBY", {1});
    const std::string walk = folder.Write("walk.key", {1}), wave = folder.Write("WAVE.KEY", {1});
    const std::string text = folder.Write("notes.txt", {1}), mixed = folder.Write("odd.Mby", {1});
    // The folder and the FIFO carry model and motion extensions, so only their kind can cause the
    // refusal.
    const std::string dir = folder.Path() + "/dir.mby", fifo = folder.Path() + "/pipe.key";
    ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);  // no writer: reading it would wait for ever
    // Never created, so it stands for a file gone between the drag and the drop.
    const std::string gone = folder.Path() + "/gone.mby";

    const struct {
        const char* name;
        QList<QUrl> urls;
        std::string model;
        std::vector<std::string> motions;
        std::vector<const char*> refusals;
    } rows[] = {
        {"a model", {Local(model)}, model, {}, {}},
        {"an upper-case model", {Local(upper)}, upper, {}, {}},
        {"motions", {Local(walk), Local(wave)}, "", {walk, wave}, {}},
        {"a model and motions", {Local(walk), Local(model), Local(wave)}, model, {walk, wave}, {}},
        {"a folder", {Local(dir)}, "", {}, {"dir.mby: is a folder"}},
        {"a FIFO", {Local(fifo)}, "", {}, {"pipe.key: is not a regular file"}},
        {"a text file", {Local(text)}, "", {}, {"notes.txt: is not a .mby model or .key motion"}},
        {"a mixed-case extension", {Local(mixed)}, "", {}, {"odd.Mby: is not a .mby model or .key motion"}},
        {"a web address", {QUrl("https://example.com/m.mby")}, "", {}, {"https://example.com/m.mby: is not a local file"}},
        {"a vanished file", {Local(gone)}, "", {}, {"gone.mby: cannot be opened"}},
        {"two models", {Local(model), Local(upper)}, model, {}, {"M2.MBY: is a second model"}},
    };
    // Expected values per row: the model is picked out wherever it lies in the drop, motions keep
    // their relative order (walk before wave), and in "two models" the first one is kept while the
    // second is refused.
    for (const auto& row : rows) {
        const DropPlan plan = CFileDrop::Classify(row.urls);
        EXPECT_EQ(plan.model.toStdString(), row.model) << row.name;
        std::vector<std::string> motions;
        for (const QString& motion : plan.motions) motions.push_back(motion.toStdString());
        EXPECT_EQ(motions, row.motions) << row.name;
        // ASSERT rather than EXPECT, so the loop below never indexes past the refusals it got.
        ASSERT_EQ(static_cast<size_t>(plan.refusals.size()), row.refusals.size()) << row.name;
        for (size_t i = 0; i < row.refusals.size(); ++i)
            EXPECT_TRUE(plan.refusals[static_cast<int>(i)].startsWith(QString::fromUtf8(row.refusals[i])))
                << row.name << ": " << plan.refusals[static_cast<int>(i)].toStdString();
    }
}

class Drop : public FilesTest {
protected:
    // Delivers a drag entering the window and a drop, as the window system
    // does; true when the window took the drop.
    bool DropOnWindow(const QList<QUrl>& urls) {
        // Lives on the stack for both events, which sendEvent delivers synchronously.
        QMimeData data;
        data.setUrls(urls);
        const QPoint centre = Frame()->rect().center();
        QDragEnterEvent enter(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(Frame(), &enter);
        // A window system sends no drop after a refused enter, so none is sent here either.
        if (!enter.isAccepted()) return false;
        QDropEvent drop(QPointF(centre), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(Frame(), &drop);
        // Flushes work the drop handler posted, such as the load, before the result is checked.
        Deliver();
        return drop.isAccepted();
    }
};

TEST_F(Drop, AModelAndTwoMotionsOpenAsFileOpenDoesAndThenJoinTheKeyList) {
    const std::string first = WriteModel("first.mby", MeshesNamed({"a"}));
    // An earlier model with a ticked motion gives the drop's load an existing key list to empty.
    Open(first);
    AddMotions({WriteMotion("old.key", 3)}, 0);
    // Cleared so only the dropped model's recent-file entry is counted.
    m_recent.clear();
    (void)!chdir("/");
    // A note with a file-name prefix, which the drop is expected to replace.
    Frame()->SetPrompt("first.mby: an earlier note");

    const std::string model = WriteModel("m.mby", MeshesNamed({"body"}));
    const std::string walk = WriteMotion("walk.key", 10), wave = WriteMotion("wave.key", 5);
    // The model sits between the motions, so it must be found wherever it lies in the drop.
    ASSERT_TRUE(DropOnWindow({Local(walk), Local(model), Local(wave)}));

    EXPECT_STREQ(theEngine.m_model.name, model.c_str());
    EXPECT_EQ(Frame()->windowTitle(), "m.mby - Anvara");
    EXPECT_EQ(m_recent, std::vector<std::string>{model});
    // The chdir("/") above makes this meaningful: only the open can have moved into the model's
    // folder.
    EXPECT_EQ(CurrentDirectory(), m_folder.Path()) << "the model's folder is the current directory";
    EXPECT_EQ(KeyRows(), (std::vector<std::string>{"walk.key", "wave.key"})) << "added after the load emptied the list";
    // Column 1 of a key row holds the full path the motion was added from.
    EXPECT_EQ(Pane()->GetKeyList()->topLevelItem(0)->text(1).toStdString(), walk);
    // Motions added by the drop come in unticked, unlike AddMotions, which clicks one.
    EXPECT_EQ(TickedKeyRow(), -1);
    // The prompt is back to its idle text, not the earlier note.
    EXPECT_EQ(Prompt(), QString::fromUtf8("준비")) << "an earlier note does not outlive the drop";
}

// Three bytes make a model the loader refuses; its reason comes first, then the classifier's
// refusals in drop order, joined by "; ".
TEST_F(Drop, RefusalsGoToThePromptAfterTheModelsOwnReason) {
    const std::string broken = m_folder.Write("broken.mby", {1, 2, 3});
    const std::string text = m_folder.Write("notes.txt", {1});
    ASSERT_TRUE(DropOnWindow({Local(broken), Local(text), QUrl("ftp://host/a.key")}));
    const QString prompt = Prompt();
    EXPECT_TRUE(prompt.startsWith("broken.mby: ")) << prompt.toStdString();
    EXPECT_TRUE(prompt.contains("; notes.txt: is not a .mby model or .key motion; ftp://host/a.key: is not a local file"))
        << prompt.toStdString();
    // Nothing is loaded because SetUp opened only an empty document and the one model was refused.
    EXPECT_EQ(theEngine.m_modelLoaded, 0);
}

TEST_F(Drop, OnlyDragsThatCarryFilesAreTaken) {
    // Plain text only, with no URLs, so the drag must be turned away as soon as it enters.
    QMimeData text;
    text.setText("m.mby");
    QDragEnterEvent enter(Frame()->rect().center(), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(Frame(), &enter);
    EXPECT_FALSE(enter.isAccepted());
}

}  // namespace
