// The sample character shows what the material switches do: the alpha test
// cuts the shirt's fringe into threads, and chrome mapping turns the buckle's
// metal into a reflection. Each switch is flipped through the work pane's
// material tree, as a user flips it, and the sample is drawn for real into
// memory by the offscreen driver, the camera close to the waist. The
// pictures must change where that part lies and nowhere else.
//
// ANVARA_SAMPLE_PICTURES=DIR saves the pictures there as PNG files.
#include <QImage>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "editor/EngineClass.h"
#include "editor/ItemHitTest.h"
#include "editor/MeaterialTreeCtrl.h"
#include "editor/MotionDlg.h"
#include "engine/GlobalLists.h"
#include "engine/Material.h"
#include "engine/Mesh.h"
#include "gl/GLDeviceContext.h"
#include "platform/MessageBox.h"

namespace {

constexpr int kWidth = 320, kHeight = 240;
constexpr int kBackground = 51;
// The eye, straight in front of the waist.
constexpr float kEyeY = -0.05f, kEyeZ = 1.3f;

struct Pixel {
    int r, g, b;
    bool operator==(const Pixel& o) const { return r == o.r && g == o.g && b == o.b; }
};

using Picture = std::vector<Pixel>;  // rows from the top

struct Box {
    int left, top, right, bottom;  // inclusive, pixels from the top left
    bool Holds(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
    int Area() const { return (right - left + 1) * (bottom - top + 1); }
};

// Where the camera's 60-degree view puts a point of the upright world.
void Project(double x, double y, double z, double* px, double* py) {
    const double scale = (kHeight / 2.0) / std::tan(30.0 * 3.14159265358979 / 180.0) / (kEyeZ - z);
    *px = kWidth / 2.0 + x * scale;
    *py = kHeight / 2.0 - (y - kEyeY) * scale;
}

// The pixels a part within these world bounds can cover, a pixel wider.
Box Bounds(double x0, double x1, double y0, double y1, double z0, double z1) {
    Box box{kWidth, kHeight, -1, -1};
    for (double x : {x0, x1})
        for (double y : {y0, y1})
            for (double z : {z0, z1}) {
                double px, py;
                Project(x, y, z, &px, &py);
                box.left = std::min(box.left, static_cast<int>(std::floor(px)) - 1);
                box.right = std::max(box.right, static_cast<int>(std::ceil(px)) + 1);
                box.top = std::min(box.top, static_cast<int>(std::floor(py)) - 1);
                box.bottom = std::max(box.bottom, static_cast<int>(std::ceil(py)) + 1);
            }
    return box;
}

// The fringe hangs from under the hem to y = -0.21, at most 0.34 to either
// side and 0.27 in front of the pelvis; the buckle is 0.14 wide and 0.096
// high round (0, 0.03), from z = 0.16 to 0.228.
const Box kFringe = Bounds(-0.34, 0.34, -0.21, -0.02, -0.27, 0.27);
const Box kBuckle = Bounds(-0.07, 0.07, 0.03 - 0.048, 0.03 + 0.048, 0.16, 0.228);

class SampleSwitches : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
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
        ASSERT_TRUE(theEngine.LoadFile(std::string(ANVARA_SAMPLES_DIR) + "/hero.mby")) << theEngine.LastLoadError();
        for (int m = 0; m < theEngine.m_model.meshCount; ++m) theEngine.SetMeshVisible(&theEngine.m_model.meshes[m], 1);
        m_pane->GetMaterialTree()->expandAll();
        theEngine.m_camera.y = kEyeY;
        theEngine.m_camera.z = kEyeZ;
    }
    void TearDown() override {
        m_pane->ClearMaterialTree();
        theEngine.m_modelLoaded = 0;
        theEngine.m_model.Clear();
        DestroyGlobalLists();
        theEngine.m_pWorkPane = nullptr;
        m_pane.reset();
    }

    // The material row of this name, its position in the tree.
    int MaterialRow(const std::string& name) {
        CMeaterialTreeCtrl* tree = m_pane->GetMaterialTree();
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            if (tree->topLevelItem(i)->text(0).toStdString() == name) return i;
        ADD_FAILURE() << "no material " << name;
        return 0;
    }

    // A left click on the icon of a switch under the material's texture row:
    // 0 "Alpha", 1 "Chrome mapping".
    void ClickSwitch(int material, int which) {
        CMeaterialTreeCtrl* tree = m_pane->GetMaterialTree();
        QTreeWidgetItem* row = tree->topLevelItem(material)->child(4)->child(which);
        tree->scrollToItem(row);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, IconRect(tree, row).center());
    }

    static Picture Draw(const char* name) {
        theEngine.Render();
        Picture picture;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const std::uint8_t* p = &s_surface.pixels[(static_cast<size_t>(kHeight - 1 - y) * kWidth + x) * 4];
                picture.push_back({p[0], p[1], p[2]});
            }
        if (const char* folder = std::getenv("ANVARA_SAMPLE_PICTURES")) {
            QImage image(kWidth, kHeight, QImage::Format_RGB32);
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x) {
                    const Pixel& p = picture[static_cast<size_t>(y) * kWidth + x];
                    image.setPixel(x, y, qRgb(p.r, p.g, p.b));
                }
            image.save(QString::fromLocal8Bit(folder) + "/" + name + ".png");
        }
        return picture;
    }

    // The pixels that differ between two pictures, each inside box or not.
    struct Change {
        int inside = 0, outside = 0;
        std::vector<std::pair<Pixel, Pixel>> pairs;  // before, after, inside the box
    };
    static Change Compare(const Picture& before, const Picture& after, const Box& box) {
        Change change;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const size_t i = static_cast<size_t>(y) * kWidth + x;
                if (before[i] == after[i]) continue;
                if (!box.Holds(x, y)) {
                    ++change.outside;
                    continue;
                }
                ++change.inside;
                change.pairs.push_back({before[i], after[i]});
            }
        return change;
    }

    static gl::OffscreenSurface s_surface;
    static gl::GLDeviceContext s_dc;
    std::unique_ptr<CMotionDlg> m_pane;
    platform::ScopedMessageBoxSink m_quiet{[](const std::string&, const std::string&, unsigned) { return 1; }};
};

gl::OffscreenSurface SampleSwitches::s_surface;
gl::GLDeviceContext SampleSwitches::s_dc;

TEST_F(SampleSwitches, TheShirtsAlphaTestCutsTheFringeIntoThreads) {
    const int shirt = MaterialRow("shirt");
    const Picture off = Draw("alpha-off");
    ClickSwitch(shirt, 0);
    ASSERT_EQ(Materials().At(shirt)->alphaTest, 1);
    const Picture on = Draw("alpha-on");

    const Change change = Compare(off, on, kFringe);
    EXPECT_EQ(change.outside, 0) << "only the fringe has clear texels";
    EXPECT_GT(change.inside, kFringe.Area() / 10) << "of " << kFringe.Area() << " pixels round the fringe";
    // Where the fringe was shirt red, the trousers' blue or the background
    // now shows between its threads.
    int redToBehind = 0;
    for (const auto& [before, after] : change.pairs) {
        const bool red = before.r > before.g + 30 && before.r > before.b + 30;
        const bool behind = after.b > after.r || (after.r == kBackground && after.g == kBackground);
        redToBehind += red && behind;
    }
    EXPECT_GT(redToBehind, change.inside * 9 / 10) << redToBehind << " of " << change.inside;

    ClickSwitch(shirt, 0);
    EXPECT_TRUE(Draw("alpha-off-again") == off) << "the fringe whole again";
}

TEST_F(SampleSwitches, ChromeMappingMakesTheBuckleAReflection) {
    const int buckle = MaterialRow("buckle");
    const Picture off = Draw("chrome-off");
    ClickSwitch(buckle, 1);
    ASSERT_EQ(Materials().At(buckle)->chrome, 1);
    const Picture on = Draw("chrome-on");

    const Change change = Compare(off, on, kBuckle);
    EXPECT_EQ(change.outside, 0) << "only the buckle is mapped anew";
    EXPECT_GT(change.inside, kBuckle.Area() / 3) << "of " << kBuckle.Area() << " pixels round the buckle";

    ClickSwitch(buckle, 1);
    EXPECT_TRUE(Draw("chrome-off-again") == off) << "the buckle unmapped again";
}

}  // namespace
