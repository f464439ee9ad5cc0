// The view's overlays drawn for real into memory by the offscreen driver,
// over the sample character as the bridge draws it: each overlay changes the
// picture while it is on and leaves no trace once it is off; the skeleton's
// points stand where `anvara --info --frame` puts the nodes of that frame,
// projected here by hand through the camera; the ground grid lies under the
// feet of the rest pose.
//
// ANVARA_SAMPLE_PICTURES=DIR saves the pictures there as PNG files.
#include <QByteArray>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/EngineClass.h"
#include "editor/MotionDlg.h"
#include "editor/ViewOverlays.h"
#include "engine/GlobalLists.h"
#include "engine/Mesh.h"
#include "gl/GLDeviceContext.h"
#include "platform/MessageBox.h"
#include "tests/support/RunProcess.h"

namespace {

constexpr int kWidth = 320, kHeight = 240;
constexpr int kBackground = 51;

struct Pixel {
    int r, g, b;
    bool operator==(const Pixel& o) const { return r == o.r && g == o.g && b == o.b; }
    bool Is(const unsigned char* rgb) const { return r == rgb[0] && g == rgb[1] && b == rgb[2]; }
    bool IsBackground() const { return r == kBackground && g == kBackground && b == kBackground; }
};

struct Picture {
    std::vector<Pixel> pixels;  // rows from the top
    const Pixel& At(int x, int y) const { return pixels[static_cast<size_t>(y) * kWidth + x]; }
    bool operator==(const Picture& o) const { return pixels == o.pixels; }
    int Count(const std::function<bool(const Pixel&)>& holds) const {
        return static_cast<int>(std::count_if(pixels.begin(), pixels.end(), holds));
    }
    int Differing(const Picture& o) const {
        int count = 0;
        for (size_t i = 0; i < pixels.size(); ++i) count += !(pixels[i] == o.pixels[i]);
        return count;
    }
};

// Where a world point shows, worked out here rather than through GL: the
// camera turns the world about X by angleX after turning it about Y by
// angleY, moves it by (-x, -y, -z), and a 60-degree frustum of the
// picture's aspect projects it. Pixel column and row from the top left.
struct Projected {
    double column, row;
};
Projected Project(double px, double py, double pz, const CCamera& camera) {
    const double r = M_PI / 180;
    const double ay = camera.angleY * r, ax = camera.angleX * r;
    const double x1 = std::cos(ay) * px + std::sin(ay) * pz, z1 = -std::sin(ay) * px + std::cos(ay) * pz;
    const double y2 = std::cos(ax) * py - std::sin(ax) * z1, z2 = std::sin(ax) * py + std::cos(ax) * z1;
    const double ex = x1 - camera.x, ey = y2 - camera.y, ez = z2 - camera.z;
    const double f = 1 / std::tan(30 * r), aspect = static_cast<double>(kWidth) / kHeight;
    const double ndcX = f / aspect * ex / -ez, ndcY = f * ey / -ez;
    const double fromBottom = (ndcY + 1) / 2 * kHeight;
    return {(ndcX + 1) / 2 * kWidth, kHeight - fromBottom};
}
int Column(const Projected& p) { return static_cast<int>(std::floor(p.column)); }
// The pixel row holding a point: rows count from the top, GL's from the bottom.
int Row(const Projected& p) { return kHeight - 1 - static_cast<int>(std::floor(kHeight - p.row)); }

// `anvara --info --json` of the sample with arguments, as the user runs it.
QJsonObject Info(const std::vector<std::string>& arguments) {
    std::vector<std::string> all = {"--info", std::string(ANVARA_SAMPLES_DIR) + "/hero.mby", "--json"};
    all.insert(all.end(), arguments.begin(), arguments.end());
    const ProcessResult result = RunProcess(ANVARA_BINARY, all);
    EXPECT_EQ(result.status, 0) << result.err;
    return QJsonDocument::fromJson(QByteArray::fromStdString(result.out)).object();
}

class OverlayPicture : public ::testing::Test {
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
        theEngine.m_overlays = CViewOverlays();
        ASSERT_TRUE(theEngine.LoadFile(std::string(ANVARA_SAMPLES_DIR) + "/hero.mby")) << theEngine.LastLoadError();
        for (int m = 0; m < theEngine.m_model.meshCount; ++m) theEngine.SetMeshVisible(&theEngine.m_model.meshes[m], 1);
        // A little from above and from the hero's left, close enough for the
        // wireframe's lines to stand apart.
        theEngine.m_camera.angleX = 15;
        theEngine.m_camera.angleY = 30;
        theEngine.m_camera.z = 3.2f;
    }
    void TearDown() override {
        theEngine.m_overlays = CViewOverlays();
        m_pane->ClearMaterialTree();
        theEngine.m_modelLoaded = 0;
        theEngine.m_model.Clear();
        DestroyGlobalLists();
        theEngine.m_pWorkPane = nullptr;
        m_pane.reset();
    }

    static Picture Draw(const std::string& name) {
        theEngine.Render();
        Picture picture;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const std::uint8_t* p = &s_surface.pixels[(static_cast<size_t>(kHeight - 1 - y) * kWidth + x) * 4];
                picture.pixels.push_back({p[0], p[1], p[2]});
            }
        if (const char* folder = std::getenv("ANVARA_SAMPLE_PICTURES")) {
            QImage image(kWidth, kHeight, QImage::Format_RGB32);
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x) image.setPixel(x, y, qRgb(picture.At(x, y).r, picture.At(x, y).g,
                                                                           picture.At(x, y).b));
            image.save(QString::fromLocal8Bit(folder) + "/overlay-" + QString::fromStdString(name) + ".png");
        }
        return picture;
    }

    static gl::OffscreenSurface s_surface;
    static gl::GLDeviceContext s_dc;
    std::unique_ptr<CMotionDlg> m_pane;
    platform::ScopedMessageBoxSink m_quiet{[](const std::string&, const std::string&, unsigned) { return 1; }};
};

gl::OffscreenSurface OverlayPicture::s_surface;
gl::GLDeviceContext OverlayPicture::s_dc;

bool Exactly(const Pixel& p, int r, int g, int b) { return p.r == r && p.g == g && p.b == b; }

TEST_F(OverlayPicture, EachOverlayShowsWhileOnAndLeavesNoTraceOnceOff) {
    const Picture none = Draw("none");
    const int figure = none.Count([](const Pixel& p) { return !p.IsBackground(); });
    ASSERT_GT(figure, 2000) << "the figure is in view";

    const struct Row {
        const char* name;
        bool skeleton, wireframe, grid;
        int selected;
        // What only this overlay draws, counted in its picture.
        std::function<bool(const Picture&)> shows;
    } rows[] = {
        {"skeleton", true, false, false, -1,
         [](const Picture& p) {
             return p.Count([](const Pixel& q) { return q.Is(CViewOverlays::kBoneColour); }) > 200;
         }},
        {"wireframe", false, true, false, -1,
         [&](const Picture& p) {
             // Lines instead of filled faces: the background shows between
             // them, and what is left carries the model's colours.
             int opened = 0;
             for (size_t i = 0; i < p.pixels.size(); ++i) opened += p.pixels[i].IsBackground() && !none.pixels[i].IsBackground();
             const int covered = p.Count([](const Pixel& q) { return !q.IsBackground(); });
             return opened > figure / 10 && covered > figure / 4;
         }},
        {"grid", false, false, true, -1,
         [](const Picture& p) {
             return p.Count([](const Pixel& q) { return q.Is(CViewOverlays::kGridColour); }) > 200 &&
                    p.Count([](const Pixel& q) { return Exactly(q, 255, 0, 0); }) > 5 &&
                    p.Count([](const Pixel& q) { return Exactly(q, 0, 255, 0); }) > 5 &&
                    p.Count([](const Pixel& q) { return Exactly(q, 0, 0, 255); }) > 5;
         }},
        {"all-three", true, true, true, 4,
         [](const Picture& p) {
             return p.Count([](const Pixel& q) { return q.Is(CViewOverlays::kSelectedColour); }) > 40 &&
                    p.Count([](const Pixel& q) { return q.Is(CViewOverlays::kGridColour); }) > 200;
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        theEngine.m_overlays.skeleton = row.skeleton;
        theEngine.m_overlays.wireframe = row.wireframe;
        theEngine.m_overlays.grid = row.grid;
        theEngine.m_overlays.selectedNode = row.selected;
        const Picture on = Draw(row.name);
        EXPECT_GT(on.Differing(none), 200);
        EXPECT_TRUE(row.shows(on));
        theEngine.m_overlays = CViewOverlays();
        const Picture off = Draw(std::string(row.name) + "-off");
        EXPECT_TRUE(off == none) << off.Differing(none) << " pixels differ from the picture before";
    }

    // A node picked in the Node tab shows in the skeleton only.
    theEngine.m_overlays.selectedNode = 7;
    EXPECT_TRUE(Draw("selected-without-skeleton") == none);
}

TEST_F(OverlayPicture, TheSkeletonStandsOnTheNodesOfTheFrameShown) {
    const int frame = 8, selected = 7;  // l_hand, away from the other nodes
    const QJsonObject info = Info({"--motion", std::string(ANVARA_SAMPLES_DIR) + "/walk.key", "--frame", "8"});
    const QJsonArray matrices = info["pose"].toObject()["worldMatrices"].toArray();
    const QJsonArray nodes = info["nodes"].toArray();
    ASSERT_EQ(matrices.size(), 17);
    ASSERT_TRUE(theEngine.LoadFile(std::string(ANVARA_SAMPLES_DIR) + "/walk.key")) << theEngine.LastLoadError();
    theEngine.SetFrame(static_cast<float>(frame));
    theEngine.m_overlays.skeleton = true;
    theEngine.m_overlays.selectedNode = selected;
    const Picture picture = Draw("skeleton-frame-8");

    const QJsonArray rest = Info({"--frame", "0"})["pose"].toObject()["worldMatrices"].toArray();
    const CCamera& camera = theEngine.m_camera;
    auto place = [&](const QJsonArray& pose, int node) {
        const QJsonArray m = pose[node].toArray();  // row-major 3 x 4: the translation is 3, 7, 11
        return Project(m[3].toDouble(), m[7].toDouble(), m[11].toDouble(), camera);
    };
    double moved = 0;
    for (int node = 0; node < matrices.size(); ++node) {
        SCOPED_TRACE(nodes[node].toObject()["name"].toString().toStdString());
        const Projected at = place(matrices, node);
        const Projected resting = place(rest, node);
        moved = std::max(moved, std::hypot(at.column - resting.column, at.row - resting.row));
        const Pixel& pixel = picture.At(Column(at), Row(at));
        EXPECT_TRUE(pixel.Is(node == selected ? CViewOverlays::kSelectedColour : CViewOverlays::kBoneColour))
            << "at " << Column(at) << ", " << Row(at) << ": " << pixel.r << " " << pixel.g << " " << pixel.b;

        // Halfway to the parent lies the bone (a projected line stays a line).
        const int parent = nodes[node].toObject()["parent"].toInt();
        if (parent < 0) continue;
        const Projected up = place(matrices, parent);
        const int cx = Column({(at.column + up.column) / 2, 0}), cy = Row({0, (at.row + up.row) / 2});
        bool bone = false;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) bone |= picture.At(cx + dx, cy + dy).Is(CViewOverlays::kBoneColour);
        EXPECT_TRUE(bone) << "no bone to the parent near " << cx << ", " << cy;
    }
    EXPECT_GT(moved, 8) << "frame 8 stands apart from the rest pose, so the check tells them apart";
    // The selected node's point is the larger one: 9 x 9 against 5 x 5.
    EXPECT_GE(picture.Count([](const Pixel& p) { return p.Is(CViewOverlays::kSelectedColour); }), 64);
}

TEST_F(OverlayPicture, TheGridLiesUnderTheFeetOfTheRestPose) {
    // The lowest point of the rest pose, from the command line's skinned vertices.
    double lowest = 1e9;
    for (const QJsonValue& mesh : Info({"--frame", "0"})["pose"].toObject()["skinnedVertices"].toArray())
        for (const QJsonValue& vertex : mesh.toArray()) lowest = std::min(lowest, vertex.toArray()[1].toDouble());
    ASSERT_LT(lowest, -1) << "the hero's soles lie well below the origin";

    // From the hero's side with the eye at the soles' height: the grid's
    // plane is seen edge-on, one row across the view.
    CCamera& camera = theEngine.m_camera;
    camera.angleX = 0;
    camera.angleY = 90;
    camera.y = static_cast<float>(lowest);
    camera.z = 6;
    const int horizon = Row(Project(0, lowest, 0, camera));
    const Picture plain = Draw("side");
    theEngine.m_overlays.grid = true;
    const Picture grid = Draw("side-grid");

    int gridTop = kHeight, gridBottom = -1, gridLeft = kWidth, gridRight = -1;
    int figureBottom = -1, figureLeft = kWidth, figureRight = -1;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            if (grid.At(x, y).Is(CViewOverlays::kGridColour)) {
                gridTop = std::min(gridTop, y);
                gridBottom = std::max(gridBottom, y);
                gridLeft = std::min(gridLeft, x);
                gridRight = std::max(gridRight, x);
            }
            if (!plain.At(x, y).IsBackground()) {
                figureBottom = std::max(figureBottom, y);
                figureLeft = std::min(figureLeft, x);
                figureRight = std::max(figureRight, x);
            }
        }
    ASSERT_GE(gridBottom, 0) << "the grid shows";
    EXPECT_LE(gridBottom - gridTop, 1) << "one line, edge-on";
    EXPECT_LE(std::abs(gridTop - horizon), 1) << "at the height of the rest pose's lowest point";
    EXPECT_GE(figureBottom, gridTop - 2) << "the feet reach down to the grid";
    EXPECT_LE(figureBottom, gridBottom) << "and not through it";
    // Sized to the model: past the feet on both sides, yet not the whole view.
    EXPECT_LT(gridLeft, figureLeft - 20);
    EXPECT_GT(gridRight, figureRight + 20);
    EXPECT_GT(gridLeft, 0);
    EXPECT_LT(gridRight, kWidth - 1);
}

}  // namespace
