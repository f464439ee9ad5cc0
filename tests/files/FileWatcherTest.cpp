// Watching files: a burst of writes is reported once, after it settles; a
// file replaced by a rename, or deleted and made again, is watched on under
// its name; other files of the folder are not reported; turned off, nothing
// is watched.
#include <unistd.h>

#include <QTest>

#include <cstdio>
#include <vector>

#include <gtest/gtest.h>

#include "editor/FileWatcher.h"
#include "tests/support/Fixtures.h"

namespace {

class Watcher : public ::testing::Test {
protected:
    void Make(int settleMs) {
        m_watcher = std::make_unique<CFileWatcher>(settleMs);
        m_watcher->SetSettledHandler([this](const QStringList& changed) { m_reports.push_back(changed); });
    }
    QString File(const char* name, std::uint8_t byte = 1) {
        return QString::fromStdString(m_folder.Write(name, {byte}));
    }
    bool WaitForReports(size_t count) {
        return QTest::qWaitFor([&] { return m_reports.size() >= count; }, 5000);
    }

    TempFolder m_folder;
    std::unique_ptr<CFileWatcher> m_watcher;
    std::vector<QStringList> m_reports;
};

TEST_F(Watcher, ABurstOfWritesToTwoFilesIsReportedOnceWhenItSettles) {
    // Long enough that the burst's writes all land inside it.
    Make(1000);
    const QString model = File("m.mby"), motion = File("walk.key");
    m_watcher->SetFiles({model, motion});
    for (std::uint8_t i = 0; i < 5; ++i) {
        File(i % 2 ? "walk.key" : "m.mby", i);
        // Each write restarts the wait.
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_watcher->SettlePending(); }, 5000));
        ASSERT_TRUE(m_reports.empty()) << "reported in the middle of the burst, after write " << int(i);
    }
    ASSERT_TRUE(WaitForReports(1));
    QCoreApplication::processEvents();
    ASSERT_EQ(m_reports.size(), 1u);
    EXPECT_EQ(m_reports[0], (QStringList{model, motion})) << "in the order the files were set";
}

TEST_F(Watcher, AFileReplacedByARenameIsWatchedOnUnderItsName) {
    Make(30);
    const QString model = File("m.mby");
    m_watcher->SetFiles({model});
    const std::string path = model.toStdString();
    ASSERT_TRUE(writers::SaveFile(path + ".new", {7}));
    ASSERT_EQ(std::rename((path + ".new").c_str(), path.c_str()), 0);
    ASSERT_TRUE(WaitForReports(1));
    EXPECT_EQ(m_reports[0], QStringList{model});
    EXPECT_TRUE(m_watcher->WatchedPaths().contains(model));
    // The new file is the one watched now: writing it in place is seen.
    File("m.mby", 8);
    ASSERT_TRUE(WaitForReports(2)) << "a write to the renamed-in file went unseen";
    EXPECT_EQ(m_reports[1], QStringList{model});
}

TEST_F(Watcher, AFileDeletedAndMadeAgainIsReportedAndWatchedAgain) {
    Make(30);
    const QString model = File("m.mby");
    m_watcher->SetFiles({model});
    ASSERT_EQ(unlink(model.toStdString().c_str()), 0);
    ASSERT_TRUE(WaitForReports(1)) << "the deletion went unseen";
    File("m.mby", 2);
    ASSERT_TRUE(WaitForReports(2)) << "the file made again went unseen";
    File("m.mby", 3);
    ASSERT_TRUE(WaitForReports(3)) << "a write to the file made again went unseen";
    for (const QStringList& report : m_reports) EXPECT_EQ(report, QStringList{model});
}

TEST_F(Watcher, OtherFilesOfTheFolderAreNotReported) {
    Make(30);
    const QString model = File("m.mby");
    m_watcher->SetFiles({model});
    File("other.mby", 2);
    File("notes.txt", 2);
    // The folder's notice may or may not come; whichever, nothing is reported.
    (void)QTest::qWaitFor([&] { return m_watcher->SettlePending(); }, 300);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_watcher->SettlePending(); }, 5000));
    EXPECT_TRUE(m_reports.empty());
    File("m.mby", 3);
    ASSERT_TRUE(WaitForReports(1));
    EXPECT_EQ(m_reports[0], QStringList{model});
}

TEST_F(Watcher, TurnedOffItWatchesNothingAndReportsNothing) {
    Make(30);
    const QString model = File("m.mby");
    m_watcher->SetFiles({model});
    EXPECT_EQ(m_watcher->WatchedPaths().size(), 2) << "the file and its folder";
    m_watcher->SetEnabled(false);
    EXPECT_TRUE(m_watcher->WatchedPaths().isEmpty());
    File("m.mby", 2);
    QCoreApplication::processEvents();
    EXPECT_FALSE(m_watcher->SettlePending());
    m_watcher->SetEnabled(true);
    EXPECT_EQ(m_watcher->WatchedPaths().size(), 2);
    File("m.mby", 3);
    ASSERT_TRUE(WaitForReports(1));
    EXPECT_EQ(m_reports.size(), 1u);
}

}  // namespace
