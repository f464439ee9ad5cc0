// What the bridge puts into the work pane after a model load: the node tree,
// the mesh list and the material tree with its colour swatches and blend
// factor names; and the mesh and texture edits the pane passes back.
#include <sys/stat.h>

#include <cmath>
#include <limits>

#include "BridgeFixture.h"
#include "editor/ColourRecord.h"
#include "engine/GlobalLists.h"
#include "engine/Material.h"
#include "engine/Mesh.h"
#include "engine/Node.h"
#include "engine/ObjectList.h"
#include "engine/Texture.h"

namespace {

// Walks g_materialList from head through next and casts each entry to CMaterial, so the vector
// keeps list order. Index 0 is the textured "skin" and index 2 is "plain" in Assorted, as the
// tests below rely on.
std::vector<CMaterial*> Materials() {
    std::vector<CMaterial*> materials;
    for (CNamedObject* object = g_materialList->head; object; object = object->next)
        materials.push_back(static_cast<CMaterial*>(object));
    return materials;
}

TEST_F(BridgeTest, EachRootHangsUnderTheFirstAndChildrenUnderTheirParents) {
    writers::ModelSpec layout = fixtures::Triangle();
    // Each spec is name, parent index and two empty parts. a and d are roots; b hangs under a, c
    // under b, and e under d.
    layout.nodes = {{"a", -1, {}, {}}, {"b", 0, {}, {}}, {"c", 1, {}, {}}, {"d", -1, {}, {}}, {"e", 3, {}, {}}};
    ASSERT_TRUE(engine.LoadFile(WriteModel("tree.mby", layout))) << engine.LastLoadError();
    struct Row {
        const char* text;
        int parent;
    } expected[] = {{"a", -1}, {"b", 0}, {"c", 1}, {"d", 0}, {"e", 3}};
    ASSERT_EQ(pane.nodeRows.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(pane.nodeRows[i].text, expected[i].text);
        EXPECT_EQ(pane.nodeRows[i].parent, expected[i].parent);
        // Each row's data must be the address of the model node at the same index, so the rows
        // point into engine.m_model and keep file order.
        EXPECT_EQ(pane.nodeRows[i].data, &engine.m_model.nodes[i]);
    }

    // Assorted: a second root without a name, under the first.
    LoadAssorted();
    // Three rows, not eight: a new load replaces the earlier tree instead of appending to it.
    ASSERT_EQ(pane.nodeRows.size(), 3u);
    // An unnamed node still gets a row, with empty text, and it too sits under row 0.
    EXPECT_EQ(pane.nodeRows[2].text, "");
    EXPECT_EQ(pane.nodeRows[2].parent, 0);
}

TEST_F(BridgeTest, TheMeshListGetsAWhiteRowPerMeshBetweenAResetAndARedraw) {
    LoadAssorted();
    // The list is compared whole, so any other pane call made during the load would fail the test.
    EXPECT_EQ(pane.calls, (std::vector<std::string>{"ResetMeshList", "ResetMeshList", "AddMeshRow", "AddMeshRow",
                                                    "AddMeshRow", "RedrawMeshList"}));  // emptied at load start, then filled
    const char* names[] = {"body", "", "cap"};
    ASSERT_EQ(pane.meshRows.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(pane.meshRows[i].row, i);
        EXPECT_EQ(pane.meshRows[i].name, names[i]);
        // White for every mesh: 0xFFFFFF is what SwatchColour yields for (1, 1, 1).
        EXPECT_EQ(pane.meshRows[i].swatch, 0xFFFFFFu);
        EXPECT_EQ(pane.meshRows[i].mesh, &engine.m_model.meshes[i]);
    }
}

// The eleven rows of one material, as parent-relative rows starting at row
// base, with its swatches numbered from swatch.
std::vector<TreeRow> MaterialRows(CMaterial* m, int base, int swatch, const std::string& name,
                                  const std::string& shininess, const std::string& texture) {
    // Each material takes eleven rows. The texture row (base + 5) parents the three switches, and
    // Blend Func (base + 8) parents the two factor rows. So the second material starts at row 11
    // and the third at 22.
    const int material = base, textureRow = base + 5, blendRow = base + 8;
    // Colour rows carry nullptr here because their data is a record checked separately. Plain rows
    // point at the material's own fields, and the texture row points at the CTexture itself.
    // Factor rows read GL_ZERO, the name of factor 0.
    return {
        {name, -1, IMAGE_MATERIAL, nullptr, MATERIAL_DATA_PLAIN},
        {"Ambient", material, swatch, nullptr, MATERIAL_DATA_COLOUR},
        {"Diffuse", material, swatch + 1, nullptr, MATERIAL_DATA_COLOUR},
        {"Specular", material, swatch + 2, nullptr, MATERIAL_DATA_COLOUR},
        {shininess, material, IMAGE_SHININESS, &m->shininess, MATERIAL_DATA_PLAIN},
        {texture, material, IMAGE_TEXTURE, m->texture, MATERIAL_DATA_PLAIN},
        {"Alpha", textureRow, IMAGE_SWITCH_OFF, &m->alphaTest, MATERIAL_DATA_PLAIN},
        {"Chrome mapping", textureRow, IMAGE_SWITCH_OFF, &m->chrome, MATERIAL_DATA_PLAIN},
        {"Blend Func", textureRow, IMAGE_SWITCH_OFF, &m->blend, MATERIAL_DATA_PLAIN},
        {"GL_ZERO", blendRow, IMAGE_BLEND_SRC, &m->blendSrc, MATERIAL_DATA_PLAIN},
        {"GL_ZERO", blendRow, IMAGE_BLEND_DST, &m->blendDst, MATERIAL_DATA_PLAIN},
    };
}

TEST_F(BridgeTest, TheMaterialTreeShowsEveryMaterialAsItWasRead) {
    LoadAssorted();
    const std::vector<CMaterial*> materials = Materials();
    ASSERT_EQ(materials.size(), 3u);  // skin (textured), an empty record, plain
    ASSERT_NE(materials[0]->texture, nullptr);
    // Swatch numbers advance three per material. skin's colour rows take 7 to 9, the empty
    // record's take 10 to 12, and plain's take 13 to 15. Shininess is printed with six decimals,
    // so 32 appears as 32.000000.
    std::vector<TreeRow> expected = MaterialRows(materials[0], 0, 7, "skin", "Shininess (32.000000)", "skin");
    for (const TreeRow& row : MaterialRows(materials[1], 11, 10, "", "Shininess (0.000000)", ""))
        expected.push_back(row);
    for (const TreeRow& row : MaterialRows(materials[2], 22, 13, "plain", "Shininess (0.000000)", ""))
        expected.push_back(row);

    ASSERT_EQ(pane.materialRows.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "row " << i << " " << expected[i].text);
        const TreeRow& row = pane.materialRows[i];
        EXPECT_EQ(row.text, expected[i].text);
        EXPECT_EQ(row.parent, expected[i].parent);
        EXPECT_EQ(row.image, expected[i].image);
        EXPECT_EQ(row.dataKind, expected[i].dataKind);
        // Only plain rows compare data pointers, since colour rows hold records allocated during
        // the fill.
        if (row.dataKind == MATERIAL_DATA_PLAIN) {
            EXPECT_EQ(row.data, expected[i].data);
        }
    }

    // Colour rows own a record of the material's colour and its swatch.
    const CColourRecord* ambient = static_cast<CColourRecord*>(pane.materialRows[1].data);
    const CColourRecord* specular = static_cast<CColourRecord*>(pane.materialRows[3].data);
    EXPECT_EQ(ambient->colour, materials[0]->ambient);
    // Ambient takes the material's first swatch (7) and specular its third (9).
    EXPECT_EQ(ambient->imageIndex, 7);
    EXPECT_EQ(specular->colour, materials[0]->specular);
    EXPECT_EQ(specular->imageIndex, 9);
    // Nine swatches means three per material for three materials. Index -1 on a tree swatch means
    // it was appended, not put in place of another.
    ASSERT_EQ(pane.swatches.size(), 9u);
    EXPECT_EQ(pane.swatches[0].kind, SWATCH_TREE);
    EXPECT_EQ(pane.swatches[0].index, -1);
    // Components are truncated: 0.1 × 255 = 25.5 gives 25, and 0.3 × 255 = 76.5 gives 76.
    EXPECT_EQ(pane.swatches[0].colour, MakeColourRef(25, 51, 76));  // 0.1, 0.2, 0.3
    EXPECT_EQ(pane.swatches[1].colour, MakeColourRef(204, 204, 204));  // 0.8
}

TEST_F(BridgeTest, TheMaterialTreeShowsSwitchesAndFactorsAsTheyStand) {
    LoadAssorted();
    CMaterial* skin = Materials()[0];
    skin->alphaTest = 1;
    skin->blend = 1;
    skin->blendSrc = 0x0302;
    skin->blendDst = 0x0310;
    // Editing fields alone changes nothing in the pane; the refill rebuilds every row from the
    // material's current values.
    engine.FillMaterialTree();
    // A switch image follows its field. alphaTest and blend were set to 1, while chrome stays 0
    // and so stays off.
    EXPECT_EQ(pane.materialRows[6].image, IMAGE_SWITCH_ON);
    EXPECT_EQ(pane.materialRows[7].image, IMAGE_SWITCH_OFF);
    EXPECT_EQ(pane.materialRows[8].image, IMAGE_SWITCH_ON);
    EXPECT_EQ(pane.materialRows[9].text, "GL_SRC_ALPHA");
    // 0x0310 is outside the factor table, so BlendFactorName returns its error text, checked in
    // the test below.
    EXPECT_EQ(pane.materialRows[10].text, "에러!");
    // A refill appends new swatches; the old ones stay in the image list.
    EXPECT_EQ(static_cast<CColourRecord*>(pane.materialRows[1].data)->imageIndex, 16);
}

TEST_F(BridgeTest, NamesInCodePage949AreShownAsUtf8) {
    writers::ModelSpec layout = fixtures::Triangle();
    layout.nodes[0].name = "\xB8\xF6";  // 몸 in code page 949
    layout.materials[0].name = "\xB8\xF6";
    layout.meshes[0].groups[0].material = "\xB8\xF6";
    // The mesh name is already UTF-8 and must come through unchanged beside the two converted
    // names.
    layout.meshes[0].name = "몸";  // already UTF-8
    ASSERT_TRUE(engine.LoadFile(WriteModel("hangul.mby", layout))) << engine.LastLoadError();
    EXPECT_EQ(pane.nodeRows[0].text, "몸");
    EXPECT_EQ(pane.materialRows[0].text, "몸");
    EXPECT_EQ(pane.meshRows[0].name, "몸");
}

TEST(BlendFactorNames, KnownFactorsByNameAndAnythingElseAsAnError) {
    struct Row {
        unsigned factor;
        const char* name;
    } rows[] = {
        {0x0000, "GL_ZERO"},          {0x0001, "GL_ONE"},
        {0x0300, "GL_SRC_COLOR"},     {0x0301, "GL_ONE_MINUS_SRC_COLOR"},
        {0x0302, "GL_SRC_ALPHA"},     {0x0303, "GL_ONE_MINUS_SRC_ALPHA"},
        {0x0304, "GL_DST_ALPHA"},     {0x0305, "GL_ONE_MINUS_DST_ALPHA"},
        {0x0306, "GL_DST_COLOR"},     {0x0307, "GL_ONE_MINUS_DST_COLOR"},
        {0x0308, "GL_SRC_ALPHA_SATURATE"}, {0x0309, "에러!"},
        {0x0002, "에러!"},            {0xFFFFFFFF, "에러!"},
    };
    // STREQ compares the characters, not the pointers. The factor is streamed so that a failing
    // row names itself.
    for (const Row& row : rows) EXPECT_STREQ(CEngineClass::BlendFactorName(row.factor), row.name) << row.factor;
}

// Each component is the float times 255, truncated toward zero, with only its low byte kept. Red
// lands in the low byte of the COLORREF.
TEST(SwatchColours, ComponentsAreTruncatedProductsKeepingTheirLowByte) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    struct Row {
        float colour[3];
        COLORREF swatch;
    } rows[] = {
        {{1, 1, 1}, 0xFFFFFF},
        {{0, 0.5f, 1}, MakeColourRef(0, 127, 255)},
        {{0.999f, 0.1f, 0.3f}, MakeColourRef(254, 25, 76)},
        {{1.5f, 2, -0.5f}, MakeColourRef(126, 254, 129)},  // 382, 510, -127: the low bytes
        {{nan, infinity, -infinity}, 0},
        {{1e30f, -1e30f, 0}, MakeColourRef(0, 0, 0)},
    };
    for (const Row& row : rows)
        EXPECT_EQ(CEngineClass::SwatchColour(row.colour), row.swatch)
            << row.colour[0] << " " << row.colour[1] << " " << row.colour[2];
}

TEST_F(BridgeTest, ColourImagesAppendOrReplaceInTheChosenList) {
    const float red[4] = {1, 0, 0, 1};
    // On a fresh fixture the first appended tree swatch is number 7, the same number the first
    // material's ambient gets after a load.
    EXPECT_EQ(engine.MakeColourImage(red, SWATCH_TREE, -1), 7);
    // With SWATCH_LIST and a target index, the swatch goes into slot 9 of the list's images and
    // the call returns 0. The pane records the kind, the index and the colour.
    EXPECT_EQ(engine.MakeColourImage(red, SWATCH_LIST, 9), 0);
    ASSERT_EQ(pane.swatches.size(), 2u);
    EXPECT_EQ(pane.swatches[1].kind, SWATCH_LIST);
    EXPECT_EQ(pane.swatches[1].index, 9);
    // Red {1, 0, 0} gives 0x0000FF because red occupies the low byte.
    EXPECT_EQ(pane.swatches[1].colour, 0x0000FFu);
    engine.m_pWorkPane = nullptr;
    // With no work pane the call returns -1, and nothing is recorded.
    EXPECT_EQ(engine.MakeColourImage(red, SWATCH_TREE, -1), -1);
}

TEST_F(BridgeTest, MeshColoursComeRedFirstAndRedraw) {
    LoadAssorted();
    CMesh& mesh = engine.m_model.meshes[0];
    mesh.colour[3] = 0.25f;
    gl::RecordGLCalls(&calls);
    // The COLORREF has red in the low byte, so 0x00336699 gives red 0x99, green 0x66 and blue
    // 0x33, each divided by 255. Alpha keeps 0.25 because only the first three components are
    // written.
    engine.SetMeshColour(0x00336699, &mesh);
    EXPECT_FLOAT_EQ(mesh.colour[0], 0x99 / 255.0f);
    EXPECT_FLOAT_EQ(mesh.colour[1], 0x66 / 255.0f);
    EXPECT_FLOAT_EQ(mesh.colour[2], 0x33 / 255.0f);
    EXPECT_EQ(mesh.colour[3], 0.25f);
    EXPECT_TRUE(Drew());

    // Any nonzero flag is stored as 1.
    engine.SetMeshVisible(&mesh, 2);
    EXPECT_EQ(mesh.visible, 1);
    engine.SetMeshVisible(&mesh, 0);
    EXPECT_EQ(mesh.visible, 0);
}

TEST_F(BridgeTest, ReplacingATextureReloadsItsImageByTheNewName) {
    LoadAssorted();
    CTexture* texture = Materials()[0]->texture;
    ASSERT_NE(texture, nullptr);
    ASSERT_EQ(mkdir((folder.Path() + "/new").c_str(), 0700), 0);
    folder.Write("new/wood.tga", writers::WriteTga(fixtures::Image(32, 24)));
    // The texture is renamed in place and its image is reread from name + ".tga" in the folder
    // given. The new width and a nonzero GL name show the reload took place.
    engine.ReplaceTexture("wood", texture, folder.Path() + "/new");
    EXPECT_STREQ(texture->name, "wood");
    EXPECT_EQ(texture->width, 32);
    EXPECT_NE(texture->glName, 0u);
    EXPECT_TRUE(boxes.empty());

    // Without a folder the image is not found, so the loader's box is recorded. The rename has
    // already happened even though the load failed.
    engine.ReplaceTexture("gone", texture);
    EXPECT_STREQ(texture->name, "gone");
    EXPECT_EQ(boxes, std::vector<std::string>{"gone.tga File Not Found!!!"});
    // A null texture, as an untextured material's row passes, is expected to return without a
    // crash or a box.
    engine.ReplaceTexture("wood", nullptr);  // an untextured material's row
}

TEST_F(BridgeTest, GivingATextureSharesByNameOrReadsANewOne) {
    LoadAssorted();  // "skin" has a texture, "plain" none, the third record is empty
    CMaterial* skin = Materials()[0];
    CMaterial* plain = Materials()[2];
    ASSERT_EQ(plain->texture, nullptr);
    CTexture* skinTexture = skin->texture;
    ASSERT_NE(skinTexture, nullptr);

    // Refused without a trace: no material, one that has a texture, no name.
    EXPECT_EQ(engine.GiveTexture(nullptr, "skin"), nullptr);
    // skin already has a texture, so the call is refused. Together with the following checks, skin
    // keeps its texture and no box appears.
    EXPECT_EQ(engine.GiveTexture(skin, "wood"), nullptr);
    EXPECT_EQ(engine.GiveTexture(plain, ""), nullptr);
    EXPECT_EQ(skin->texture, skinTexture);
    // A missing image: the loader's box, and the material stays without.
    EXPECT_EQ(engine.GiveTexture(plain, "gone"), nullptr);
    EXPECT_EQ(boxes, std::vector<std::string>{"gone.tga File Not Found!!!"});
    EXPECT_EQ(plain->texture, nullptr);
    // A failed read adds nothing to the texture list, which still holds only skin's texture.
    EXPECT_EQ(Textures().Count(), 1);

    ASSERT_EQ(mkdir((folder.Path() + "/new").c_str(), 0700), 0);
    folder.Write("new/wood.tga", writers::WriteTga(fixtures::Image(32, 24)));
    CTexture* wood = engine.GiveTexture(plain, "wood", folder.Path() + "/new");
    ASSERT_NE(wood, nullptr);
    EXPECT_EQ(plain->texture, wood);
    EXPECT_EQ(wood->width, 32);
    EXPECT_NE(wood->glName, 0u);
    EXPECT_EQ(Textures().Count(), 2);
    // A texture read from a file is appended after the existing one, at index 1.
    EXPECT_EQ(Textures().At(1), wood);

    // The empty record takes the texture another material uses already.
    CMaterial* empty = Materials()[1];
    // A name that matches a listed texture returns that same CTexture without reading a file, so
    // the count stays 2.
    EXPECT_EQ(engine.GiveTexture(empty, "skin"), skinTexture);
    EXPECT_EQ(Textures().Count(), 2);
}

TEST_F(BridgeTest, AFieldLeadsBackToItsMaterial) {
    LoadAssorted();
    CMaterial* skin = Materials()[0];
    CMaterial* plain = Materials()[2];
    // A local on the stack, outside any material.
    const float elsewhere = 0;
    const struct {
        const void* field;
        CMaterial* material;
    } rows[] = {
        {&skin->alphaTest, skin}, {&skin->blendDst, skin}, {&plain->shininess, plain},
        {plain, plain},           {nullptr, nullptr},      {&elsewhere, nullptr},
    };
    // A pointer to any field of a material leads back to that material, and so does the material's
    // own address. Null, or an address outside every material, gives nullptr.
    for (const auto& row : rows) EXPECT_EQ(CEngineClass::MaterialOfField(row.field), row.material);
}

}  // namespace
