// Opening files through the document and the template, and the recent-file
// list in the registry store.
#include <unistd.h>

#include <QMenu>
#include <QMenuBar>

#include <climits>
#include <string>

#include "FrameFixture.h"
#include "editor/AnvaraDoc.h"
#include "editor/DocTemplate.h"
#include "editor/EngineClass.h"
#include "editor/RecentFileList.h"
#include "engine/Mesh.h"
#include "platform/Registry.h"
#include "tests/support/FreshEngine.h"

namespace {

// Returns the working directory, or an empty string when getcwd fails, so a failed lookup compares
// unequal to any real folder in the checks below.
std::string CurrentDirectory() {
    char buffer[PATH_MAX];
    return getcwd(buffer, sizeof buffer) ? buffer : "";
}

// Each test gets its own registry file in a temporary folder, an engine with nothing loaded, and a
// single-document template whose document reports recent-file additions into m_recent and refusal
// reasons into m_refusals for the tests to inspect.
class Document : public ::testing::Test {
protected:
    void SetUp() override {
        // Opening a file changes the current directory, which several tests check, so the starting
        // directory is kept for TearDown to return to.
        m_start = CurrentDirectory();
        // Recent files are stored in this test's own file, so one test's list never shows up in
        // another.
        platform::SetRegistryFile(m_folder.Path() + "/registry");
        ResetTheEngine();
        CAnvaraDoc* doc = m_template.Document();
        // The hooks are set before any open, because the opens in the tests report through them.
        doc->onAddToRecentFiles = [this](const std::string& path) { m_recent.push_back(path); };
        doc->onRefused = [this](const std::string&, const std::string& reason) { m_refusals.push_back(reason); };
    }
    void TearDown() override {
        // The model goes while the template's window and its rows exist.
        ResetTheEngine();
        (void)!chdir(m_start.c_str());
        platform::SetRegistryFile("");
    }

    std::string m_start;
    // Members are destroyed in reverse order, so m_template goes before m_folder, whose path the
    // registry still names until TearDown clears it.
    TempFolder m_folder;
    CSingleDocTemplate m_template;
    std::vector<std::string> m_recent;
    std::vector<std::string> m_refusals;
};

TEST_F(Document, ANewDocumentHasTheProgramsTitle) {
    // An empty path opens a new, empty document, and the window shows only the program's name.
    ASSERT_TRUE(m_template.OpenDocumentFile(""));
    ASSERT_NE(m_template.Frame(), nullptr);
    EXPECT_EQ(m_template.Frame()->windowTitle(), "Taldo Game developer Anvara Tool - Anvara");
}

TEST_F(Document, FileOpenTitlesWithTheNameAndRecordsTheFullPath) {
    ASSERT_TRUE(m_template.OpenDocumentFile(""));
    CAnvaraDoc* doc = m_template.Document();
    std::string initialFolder = "unset";
    // theEngine is global, so the folder set here is cleared at the end of the test.
    theEngine.m_modelFolder = "/models";
    doc->chooseModelFile = [&](const std::string& folder) {
        initialFolder = folder;
        return SamplePath("hero.mby");
    };
    // OnFileOpen offers chooseModelFile the engine's model folder. It loads the returned path,
    // titles the document with the file name alone, records the full path and moves into the
    // file's folder.
    doc->OnFileOpen();
    EXPECT_EQ(initialFolder, "/models");
    EXPECT_EQ(doc->GetTitle(), "hero.mby");
    ASSERT_EQ(m_recent.size(), 1u);
    EXPECT_EQ(m_recent[0], SamplePath("hero.mby"));
    EXPECT_EQ(CurrentDirectory(), SamplesFolder());
    EXPECT_EQ(theEngine.m_modelLoaded, 1);
    theEngine.m_modelFolder.clear();
}

TEST_F(Document, ARefusedFileKeepsItsPathAsTitleAndLeavesTheRecentFiles) {
    ASSERT_TRUE(m_template.OpenDocumentFile(""));
    CAnvaraDoc* doc = m_template.Document();
    // Three bytes are too short to be read as a model, so the load is refused with a reason that
    // names an offset.
    const std::string broken = m_folder.Write("broken.mby", {1, 2, 3});
    doc->chooseModelFile = [&](const std::string&) { return broken; };
    doc->OnFileOpen();
    EXPECT_EQ(doc->GetTitle().toStdString(), broken);
    EXPECT_TRUE(m_recent.empty());
    ASSERT_EQ(m_refusals.size(), 1u);
    EXPECT_NE(m_refusals[0].find("offset"), std::string::npos) << m_refusals[0];
    EXPECT_EQ(theEngine.m_modelLoaded, 0);
    EXPECT_EQ(CurrentDirectory(), m_folder.Path());  // changed, not restored
}

// With a model open and edited, a cancelled File > Open keeps all of it: the
// title, the folder, the recent list, and the model as edited (a load would
// hide every mesh again).
TEST_F(Document, CancellingFileOpenChangesNothing) {
    ASSERT_TRUE(m_template.OpenDocumentFile(""));
    CAnvaraDoc* doc = m_template.Document();
    doc->chooseModelFile = [](const std::string&) { return SamplePath("hero.mby"); };
    doc->OnFileOpen();
    ASSERT_EQ(theEngine.m_modelLoaded, 1);
    theEngine.SetMeshVisible(&theEngine.m_model.meshes[0], 1);

    // An empty path from the chooser is taken as a cancel.
    doc->chooseModelFile = [](const std::string&) { return std::string(); };
    doc->OnFileOpen();
    EXPECT_EQ(doc->GetTitle(), "hero.mby");
    EXPECT_EQ(CurrentDirectory(), SamplesFolder());
    EXPECT_EQ(m_recent, std::vector<std::string>{SamplePath("hero.mby")});
    EXPECT_TRUE(m_refusals.empty());
    EXPECT_EQ(theEngine.m_modelLoaded, 1);
    EXPECT_EQ(theEngine.m_model.meshes[0].visible, 1) << "the model was read again";
}

TEST_F(Document, AFileRefusedAtStartUpTakesTheWindowAway) {
    // A motion before any model is refused; the window made for it goes.
    EXPECT_FALSE(m_template.OpenDocumentFile(SamplePath("walk.key")));
    EXPECT_EQ(m_template.Frame(), nullptr);
    // The refusal reason stays readable through LastLoadError after the window is gone.
    EXPECT_EQ(theEngine.LastLoadError(), "no model is loaded");
}

TEST_F(Document, TheTemplatesOpenRecordsTheFileAndNamesTheWindow) {
    ASSERT_TRUE(m_template.OpenDocumentFile(SamplePath("hero.mby")));
    EXPECT_EQ(m_template.Frame()->windowTitle(), "hero.mby - Anvara");
    ASSERT_EQ(m_recent.size(), 1u);
    EXPECT_EQ(m_recent[0], SamplePath("hero.mby"));
}

// A relative name is the file it names from where the program stands, also
// once the open has made the file's folder the current directory.
TEST_F(Document, ARelativePathIsRecordedAsTheFileItNamed) {
    // Standing in the samples' parent makes "samples/hero.mby" a relative name. The recent list
    // must still get the absolute path, even though the open then moves into samples.
    ASSERT_EQ(chdir(SamplesFolder().c_str()), 0);
    ASSERT_EQ(chdir(".."), 0);
    ASSERT_TRUE(m_template.OpenDocumentFile("samples/hero.mby"));
    ASSERT_EQ(m_recent.size(), 1u);
    EXPECT_EQ(m_recent[0], SamplePath("hero.mby"));
    EXPECT_EQ(CurrentDirectory(), SamplesFolder());
}

TEST(RecentFiles, KeepsFourNewestFirstAcrossARestart) {
    TempFolder folder;
    platform::SetRegistryFile(folder.Path() + "/registry");
    {
        CRecentFileList list("Software\\Taldo\\Anvara", 4);
        list.ReadList();
        EXPECT_TRUE(list.Entries().empty());
        // With room for four, the adds go a; b a; c b a; d c b a. The repeated /b.mby moves to the
        // front instead of being added twice, giving b d c a. Then /e.mby pushes out the oldest,
        // /a.mby.
        for (const char* path : {"/a.mby", "/b.mby", "/c.mby", "/d.mby", "/b.mby", "/e.mby"}) list.Add(path);
        EXPECT_EQ(list.Entries(), (std::vector<std::string>{"/e.mby", "/b.mby", "/d.mby", "/c.mby"}));
        ASSERT_TRUE(list.WriteList());
    }
    platform::SetRegistryFile(folder.Path() + "/registry");  // a new process reads the file afresh
    CRecentFileList again("Software\\Taldo\\Anvara", 4);
    again.ReadList();
    EXPECT_EQ(again.Entries(), (std::vector<std::string>{"/e.mby", "/b.mby", "/d.mby", "/c.mby"}));
    // Remove(1) drops the second entry, /b.mby, and the later entries close up behind it.
    again.Remove(1);
    ASSERT_TRUE(again.WriteList());
    platform::SetRegistryFile(folder.Path() + "/registry");
    CRecentFileList third("Software\\Taldo\\Anvara", 4);
    third.ReadList();
    EXPECT_EQ(third.Entries(), (std::vector<std::string>{"/e.mby", "/d.mby", "/c.mby"}));
    platform::SetRegistryFile("");
}

}  // namespace
