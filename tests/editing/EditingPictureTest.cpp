// What the view shows after the user's edits, read back from the offscreen
// picture: a recoloured mesh, additive blending over the background, an
// alpha-tested texture. Edits go through the work pane's own handlers; the
// bridge draws with the camera at its reset place, so node space (on an
// upright root) is world space: x to the right, y up.
#include <QMenu>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "editor/EngineClass.h"
#include "editor/ItemHitTest.h"
#include "editor/ListCtrlEx.h"
#include "editor/MeaterialTreeCtrl.h"
#include "editor/MotionDlg.h"
#include "engine/GlobalLists.h"
#include "engine/Material.h"
#include "engine/Mesh.h"
#include "gl/GLDeviceContext.h"
#include "platform/MessageBox.h"
#include "res/CommandIds.h"
#include "tests/support/Fixtures.h"

namespace {

using writers::Vec3;

constexpr int kWidth = 65, kHeight = 49;
constexpr int kBackground = 51;

struct Pixel {
    int r, g, b;
};

void ExpectPixel(const Pixel& actual, int r, int g, int b, int tolerance = 2) {
    EXPECT_NEAR(actual.r, r, tolerance);
    EXPECT_NEAR(actual.g, g, tolerance);
    EXPECT_NEAR(actual.b, b, tolerance);
}

// One triangle facing the camera, with the texture's left edge at its
// left corner and its right edge at its right corner.
writers::ModelSpec Scene(const std::string& material) {
    writers::ModelSpec layout;
    layout.materials = {fixtures::Material("plain"), fixtures::Material("halfclear", "halfclear")};
    layout.nodes.push_back({"root", -1, {}, fixtures::Upright()});
    writers::MeshSpec mesh;
    mesh.name = "front";
    mesh.vertexNodes = {0, 0, 0};
    mesh.vertices = {{-1, -1, 0}, {0, 1, 0}, {1, -1, 0}};
    mesh.normalNodes = {0};
    mesh.normals = {{0, 0, 1}};
    writers::GroupSpec group;
    group.material = material;
    group.normalCount = 1;
    group.strips = {writers::StripSpec::Strip({{0, 0, 0, 0}, {1, 0, 0.5f, 1}, {2, 0, 1, 0}})};
    mesh.groups = {group};
    layout.meshes = {mesh};
    return layout;
}

// A white 32-bit image whose left half is fully transparent.
writers::TgaSpec HalfClear() {
    writers::TgaSpec image;
    image.width = image.height = 16;
    image.depth = 32;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) image.pixels.insert(image.pixels.end(), {255, 255, 255, std::uint8_t(x < 8 ? 0 : 255)});
    return image;
}

class EditingPicture : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // One context for the suite: the bridge keeps it, as the view does.
        s_surface.width = kWidth;
        s_surface.height = kHeight;
        s_dc = gl::MakeOffscreenDeviceContext(&s_surface);
        ASSERT_TRUE(theEngine.CreateContext(&s_dc));
        theEngine.Resize(kWidth, kHeight);
    }
    // The context goes with the suite, while the surface it draws into still
    // exists: left to theEngine's destructor at exit, it would be made
    // current on a surface already gone (a crash, now and then), and a
    // repeated run would make a second context over the first.
    static void TearDownTestSuite() { theEngine.DestroyContext(); }

    void SetUp() override {
        m_pane = std::make_unique<CMotionDlg>();
        theEngine.m_pWorkPane = m_pane.get();
        m_pane->resize(240, 600);
        m_pane->show();
        m_pane->GetTab()->setCurrentIndex(2);
        m_folder.Write("halfclear.tga", writers::WriteTga(HalfClear()));
    }
    void TearDown() override {
        // The lists go while the context is current.
        m_pane->ClearMaterialTree();
        theEngine.m_modelLoaded = 0;
        theEngine.m_model.Clear();
        DestroyGlobalLists();
        theEngine.m_pWorkPane = nullptr;
        m_pane.reset();
    }

    void Load(const std::string& material) {
        const std::string path = m_folder.Write("scene.mby", writers::WriteModel(Scene(material)).bytes);
        ASSERT_TRUE(theEngine.LoadFile(path)) << theEngine.LastLoadError();
        theEngine.SetMeshVisible(&theEngine.m_model.meshes[0], 1);
        m_pane->GetMaterialTree()->expandAll();
    }

    // (x, y) from the top left of the picture; the buffer's first row is its bottom.
    static Pixel At(int x, int y) {
        const std::uint8_t* p = &s_surface.pixels[(static_cast<size_t>(kHeight - 1 - y) * kWidth + x) * 4];
        return {p[0], p[1], p[2]};
    }
    static Pixel Centre() { return At(kWidth / 2, kHeight / 2 + 2); }
    // Inside the triangle, where the texture's u is about 0.3 and 0.7.
    static Pixel LeftHalf() { return At(29, 28); }
    static Pixel RightHalf() { return At(36, 28); }

    // A left click on the icon of the material row's texture-row child.
    void ClickSwitch(int material, int which) {
        CMeaterialTreeCtrl* tree = m_pane->GetMaterialTree();
        QTreeWidgetItem* row = tree->topLevelItem(material)->child(4)->child(which);
        tree->scrollToItem(row);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, IconRect(tree, row).center());
    }
    void ChooseFactor(int material, bool source, int command) {
        CMeaterialTreeCtrl* tree = m_pane->GetMaterialTree();
        QTreeWidgetItem* row = tree->topLevelItem(material)->child(4)->child(2)->child(source ? 0 : 1);
        tree->SetMenuStep([command](QMenu&, const QPoint&) { return command; });
        tree->scrollToItem(row);
        m_pane->OnRClickMaterialTree(IconRect(tree, row).center());
    }
    void Recolour(COLORREF colour) {
        CListCtrlEx* list = m_pane->GetMeshList();
        list->topLevelItem(0)->setSelected(true);
        list->OnColourChosen(colour);
    }

    static gl::OffscreenSurface s_surface;
    static gl::GLDeviceContext s_dc;
    std::unique_ptr<CMotionDlg> m_pane;
    TempFolder m_folder;
    platform::ScopedMessageBoxSink m_quiet{[](const std::string&, const std::string&, unsigned) { return 1; }};
};

gl::OffscreenSurface EditingPicture::s_surface;
gl::GLDeviceContext EditingPicture::s_dc;

TEST_F(EditingPicture, AMeshRecolouredRedDrawsRedAtItsLitLevel) {
    Load("plain");
    theEngine.Render();
    ExpectPixel(Centre(), 224, 224, 224);
    Recolour(MakeColourRef(255, 0, 0));  // draws at once
    ExpectPixel(Centre(), 224, 0, 0);
    ExpectPixel(At(1, 1), kBackground, kBackground, kBackground, 0);
}

TEST_F(EditingPicture, OneAndOneBlendingAddsTheMeshToTheBackground) {
    Load("plain");
    Recolour(MakeColourRef(64, 128, 32));
    const Pixel opaque = Centre();
    ExpectPixel(opaque, 224 * 64 / 255, 224 * 128 / 255, 224 * 32 / 255);
    ClickSwitch(0, 2);  // "Blend Func"
    ChooseFactor(0, true, 32790);   // GL_ONE
    ChooseFactor(0, false, 32800);  // GL_ONE
    ASSERT_EQ(Materials().At(0)->blend, 1);
    theEngine.Render();
    ExpectPixel(Centre(), opaque.r + kBackground, opaque.g + kBackground, opaque.b + kBackground);
    // GL_ZERO for the destination: the background no longer shows through.
    ChooseFactor(0, false, 32799);
    theEngine.Render();
    ExpectPixel(Centre(), opaque.r, opaque.g, opaque.b);
}

TEST_F(EditingPicture, AlphaTestShowsTheBackgroundWhereTheTextureIsClear) {
    Load("halfclear");
    theEngine.Render();
    // Without the test the clear half still draws (blending is off).
    ExpectPixel(LeftHalf(), 224, 224, 224);
    ExpectPixel(RightHalf(), 224, 224, 224);
    ClickSwitch(1, 0);  // "Alpha"
    ASSERT_EQ(Materials().At(1)->alphaTest, 1);
    theEngine.Render();
    ExpectPixel(LeftHalf(), kBackground, kBackground, kBackground, 0);
    ExpectPixel(RightHalf(), 224, 224, 224);
    ClickSwitch(1, 0);
    theEngine.Render();
    ExpectPixel(LeftHalf(), 224, 224, 224);
}

}  // namespace
