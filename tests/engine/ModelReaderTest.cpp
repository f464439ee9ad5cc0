// Loading model files: what a good file becomes, and the reason each kind of
// damaged file is refused with.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/Fixtures.h"
#include "engine/FileArrays.h"
#include "engine/FileReader.h"
#include "engine/GlobalLists.h"
#include "engine/Material.h"
#include "engine/Mesh.h"
#include "engine/MeshGroup.h"
#include "engine/Model.h"
#include "engine/Node.h"
#include "engine/ObjectList.h"
#include "engine/Strip.h"
#include "engine/Texture.h"
#include "gl/NullDriver.h"
#include "platform/MessageBox.h"

namespace {

using writers::WrittenFile;

// Each test gets a null GL driver, a texture folder that is the test's own temporary folder, and
// fresh global lists; every message box is caught by the sink below instead of being shown.
class ModelReader : public ::testing::Test {
protected:
    // The driver is loaded first because texture loading makes GL calls. Pointing the texture
    // folder at the temporary folder is what lets a material naming "skin" find the skin.tga that
    // WriteSkinImage puts there.
    void SetUp() override {
        ASSERT_TRUE(gl::LoadNullGLDriver());
        SetTextureFolder(folder.Path());
        ASSERT_TRUE(CreateGlobalLists());
    }
    // The model is cleared before the global lists are destroyed, since its groups hold pointers
    // to materials in those lists.
    void TearDown() override {
        model.Clear();
        DestroyGlobalLists();
        // The texture folder is reset so that no later test looks up images in a folder that no
        // longer exists.
        SetTextureFolder("");
    }

    // Loads bytes as the window does: clear, fresh lists, name, load.
    bool Load(const std::vector<std::uint8_t>& bytes) {
        // The lists are torn down and recreated before every load, so counts such as
        // g_materialList->count reflect only the file just loaded and never an earlier one. Each
        // call overwrites the same model.mby. SetName must come before Load, because Load opens
        // the file by the model's name.
        model.Clear();
        DestroyGlobalLists();
        EXPECT_TRUE(CreateGlobalLists());
        const std::string path = folder.Write("model.mby", bytes);
        EXPECT_TRUE(model.SetName(path.c_str()));
        return model.Load();
    }

    // Assorted's first material names the texture "skin", so this 16 by 24 image becomes that
    // material's texture; without it the load shows a not-found box.
    void WriteSkinImage() { folder.Write("skin.tga", writers::WriteTga(fixtures::Image(16, 24))); }

    TempFolder folder;
    CModel model;
    std::vector<std::string> boxes;
    // Every box's text is recorded in order and answered with IDOK, so loading carries on and
    // tests can compare the exact texts.
    platform::ScopedMessageBoxSink sink{[this](const std::string& text, const std::string&, unsigned) {
        boxes.push_back(text);
        return platform::IDOK;
    }};
};

// The bytes are read as a material count, a node count and a mesh count, four bytes each and all
// zero, which makes a valid model holding nothing.
TEST_F(ModelReader, TwelveZeroBytesAreAnEmptyModel) {
    ASSERT_TRUE(Load(std::vector<std::uint8_t>(12, 0))) << model.LoadError();
    EXPECT_EQ(model.nodeCount, 0);
    EXPECT_EQ(model.meshCount, 0);
    EXPECT_EQ(g_materialList->count, 0);
    // Every array still holds its spare element.
    EXPECT_NE(model.nodes, nullptr);
    EXPECT_NE(model.meshes, nullptr);
    EXPECT_NE(model.worldMatrices, nullptr);
    EXPECT_NE(model.chromeStamps, nullptr);
    // Loading a model file sets no motion.
    EXPECT_EQ(model.motion, nullptr);
}

// The exact size pins the record layout that the writer and the reader share; any change to field
// widths moves this number.
TEST_F(ModelReader, MinimalTriangleIs246Bytes) {
    const WrittenFile file = writers::WriteModel(fixtures::Triangle());
    ASSERT_EQ(file.bytes.size(), 246u);
    ASSERT_TRUE(Load(file.bytes)) << model.LoadError();
    ASSERT_EQ(g_materialList->count, 1);
    // The material list keeps file order, so its head is the first material record.
    auto* material = static_cast<CMaterial*>(g_materialList->head);
    EXPECT_EQ(material->index, 0);
    EXPECT_STREQ(material->name, "m");
    // Triangle's material names no texture, so none is loaded and no box appears.
    EXPECT_EQ(material->texture, nullptr);
    EXPECT_FLOAT_EQ(material->diffuse[0], 0.8f);
    ASSERT_EQ(model.meshCount, 1);
    const CMesh& mesh = model.meshes[0];
    EXPECT_STREQ(mesh.name, "tri");
    EXPECT_EQ(mesh.vertexCount, 3);
    EXPECT_EQ(mesh.normalCount, 1);
    ASSERT_EQ(mesh.groupCount, 1);
    EXPECT_EQ(mesh.groups[0].material, material);
    // A positive count marks a strip; its third corner names vertex 2 with a v coordinate of 1.
    EXPECT_EQ(mesh.groups[0].strips[0].count, 3);
    EXPECT_EQ(mesh.groups[0].strips[0].corners[2].vertex, 2);
    EXPECT_FLOAT_EQ(mesh.groups[0].strips[0].corners[2].v, 1.0f);
    // Meshes load hidden; a view must set visible before a mesh is drawn or counted.
    EXPECT_FALSE(mesh.visible);
    EXPECT_EQ(mesh.colour[0], 1.0f);
    EXPECT_EQ(mesh.colour[3], 1.0f);
    EXPECT_STREQ(model.nodes[0].name, "root");
    // A parent of -1 marks a root.
    EXPECT_EQ(model.nodes[0].parent, -1);
}

TEST_F(ModelReader, AssortedRecordsLandWhereTheyBelong) {
    WriteSkinImage();
    WrittenFile file = writers::WriteModel(fixtures::Assorted());
    file.bytes.insert(file.bytes.end(), {1, 2, 3, 4, 5});  // trailing bytes are ignored
    ASSERT_TRUE(Load(file.bytes)) << model.LoadError();
    // With skin.tga present, no material raises a box.
    EXPECT_TRUE(boxes.empty());

    // The empty material record is a material without name or colours.
    ASSERT_EQ(g_materialList->count, 3);
    // Head, next and next again follow the three material records in file order.
    auto* skin = static_cast<CMaterial*>(g_materialList->head);
    auto* empty = static_cast<CMaterial*>(skin->next);
    auto* plain = static_cast<CMaterial*>(empty->next);
    // An empty record leaves the name null, not an empty string.
    EXPECT_EQ(empty->name, nullptr);
    EXPECT_EQ(empty->ambient[0], 0.0f);
    // The empty record still takes an index, so plain keeps index 2, its position in the file.
    EXPECT_EQ(empty->index, 1);
    EXPECT_EQ(plain->index, 2);
    EXPECT_FLOAT_EQ(skin->ambient[1], 0.2f);
    EXPECT_EQ(skin->shininess, 32.0f);
    ASSERT_NE(skin->texture, nullptr);
    EXPECT_EQ(skin->texture->width, 16);
    EXPECT_EQ(skin->texture->depth, 24);
    // None of the optional material flags is set for this material.
    EXPECT_FALSE(skin->blend || skin->alphaTest || skin->chrome);

    // Two roots, one without a name.
    ASSERT_EQ(model.nodeCount, 3);
    EXPECT_EQ(model.nodes[1].parent, 0);
    EXPECT_EQ(model.nodes[2].parent, -1);
    // An unnamed node gets an empty string, whereas the empty material and mesh records get a null
    // name.
    EXPECT_STREQ(model.nodes[2].name, "");
    EXPECT_FLOAT_EQ(model.nodes[1].rotation.z, 0.70710678f);

    // The empty mesh record is one byte, and the next mesh follows it.
    ASSERT_EQ(model.meshCount, 3);
    // A mesh record that ends at its zero-length name holds nothing, and the next record is read
    // from the very next byte.
    EXPECT_EQ(model.meshes[1].name, nullptr);
    EXPECT_EQ(model.meshes[1].vertexCount, 0);
    EXPECT_STREQ(model.meshes[2].name, "cap");
    const CMesh& body = model.meshes[0];
    ASSERT_EQ(body.groupCount, 2);
    EXPECT_EQ(body.groups[0].material, skin);
    EXPECT_EQ(body.groups[1].material, plain);
    EXPECT_EQ(body.groups[0].strips[0].count, 5);
    EXPECT_EQ(body.groups[1].strips[0].count, -5);  // a fan of five corners
    EXPECT_EQ(body.groups[1].strips[0].corners[4].vertex, 4);
    // A strip with a count of 0 is still kept as a strip record.
    EXPECT_EQ(body.groups[1].strips[1].count, 0);
    // Vertex 3 is bound to node 1.
    EXPECT_EQ(body.vertexNodes[3], 1);
    EXPECT_FLOAT_EQ(body.normals[3].z, -1.0f);
}

// Loading computes each node's world matrix; the translation sits in column 3 (m[row][3]).
TEST_F(ModelReader, WorldMatricesStartAsTheRestPose) {
    ASSERT_TRUE(Load(writers::WriteModel(fixtures::Assorted()).bytes)) << model.LoadError();
    // The root at (0, 0, 1) under the root matrix lands at (0, 1, 0).
    EXPECT_NEAR(model.worldMatrices[0].m[0][3], 0, 1e-6);
    EXPECT_NEAR(model.worldMatrices[0].m[1][3], 1, 1e-6);
    EXPECT_NEAR(model.worldMatrices[0].m[2][3], 0, 1e-6);
    // The child adds its (0, 1, 0), turned by the root matrix to (0, 0, -1).
    EXPECT_NEAR(model.worldMatrices[1].m[1][3], 1, 1e-6);
    // Added to the root's (0, 1, 0), the child lands at (0, 1, -1): y is 1 and z is -1.
    EXPECT_NEAR(model.worldMatrices[1].m[2][3], -1, 1e-6);
    for (int i = 0; i < model.nodeCount; ++i) EXPECT_NE(model.chromeStamps[i], model.frameCounter);
}

TEST_F(ModelReader, MaterialsShareTexturesByExactName) {
    WriteSkinImage();
    writers::ModelSpec layout = fixtures::Triangle();
    // "SKIN" is another texture, read from the same file.
    layout.materials = {fixtures::Material("a", "skin"), fixtures::Material("b", "skin"),
                        fixtures::Material("c", "SKIN"), layout.materials[0]};
    std::vector<gl::GLCall> calls;
    // Recording spans only the load, so every glTexImage2D counted comes from the load.
    gl::RecordGLCalls(&calls);
    const bool loaded = Load(writers::WriteModel(layout).bytes);
    // Recording is switched off before calls goes out of scope and before the assertions run.
    gl::RecordGLCalls(nullptr);
    ASSERT_TRUE(loaded) << model.LoadError();

    auto* ma = static_cast<CMaterial*>(g_materialList->head);
    auto* mb = static_cast<CMaterial*>(ma->next);
    auto* mc = static_cast<CMaterial*>(mb->next);
    ASSERT_NE(ma->texture, nullptr);
    EXPECT_EQ(ma->texture, mb->texture);
    ASSERT_NE(mc->texture, nullptr);
    EXPECT_NE(mc->texture, ma->texture);
    // "skin" and "SKIN" are two entries because the names are compared exactly, although both come
    // from one file.
    EXPECT_EQ(g_textureList->count, 2);
    EXPECT_NE(ma->texture->glName, mc->texture->glName);
    int uploads = 0;
    for (const gl::GLCall& call : calls) uploads += call.name == "glTexImage2D";
    EXPECT_EQ(uploads, 2);  // each image once
}

// A missing image is not cached, so every material that names it tries the file again and raises
// its own box.
TEST_F(ModelReader, MissingImageShowsItsBoxForEveryMaterialThatNamesIt) {
    writers::ModelSpec layout = fixtures::Triangle();
    layout.materials.push_back(fixtures::Material("a", "gone"));
    layout.materials.push_back(fixtures::Material("b", "gone"));
    ASSERT_TRUE(Load(writers::WriteModel(layout).bytes)) << model.LoadError();
    // The box text adds ".tga" to the texture name.
    EXPECT_EQ(boxes, (std::vector<std::string>{"gone.tga File Not Found!!!", "gone.tga File Not Found!!!"}));
    // Both materials load without a texture, beside Triangle's own.
    EXPECT_EQ(g_materialList->count, 3);
    // A failed image adds no entry to the texture list.
    EXPECT_EQ(g_textureList->count, 0);
    EXPECT_EQ(static_cast<CMaterial*>(g_materialList->tail)->texture, nullptr);
}

// SetName is called directly, so no file is written at that path.
TEST_F(ModelReader, UnopenableFileIsRefusedWithoutABox) {
    ASSERT_TRUE(model.SetName((folder.Path() + "/absent.mby").c_str()));
    EXPECT_FALSE(model.Load());
    // The reason carries the system's text for the open error, and no box is shown.
    EXPECT_EQ(model.LoadError(), "cannot be opened (No such file or directory)");
    EXPECT_TRUE(boxes.empty());
}

// Clear frees the model's own arrays and name, but materials and textures live in the global
// lists, which only DestroyGlobalLists empties.
TEST_F(ModelReader, ClearKeepsMaterialsAndTextures) {
    WriteSkinImage();
    ASSERT_TRUE(Load(writers::WriteModel(fixtures::Assorted()).bytes)) << model.LoadError();
    model.Clear();
    EXPECT_EQ(model.nodeCount, 0);
    EXPECT_EQ(model.nodes, nullptr);
    EXPECT_EQ(model.meshes, nullptr);
    EXPECT_EQ(model.worldMatrices, nullptr);
    EXPECT_EQ(model.name, nullptr);
    EXPECT_EQ(g_materialList->count, 3);
    // There is one texture because only skin.tga exists.
    EXPECT_EQ(g_textureList->count, 1);
}

// One damaged file per row: what was changed, and the reason expected.
struct Damage {
    // Names the row in SCOPED_TRACE output.
    const char* what;
    // Edits a copy of the good file in place, by truncating it or patching a field.
    std::function<void(WrittenFile&)> damage;
    // The exact text LoadError must return.
    std::string reason;
};

// Offset gives where the writer put a field; plus reaches into the field. Strings are written as
// one length byte followed by their characters, so "skin" takes 5 bytes and its colours start at
// the name's offset plus 5.
std::string At(const WrittenFile& file, const std::string& field, int plus = 0) {
    return " (offset " + std::to_string(file.Offset(field) + plus) + ")";
}

// Each row damages a copy of the same good file, so every offset before the damage is the one the
// good file records, and the expected reasons can use good's offsets.
TEST_F(ModelReader, DamagedFilesAreRefusedWithTheirReason) {
    WriteSkinImage();
    const WrittenFile good = writers::WriteModel(fixtures::Assorted());
    // Count checks compare a count with the bytes left after it and report the count's own offset
    // rather than where the cut falls. Example: with group 1 patched to 1 normal, the groups add
    // up to 3 against the mesh's 4, so group 0 holds 2.
    const std::vector<Damage> rows = {
        {"empty file", [](WrittenFile& f) { f.Truncate(0); }, "file ends inside the material count (offset 0)"},
        {"ends inside a material's colours",
         [](WrittenFile& f) { f.Truncate(f.Offset("material 0 name") + 10); },
         "material 0: file ends inside a material's colours" + At(good, "material 0 name", 5)},
        // Cut short, the node, vertex and corner counts promise more than remains.
        {"cut inside a node",
         [](WrittenFile& f) { f.Truncate(f.Offset("node 1 parent") + 8); },
         "nodeCount 3 needs more than the 53 bytes that remain" + At(good, "nodeCount")},
        {"cut inside the vertices",
         [](WrittenFile& f) { f.Truncate(f.Offset("mesh 0 normalCount") - 1); },
         "mesh 0 \"body\": vertexCount 6 needs more than the 95 bytes that remain" + At(good, "mesh 0 vertexCount")},
        {"cut inside a corner",
         [](WrittenFile& f) { f.Truncate(f.Offset("mesh 0 group 1 strip 0 corner 4 vertex") + 3); },
         "mesh 0 \"body\": group 1, strip 0: corner count 5 needs more than the 67 bytes that remain" +
             At(good, "mesh 0 group 1 strip 0 count")},
        {"cut inside a node's pose",
         [](WrittenFile& f) {
             // One node with a long name: the count check cannot see the cut.
             f.Truncate(f.Offset("nodeCount"));
             // After the count, the name takes 101 bytes (a length byte plus 100 characters) and
             // the parent 4, so 105 bytes remain for one node and the count check passes; the
             // shortfall shows only while the pose is read, at offset count plus 4 plus 101, where
             // the parent begins.
             writers::ByteWriter tail;
             tail.Int32(1);
             tail.String(std::string(100, 'n'));
             tail.Int32(-1);
             f.bytes.insert(f.bytes.end(), tail.bytes.begin(), tail.bytes.end());
         },
         "node 0: file ends inside a node" + At(good, "nodeCount", 4 + 101)},
        {"ends before the last mesh",
         [](WrittenFile& f) { f.Truncate(f.Offset("mesh 2 name")); },
         "mesh 2: file ends inside a mesh name" + At(good, "mesh 2 name")},
        {"negative material count", [](WrittenFile& f) { f.PatchInt32("materialCount", -1); },
         "materialCount -1 is negative (offset 0)"},
        {"material count past the file", [](WrittenFile& f) { f.PatchInt32("materialCount", 100000); },
         "materialCount 100000 needs more than the " + std::to_string(good.bytes.size() - 4) +
             " bytes that remain (offset 0)"},
        {"node count past the file", [](WrittenFile& f) { f.PatchInt32("nodeCount", INT_MAX); },
         "nodeCount 2147483647 needs more than the " +
             std::to_string(good.bytes.size() - good.Offset("nodeCount") - 4) + " bytes that remain" +
             At(good, "nodeCount")},
        {"negative mesh count", [](WrittenFile& f) { f.PatchInt32("meshCount", INT_MIN); },
         "meshCount -2147483648 is negative" + At(good, "meshCount")},
        {"parent after its child", [](WrittenFile& f) { f.PatchInt32("node 1 parent", 2); },
         "node 1: parent 2 is not an earlier node" + At(good, "node 1 parent")},
        {"parent is the node itself", [](WrittenFile& f) { f.PatchInt32("node 1 parent", 1); },
         "node 1: parent 1 is not an earlier node" + At(good, "node 1 parent")},
        {"parent -2", [](WrittenFile& f) { f.PatchInt32("node 0 parent", -2); },
         "node 0: parent -2 is not an earlier node" + At(good, "node 0 parent")},
        {"vertex count past the file", [](WrittenFile& f) { f.PatchInt32("mesh 0 vertexCount", 1 << 30); },
         "mesh 0 \"body\": vertexCount 1073741824 needs more than the " +
             std::to_string(good.bytes.size() - good.Offset("mesh 0 vertexCount") - 4) + " bytes that remain" +
             At(good, "mesh 0 vertexCount")},
        {"negative normal count", [](WrittenFile& f) { f.PatchInt32("mesh 0 normalCount", -4); },
         "mesh 0 \"body\": normalCount -4 is negative" + At(good, "mesh 0 normalCount")},
        {"vertex on a node that does not exist", [](WrittenFile& f) { f.PatchInt32("mesh 0 vertexNode 4", 3); },
         "mesh 0 \"body\": vertex 4 names node 3 of 3" + At(good, "mesh 0 vertexNode 4")},
        // The checks run four indices at a time: one row within the first
        // four, one in the rest.
        {"vertex on a node far past the last", [](WrittenFile& f) { f.PatchInt32("mesh 0 vertexNode 1", INT_MAX); },
         "mesh 0 \"body\": vertex 1 names node 2147483647 of 3" + At(good, "mesh 0 vertexNode 1")},
        {"normal on node -1", [](WrittenFile& f) { f.PatchInt32("mesh 2 normalNode 0", -1); },
         "mesh 2 \"cap\": normal 0 names node -1 of 3" + At(good, "mesh 2 normalNode 0")},
        {"group count past the file", [](WrittenFile& f) { f.PatchInt32("mesh 0 groupCount", 1000000); },
         "mesh 0 \"body\": groupCount 1000000 needs more than the " +
             std::to_string(good.bytes.size() - good.Offset("mesh 0 groupCount") - 4) + " bytes that remain" +
             At(good, "mesh 0 groupCount")},
        {"group names a material the file lacks",
         [](WrittenFile& f) { f.bytes[f.Offset("mesh 0 group 1 material") + 1] = 'P'; },
         "mesh 0 \"body\": group 1: names material \"Plain\", which the file does not have" +
             At(good, "mesh 0 group 1 material")},
        {"negative group normal count", [](WrittenFile& f) { f.PatchInt32("mesh 0 group 0 normalCount", -1); },
         "mesh 0 \"body\": group 0: normal count -1 is negative" + At(good, "mesh 0 group 0 normalCount")},
        {"group normal counts that do not add up",
         [](WrittenFile& f) { f.PatchInt32("mesh 0 group 1 normalCount", 1); },
         "mesh 0 \"body\": the groups hold 3 normals but the mesh has 4" + At(good, "mesh 0 groupCount")},
        {"group normal counts that overflow 32 bits",
         [](WrittenFile& f) {
             // Each count alone is non-negative; their sum, 2 × 2147483647 = 4294967294, is
             // reported in full rather than wrapped to a negative value.
             f.PatchInt32("mesh 0 group 0 normalCount", INT_MAX);
             f.PatchInt32("mesh 0 group 1 normalCount", INT_MAX);
         },
         "mesh 0 \"body\": the groups hold 4294967294 normals but the mesh has 4" + At(good, "mesh 0 groupCount")},
        {"negative strip count", [](WrittenFile& f) { f.PatchInt32("mesh 0 group 1 stripCount", -2); },
         "mesh 0 \"body\": group 1: strip count -2 is negative" + At(good, "mesh 0 group 1 stripCount")},
        {"strip count that cannot be negated",
         [](WrittenFile& f) { f.PatchInt32("mesh 0 group 0 strip 0 count", INT_MIN); },
         "mesh 0 \"body\": group 0, strip 0: strip count -2147483648 cannot be negated" +
             At(good, "mesh 0 group 0 strip 0 count")},
        {"corner count past the file",
         [](WrittenFile& f) { f.PatchInt32("mesh 0 group 1 strip 0 count", -(1 << 26)); },
         "mesh 0 \"body\": group 1, strip 0: corner count 67108864 needs more than the " +
             std::to_string(good.bytes.size() - good.Offset("mesh 0 group 1 strip 0 count") - 4) +
             " bytes that remain" + At(good, "mesh 0 group 1 strip 0 count")},
        {"corner names a vertex past the mesh",
         [](WrittenFile& f) { f.PatchInt32("mesh 0 group 0 strip 0 corner 3 vertex", 6); },
         "mesh 0 \"body\": group 0, strip 0: corner 3 names vertex 6 of 6" +
             At(good, "mesh 0 group 0 strip 0 corner 3 vertex")},
        {"corner names a negative normal",
         [](WrittenFile& f) { f.PatchInt32("mesh 2 group 0 strip 0 corner 2 normal", -7); },
         "mesh 2 \"cap\": group 0, strip 0: corner 2 names normal -7 of 1" +
             At(good, "mesh 2 group 0 strip 0 corner 2 normal")},
    };
    // Load clears the previous model and recreates the lists, so each row starts from nothing.
    for (const Damage& row : rows) {
        SCOPED_TRACE(row.what);
        WrittenFile damaged = good;
        row.damage(damaged);
        EXPECT_FALSE(Load(damaged.bytes));
        // The reason is compared exactly, offsets included.
        EXPECT_EQ(model.LoadError(), row.reason);
    }
    // The good file itself loads.
    EXPECT_TRUE(Load(good.bytes)) << model.LoadError();
}

// One odd but well-formed file per row: what was changed, and what loads.
// A stored length of 0 ends a material or mesh record; any other length is
// read in full, even when the name's first byte is zero.
struct Oddity {
    // Names the row in SCOPED_TRACE output.
    const char* what;
    // Edits a fresh Triangle layout before it is written.
    std::function<void(writers::ModelSpec&)> change;
    // Checks what loaded; a null check means the row expects a refusal instead.
    std::function<void(const CModel&, const std::vector<std::string>& boxes)> check;
};

// Uses nameLength, so bytes after an embedded zero are compared too; the name read as text stops
// at its first zero.
std::string Stored(const CNamedObject* object) { return std::string(object->name, object->nameLength); }

TEST_F(ModelReader, NamesStartingWithAZeroAreNamesNotEmptyRecords) {
    using namespace std::string_literals;
    const std::vector<Oddity> rows = {
        {"a material named \\0a",
         [](writers::ModelSpec& m) {
             // Inserted first, the odd material becomes the head with index 0, and the group is
             // renamed to point at it.
             m.materials.insert(m.materials.begin(), fixtures::Material("\0a"s));
             m.meshes[0].groups[0].material = "\0a"s;
         },
         [](const CModel& model, const std::vector<std::string>& boxes) {
             EXPECT_TRUE(boxes.empty());
             ASSERT_EQ(g_materialList->count, 2);
             auto* odd = static_cast<CMaterial*>(g_materialList->head);
             EXPECT_EQ(Stored(odd), "\0a"s);
             EXPECT_STREQ(odd->name, "");  // as text, the name ends at its zero
             EXPECT_FLOAT_EQ(odd->diffuse[0], 0.8f);  // its colours were read
             EXPECT_STREQ(odd->next->name, "m");
             EXPECT_EQ(model.meshes[0].groups[0].material, odd);
         }},
        {"a group naming \\0b finds neither \\0a nor an empty record",
         [](writers::ModelSpec& m) {
             // Matching goes by stored length and every byte, so "\0b" matches neither "\0a" nor
             // the empty record, although all three read as "" as text.
             m.materials.insert(m.materials.begin(), {fixtures::Material("\0a"s), writers::MaterialSpec{}});
             m.meshes[0].groups[0].material = "\0b"s;
         },
         nullptr},
        {"a mesh named \\0yz before an ordinary mesh",
         [](writers::ModelSpec& m) {
             // The copy has a name of length 3 whose first byte is zero; if that byte were taken
             // as an empty record, the second mesh would be read from the wrong place.
             writers::MeshSpec first = m.meshes[0];
             first.name = "\0yz"s;
             m.meshes.insert(m.meshes.begin(), first);
         },
         [](const CModel& model, const std::vector<std::string>&) {
             ASSERT_EQ(model.meshCount, 2);
             EXPECT_EQ(Stored(&model.meshes[0]), "\0yz"s);
             EXPECT_EQ(model.meshes[0].vertexCount, 3);  // its geometry is kept
             EXPECT_EQ(model.meshes[0].groups[0].strips[0].count, 3);
             // The mesh after the odd one is read from its own offset.
             EXPECT_STREQ(model.meshes[1].name, "tri");
             EXPECT_EQ(model.meshes[1].vertexCount, 3);
         }},
        {"a texture named \\0k",
         [](writers::ModelSpec& m) { m.materials[0].texture = "\0k"s; },
         [](const CModel&, const std::vector<std::string>& boxes) {
             // Its file name, as text, is ".tga": missing, so the box shows it.
             EXPECT_EQ(boxes, std::vector<std::string>{".tga File Not Found!!!"});
             // The failed image leaves the material without a texture.
             EXPECT_EQ(static_cast<CMaterial*>(g_materialList->head)->texture, nullptr);
             EXPECT_EQ(g_textureList->count, 0);
         }},
        {"a node named \\0n",
         [](writers::ModelSpec& m) { m.nodes[0].name = "\0n"s; },
         [](const CModel& model, const std::vector<std::string>&) {
             ASSERT_EQ(model.nodeCount, 1);
             // The node keeps the stored length, so both bytes of its name survive.
             EXPECT_EQ(std::string(model.nodes[0].name, model.nodes[0].nameLength), "\0n"s);
             EXPECT_EQ(model.nodes[0].parent, -1);
         }},
    };
    // Every row starts from a fresh Triangle layout, and boxes is cleared so each check sees only
    // its own boxes.
    for (const Oddity& row : rows) {
        SCOPED_TRACE(row.what);
        writers::ModelSpec layout = fixtures::Triangle();
        row.change(layout);
        boxes.clear();
        const bool loaded = Load(writers::WriteModel(layout).bytes);
        if (!row.check) {
            EXPECT_FALSE(loaded);
            // The reason prints the material name as text, which ends at the zero, so it shows "".
            EXPECT_NE(model.LoadError().find("names material \"\", which the file does not have"), std::string::npos)
                << model.LoadError();
            continue;
        }
        ASSERT_TRUE(loaded) << model.LoadError();
        row.check(model, boxes);
    }

    // A node's reason still points at its parent when its name holds a zero.
    writers::ModelSpec layout = fixtures::Triangle();
    // The explicit length keeps the bytes after the zero; a plain literal would end at it. Parent
    // 4 names a node the file lacks.
    layout.nodes[0].name = std::string("\0pq", 3);
    layout.nodes[0].parent = 4;
    const WrittenFile file = writers::WriteModel(layout);
    EXPECT_FALSE(Load(file.bytes));
    // The offset comes from the written file and so counts all 4 bytes of the name (a length byte
    // and 3 characters), not just the text before the zero.
    EXPECT_EQ(model.LoadError(), "node 0: parent 4 is not an earlier node" + At(file, "node 0 parent"));
}

// Every prefix shorter than the file, from 0 bytes up, must fail with either a read running past
// the end or a count exceeding the bytes left.
TEST_F(ModelReader, EveryTruncationIsRefusedCleanly) {
    WriteSkinImage();
    const WrittenFile good = writers::WriteModel(fixtures::Assorted());
    for (size_t size = 0; size < good.bytes.size(); ++size) {
        // The cast gives the iterator arithmetic a signed offset.
        std::vector<std::uint8_t> cut(good.bytes.begin(), good.bytes.begin() + static_cast<long>(size));
        EXPECT_FALSE(Load(cut)) << size;
        const std::string& reason = model.LoadError();
        EXPECT_TRUE(reason.find("file ends inside") != std::string::npos ||
                    reason.find("bytes that remain") != std::string::npos)
            << size << ": " << reason;
    }
}

// A model of some megabytes whose names put each run of arrays at another
// alignment: two meshes of `points` vertices and normals, each in one group
// of strips.
writers::ModelSpec LargeModel(int points) {
    writers::ModelSpec layout;
    // The two material names differ in length, so the records after them sit at different offsets.
    layout.materials = {fixtures::Material("m"), fixtures::Material("mat")};
    layout.nodes = {writers::NodeSpec{"root", -1, {}, {}}, writers::NodeSpec{"arm", 0, {}, {}}};
    // "abc" takes 4 bytes and "meshes" takes 7, so the arrays that follow each name start at
    // different offsets modulo 4.
    for (const char* name : {"abc", "meshes"}) {
        writers::MeshSpec mesh;
        mesh.name = name;
        for (int i = 0; i < points; ++i) {
            const float f = static_cast<float>(i);
            // Vertex nodes alternate between 0 and 1; normal nodes switch every 7 points, so both
            // node indices stay within the 2 nodes.
            mesh.vertexNodes.push_back(i % 2);
            mesh.vertices.push_back({f, -f, f * 0.5f});
            mesh.normalNodes.push_back((i / 7) % 2);
            mesh.normals.push_back({0, f, 1});
        }
        writers::GroupSpec group;
        // The material is chosen by name length: "abc" gets "m" and "meshes" gets "mat".
        group.material = mesh.name.size() == 3 ? "m" : "mat";
        // One group holds every normal, so the group counts add up to the mesh's count.
        group.normalCount = points;
        // Only whole runs of 100 are made, so points that are not a multiple of 100 leave the last
        // few vertices outside any strip; 150000 gives 1500 strips.
        for (int start = 0; start + 100 <= points; start += 100) {
            std::vector<writers::CornerSpec> corners;
            // Vertices rise while normals fall, so the last corner of the last strip names vertex
            // points - 1 and normal 0.
            for (int c = 0; c < 100; ++c) corners.push_back({start + c, points - 1 - start - c, 0.25f, 0.5f});
            group.strips.push_back(writers::StripSpec::Strip(std::move(corners)));
        }
        mesh.groups.push_back(std::move(group));
        layout.meshes.push_back(std::move(mesh));
    }
    return layout;
}

// The arrays of a and b hold the same elements.
void ExpectSameArrays(const CModel& a, const CModel& b) {
    // Comparisons are bytewise with memcmp.
    ASSERT_EQ(a.meshCount, b.meshCount);
    for (int m = 0; m < a.meshCount; ++m) {
        const CMesh& x = a.meshes[m];
        const CMesh& y = b.meshes[m];
        ASSERT_EQ(x.vertexCount, y.vertexCount);
        ASSERT_EQ(x.normalCount, y.normalCount);
        EXPECT_EQ(std::memcmp(x.vertexNodes, y.vertexNodes, sizeof(int) * x.vertexCount), 0) << m;
        EXPECT_EQ(std::memcmp(x.vertices, y.vertices, sizeof(CVector3) * x.vertexCount), 0) << m;
        EXPECT_EQ(std::memcmp(x.normalNodes, y.normalNodes, sizeof(int) * x.normalCount), 0) << m;
        EXPECT_EQ(std::memcmp(x.normals, y.normals, sizeof(CVector3) * x.normalCount), 0) << m;
        ASSERT_EQ(x.groupCount, y.groupCount);
        for (int g = 0; g < x.groupCount; ++g) {
            ASSERT_EQ(x.groups[g].stripCount, y.groups[g].stripCount);
            // Each strip is compared over exactly 100 corners, which is the size of every strip
            // LargeModel makes.
            for (int s = 0; s < x.groups[g].stripCount; ++s)
                ASSERT_EQ(std::memcmp(x.groups[g].strips[s].corners, y.groups[g].strips[s].corners,
                                      sizeof(StripCorner) * 100),
                          0)
                    << m << " " << g << " " << s;
        }
    }
}

// A large model, its arrays used where they lie in its image at several
// alignments, holds what the same bytes give when every array is copied out
// of a C file, and still does after another process has emptied the file; a
// damage near its end is refused with the same reason; and clearing the
// model lets its memory go.
TEST_F(ModelReader, ALargeModelUsedInPlaceLoadsAsWhenEveryArrayIsCopied) {
    // Counted first, so the end of the test can check that this test's images were all let go.
    const std::size_t imagesBefore = LiveFileImages();
    writers::ModelSpec layout = LargeModel(150000);
    for (const bool damaged : {false, true}) {
        SCOPED_TRACE(damaged ? "damaged" : "good");
        // 150000 equals the mesh's normal count, one past the last valid index, on corner 99 of
        // the second mesh's last strip.
        if (damaged) layout.meshes[1].groups[0].strips.back().corners.back().normal = 150000;
        const WrittenFile file = writers::WriteModel(layout, false);
        // 9 << 20 is 9437184 bytes.
        ASSERT_GT(file.bytes.size(), std::size_t(9) << 20);
        const bool loaded = Load(file.bytes);
        EXPECT_EQ(loaded, !damaged) << model.LoadError();

        // copied reads the same file through a CFileReader on a C FILE, the path the test's
        // comment calls copying every array out.
        CModel copied;
        const std::string path = folder.Path() + "/model.mby";
        std::FILE* c = std::fopen(path.c_str(), "rb");
        ASSERT_NE(c, nullptr);
        CFileReader reader(c, static_cast<std::int64_t>(file.bytes.size()));
        // The materials are read first, leaving the reader at the node count when copied.Read
        // starts, as the file lays them out.
        ASSERT_TRUE(ReadMaterials(&reader));
        EXPECT_EQ(copied.Read(&reader), !damaged);
        std::fclose(c);
        if (damaged) {
            // Both paths must give the same reason text.
            EXPECT_EQ(model.LoadError(), reader.Reason());
            EXPECT_NE(reader.Reason().find("corner 99 names normal 150000 of 150000"), std::string::npos)
                << reader.Reason();
        } else {
            ExpectSameArrays(model, copied);
        }
        if (!damaged) {
            // The child empties the file on disk; the arrays that model uses in place must still
            // equal the copies afterwards.
            EXPECT_EQ(fixtures::InChild([&] { return truncate(path.c_str(), 0) == 0; }), 0);
            ExpectSameArrays(model, copied);
        }
        // The copy is cleared inside the loop, before the next pass loads again.
        copied.Clear();
    }
    model.Clear();
    // After Clear, the count of live images is back to what it was before the test.
    EXPECT_EQ(LiveFileImages(), imagesBefore);
}

}  // namespace
