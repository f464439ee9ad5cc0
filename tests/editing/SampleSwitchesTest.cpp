// The sample character shows what the material switches do: the alpha test
// cuts the shirt's fringe into threads, and chrome mapping turns the buckle's
// metal into a reflection. Each switch is flipped through the work pane's
// material tree, as a user flips it, and the sample is drawn for real into
// memory by the offscreen driver, the camera close to the waist. The
// pictures must change where that part lies and nowhere else.
//
// ANVARA_SAMPLE_PICTURES=DIR saves the pictures there as PNG files.
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "PictureFixture.h"
#include "editor/EngineClass.h"
#include "editor/ItemHitTest.h"
#include "editor/MeaterialTreeCtrl.h"
#include "editor/MotionDlg.h"
#include "engine/GlobalLists.h"
#include "engine/Material.h"
#include "engine/Mesh.h"
#include "gl/GLDeviceContext.h"
#include "platform/MessageBox.h"
#include "tests/support/Files.h"

namespace {

constexpr int kWidth = 320, kHeight = 240;
// The eye, straight in front of the waist.
constexpr float kEyeY = -0.05f, kEyeZ = 1.3f;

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

class SampleSwitches : public PictureTest {
protected:
    static void SetUpTestSuite() { MakeContext(kWidth, kHeight); }

    void SetUp() override {
        MakePane(true);
        ASSERT_TRUE(theEngine.LoadFile(SamplePath("hero.mby"))) << theEngine.LastLoadError();
        for (int m = 0; m < theEngine.m_model.meshCount; ++m) theEngine.SetMeshVisible(&theEngine.m_model.meshes[m], 1);
        m_pane->GetMaterialTree()->expandAll();
        theEngine.m_camera.y = kEyeY;
        theEngine.m_camera.z = kEyeZ;
    }

    // The material row of this name, its position in the tree.
    int MaterialRow(const std::string& name) {
        CMeaterialTreeCtrl* tree = m_pane->GetMaterialTree();
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            if (tree->topLevelItem(i)->text(0).toStdString() == name) return i;
        ADD_FAILURE() << "no material " << name;
        return 0;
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
                const Pixel& was = before.At(x, y);
                const Pixel& is = after.At(x, y);
                if (was == is) continue;
                if (!box.Holds(x, y)) {
                    ++change.outside;
                    continue;
                }
                ++change.inside;
                change.pairs.push_back({was, is});
            }
        return change;
    }

};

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
