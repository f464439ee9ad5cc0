// The natural order of file names, and the models beside a model in its
// folder in that order.
#include <sys/stat.h>

#include <QDir>
#include <QStringList>

#include <algorithm>

#include <gtest/gtest.h>

#include "editor/FolderModels.h"
#include "editor/NaturalOrder.h"
#include "tests/support/Fixtures.h"

namespace {

TEST(NaturalOrder, NamesCompareAsPeopleCountThem) {
    const struct {
        const char* a;
        const char* b;
        bool less;
    } rows[] = {
        {"a2", "a10", true},          // numbers by value
        {"a10", "a2", false},         //
        {"hero9.mby", "hero10.mby", true},
        {"A2", "a10", true},          // case plays no part beside a number
        {"apple", "Banana", true},    // nor beside letters
        {"Banana", "apple", false},   //
        {"A", "a", true},             // a tie goes by the exact name
        {"a", "A", false},            //
        {"a01", "a1", true},          // equal values: the exact name again
        {"a1", "a01", false},         //
        {"a", "a1", true},            // a prefix first
        {"x9", "x00010", true},       // leading zeros do not make a number larger
        {"m99999999999999999999", "m100000000000000000000", true},  // longer than any integer
        {"same", "same", false},      // irreflexive
        {"v1.2", "v1.10", true},      // each run on its own
        {"2", "a", true},             // digits before letters, as their codes are
    };
    for (const auto& row : rows)
        EXPECT_EQ(NaturalLess(QString::fromUtf8(row.a), QString::fromUtf8(row.b)), row.less) << row.a << " < " << row.b;
}

TEST(NaturalOrder, SortsAListIntoOneOrder) {
    QStringList names = {"a10", "B3", "a2", "A2", "a1", "b20", "a02"};
    std::sort(names.begin(), names.end(), NaturalLess);
    EXPECT_EQ(names, (QStringList{"a1", "A2", "a02", "a2", "a10", "B3", "b20"}));
}

TEST(FolderModels, TheModelsBesideOneLieInNaturalOrderEachWay) {
    TempFolder folder;
    for (const char* name : {"a1.mby", "a2.mby", "a10.mby", "B3.mby", "c.MBY", "d.Mby", "e.key", "notes.txt"})
        folder.Write(name, {1});
    ASSERT_EQ(mkdir((folder.Path() + "/f.mby").c_str(), 0700), 0);  // a folder is no model
    const QDir dir(QString::fromStdString(folder.Path()));
    auto paths = [&dir](QStringList names) {
        for (QString& name : names) name = dir.filePath(name);
        return names;
    };
    const struct {
        const char* from;
        int step;
        QStringList expected;
    } rows[] = {
        {"a2.mby", 1, {"a10.mby", "B3.mby", "c.MBY"}},
        {"a2.mby", -1, {"a1.mby"}},
        {"a1.mby", -1, {}},
        {"c.MBY", 1, {}},
        {"B3.mby", -1, {"a10.mby", "a2.mby", "a1.mby"}},
        // A model that has gone from the folder keeps its place by name.
        {"a5.mby", 1, {"a10.mby", "B3.mby", "c.MBY"}},
    };
    for (const auto& row : rows)
        EXPECT_EQ(ModelsBeside(dir.filePath(row.from), row.step), paths(row.expected)) << row.from << " " << row.step;
}

}  // namespace
