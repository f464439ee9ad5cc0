/*
 * Checks the engine's intrusive object list and the two global lists built on it. AddTail links a
 * named object at the tail and numbers it with the list's count at that moment. FindByName walks
 * from the head and returns the first exact match, while Remove unlinks an object and deletes it
 * only when asked; whatever remains in a list is deleted with it. The global material and texture
 * lists are created and destroyed as a pair, read through typed views, and ended by a scope
 * object. Counted's static tally is shared by every test, so each test that reads it first sets it
 * to zero.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/GlobalLists.h"
#include "engine/Material.h"
#include "engine/NamedObject.h"
#include "engine/ObjectList.h"
#include "engine/Texture.h"

namespace {

// Counts destructions so the tests can see what a list destroys.
struct Counted : CNamedObject {
    // Shared by every Counted; tests set it to 0 before counting.
    static int destroyed;
    ~Counted() override { ++destroyed; }
};
int Counted::destroyed = 0;

// Makes a heap Counted and names it only when name is non-null, so a null name leaves the object
// unnamed.
Counted* Named(const char* name) {
    auto* obj = new Counted;
    if (name) {
        EXPECT_TRUE(obj->SetName(name));
    }
    return obj;
}

TEST(ObjectList, NumbersInAppendOrderAndFindsTheFirstOfDuplicates) {
    CObjectList list;
    CNamedObject* a = Named("skin");
    CNamedObject* b = Named("cloth");
    CNamedObject* c = Named("skin");
    list.AddTail(a);
    list.AddTail(b);
    list.AddTail(nullptr);  // ignored
    list.AddTail(c);
    // The null append is skipped, so only three objects are counted, numbered 0 to 2.
    EXPECT_EQ(list.count, 3);
    EXPECT_EQ(a->index, 0);
    EXPECT_EQ(b->index, 1);
    EXPECT_EQ(c->index, 2);
    EXPECT_EQ(list.head, a);
    EXPECT_EQ(list.tail, c);
    EXPECT_EQ(a->next, b);
    EXPECT_EQ(c->prev, b);
    EXPECT_EQ(list.FindByName("skin"), a);
    EXPECT_EQ(list.FindByName("cloth"), b);
    EXPECT_EQ(list.FindByName("Skin"), nullptr);  // case-sensitive
    EXPECT_EQ(list.FindByName("ski"), nullptr);
}

TEST(ObjectList, EmptyNameMatchesOnlyAnEmptyNameNotNoName) {
    CObjectList list;
    CNamedObject* unnamed = Named(nullptr);
    CNamedObject* empty = Named("");
    list.AddTail(unnamed);
    list.AddTail(empty);
    EXPECT_EQ(list.FindByName(""), empty);

    CObjectList onlyUnnamed;
    onlyUnnamed.AddTail(Named(nullptr));
    // An unnamed object never matches, not even the empty string.
    EXPECT_EQ(onlyUnnamed.FindByName(""), nullptr);
}

TEST(ObjectList, RemoveDecrementsCountSoNumbersRepeat) {
    Counted::destroyed = 0;
    {
        CObjectList list;
        CNamedObject* a = Named("a");
        CNamedObject* b = Named("b");
        CNamedObject* c = Named("c");
        list.AddTail(a);
        list.AddTail(b);
        list.AddTail(c);

        // With true, b is deleted: the tally goes to 1 and a links straight to c.
        list.Remove(b, true);
        EXPECT_EQ(Counted::destroyed, 1);
        EXPECT_EQ(list.count, 2);
        EXPECT_EQ(a->next, c);
        EXPECT_EQ(c->prev, a);

        list.Remove(c, false);  // unlinked, not destroyed
        EXPECT_EQ(Counted::destroyed, 1);
        EXPECT_EQ(list.tail, a);
        EXPECT_EQ(a->next, nullptr);
        CNamedObject* d = Named("d");
        list.AddTail(d);
        // d is numbered with the count at the moment it is appended; after two removals that count
        // is 1.
        EXPECT_EQ(d->index, 1);  // the number c's removal freed
        list.Remove(nullptr, true);
        EXPECT_EQ(list.count, 2);
        // Remove(c, false) handed c back, so the test has to delete it itself.
        delete c;
        EXPECT_EQ(Counted::destroyed, 2);
    }
    EXPECT_EQ(Counted::destroyed, 4);  // the list destroys a and d
}

TEST(NamedObject, SetNameKeepsLongNamesAndClearKeepsTheIndex) {
    const std::string longName(300, 'n');
    CNamedObject obj;
    ASSERT_TRUE(obj.SetName(longName.c_str()));
    // No length cap: all 300 characters are kept.
    EXPECT_EQ(std::strlen(obj.name), 300u);
    EXPECT_EQ(std::string(obj.name), longName);

    CNamedObject appended;
    appended.index = 7;
    ASSERT_TRUE(appended.SetName("y"));
    appended.Clear();
    EXPECT_EQ(appended.name, nullptr);
    EXPECT_EQ(appended.index, 7);
}

TEST(GlobalLists, CreateAndDestroy) {
    ASSERT_TRUE(CreateGlobalLists());
    ASSERT_NE(g_materialList, nullptr);
    ASSERT_NE(g_textureList, nullptr);
    Counted::destroyed = 0;
    g_materialList->AddTail(Named("m"));
    g_textureList->AddTail(Named("t"));
    // The lists hold their objects as CNamedObject pointers, yet both Counted destructors run, so
    // deletion goes through the virtual destructor.
    DestroyGlobalLists();
    EXPECT_EQ(g_materialList, nullptr);
    EXPECT_EQ(g_textureList, nullptr);
    EXPECT_EQ(Counted::destroyed, 2);
    DestroyGlobalLists();  // nothing left: does nothing
}

TEST(GlobalLists, TypedViewsAndTheScopeThatEndsThem) {
    // With no global lists, the views report no members and At returns null.
    EXPECT_EQ(Materials().Count(), 0);  // no lists: empty views
    EXPECT_EQ(Textures().At(0), nullptr);
    {
        CGlobalListsScope scope;
        ASSERT_TRUE(CreateGlobalLists());
        Counted* first = Named("a");
        Counted* second = Named("b");
        g_materialList->AddTail(first);
        g_materialList->AddTail(second);
        const CObjectListView<Counted> view(g_materialList);
        std::string names;
        for (Counted* obj : view) names += obj->name;
        EXPECT_EQ(names, "ab");
        EXPECT_EQ(view.Count(), 2);
        EXPECT_EQ(view.At(1), second);
        // At checks its bounds: an index past the end, or a negative one, gives null.
        EXPECT_EQ(view.At(2), nullptr);
        EXPECT_EQ(view.At(-1), nullptr);
        EXPECT_EQ(view.FindByName("a"), first);
        EXPECT_EQ(Materials().Count(), 2);
        // Reset here so the check after the block counts only what the scope's end destroys.
        Counted::destroyed = 0;
    }
    EXPECT_EQ(g_materialList, nullptr);
    EXPECT_EQ(Counted::destroyed, 2);
}

}  // namespace
