#include "ViewOverlays.h"

#include <algorithm>
#include <cmath>

#include "engine/Model.h"
#include "engine/Motion.h"
#include "engine/Node.h"
#include "engine/RestPose.h"
#include "gl/GLTable.h"

using namespace gl;

namespace {

// Grid lines per side of the model's size, roughly.
constexpr double kStepsPerSize = 6;
// How far the grid reaches past the model's widest point.
constexpr double kGridMargin = 1.25;
constexpr float kBoneWidth = 2;
constexpr float kAxisWidth = 2;
const unsigned char kAxisColours[3][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};

// 1, 2 or 5 times a power of ten, the nearest to size; 1 for a size of
// nothing.
double RoundStep(double size) {
    if (!(size > 0) || !std::isfinite(size)) return 1;
    const double power = std::pow(10.0, std::floor(std::log10(size)));
    const double mantissa = size / power;
    const double round = mantissa < 1.5 ? 1 : mantissa < 3.5 ? 2 : mantissa < 7.5 ? 5 : 10;
    return round * power;
}

void Colour(const unsigned char* rgb) { glColor3ub(rgb[0], rgb[1], rgb[2]); }

void Position(const CMatrix34& world) { glVertex3f(world.m[0][3], world.m[1][3], world.m[2][3]); }

// The node node hangs under in the current pose: while a motion plays, its
// track's parent stands for the node's (Animate composes the matrices so).
int PosedParent(const CModel& model, int node) {
    if (model.motion && node < model.motion->trackCount) return model.motion->tracks[node].parent;
    return model.nodes[node].parent;
}

void DrawGrid(const CViewOverlays::Grid& grid) {
    // Depth-tested: feet in front of a line hide it, as on a real floor.
    Colour(CViewOverlays::kGridColour);
    const int lines = static_cast<int>(std::lround(2.0 * grid.half / grid.step));
    glBegin(GL_LINES);
    for (int i = 0; i <= lines; ++i) {
        const float at = static_cast<float>(-grid.half + i * static_cast<double>(grid.step));
        glVertex3f(at, grid.height, -grid.half);
        glVertex3f(at, grid.height, grid.half);
        glVertex3f(-grid.half, grid.height, at);
        glVertex3f(grid.half, grid.height, at);
    }
    glEnd();

    // The axes show where the origin is even inside the model.
    glDisable(GL_DEPTH_TEST);
    glLineWidth(kAxisWidth);
    glBegin(GL_LINES);
    for (int axis = 0; axis < 3; ++axis) {
        Colour(kAxisColours[axis]);
        const float end[3] = {axis == 0 ? grid.axisLength : 0, axis == 1 ? grid.axisLength : 0,
                              axis == 2 ? grid.axisLength : 0};
        glVertex3f(0, 0, 0);
        glVertex3f(end[0], end[1], end[2]);
    }
    glEnd();
}

void DrawSkeleton(const CModel& model, int selected) {
    if (!model.nodes || !model.worldMatrices) return;
    glDisable(GL_DEPTH_TEST);
    Colour(CViewOverlays::kBoneColour);
    glLineWidth(kBoneWidth);
    glBegin(GL_LINES);
    for (int s = 0; s < model.nodeCount; ++s) {
        const int parent = PosedParent(model, s);
        // Parents come before their children in a model and in its motions.
        if (parent < 0 || parent >= s) continue;
        Position(model.worldMatrices[parent]);
        Position(model.worldMatrices[s]);
    }
    glEnd();

    glPointSize(CViewOverlays::kNodePointSize);
    glBegin(GL_POINTS);
    for (int s = 0; s < model.nodeCount; ++s)
        if (s != selected) Position(model.worldMatrices[s]);
    glEnd();

    if (selected < 0 || selected >= model.nodeCount) return;
    Colour(CViewOverlays::kSelectedColour);
    glPointSize(CViewOverlays::kSelectedPointSize);
    glBegin(GL_POINTS);
    Position(model.worldMatrices[selected]);
    glEnd();
}

}  // namespace

bool CViewOverlays::GridFor(const CModel& model, Grid* grid) {
    CVector3 low, high;
    if (!RestPoseBounds(model, &low, &high)) return false;
    // In double: a float model's extent may not fit a float.
    const double height = static_cast<double>(high.y) - low.y;
    const double reach = std::max({std::fabs(static_cast<double>(low.x)), std::fabs(static_cast<double>(high.x)),
                                   std::fabs(static_cast<double>(low.z)), std::fabs(static_cast<double>(high.z))});
    const double step = RoundStep(std::max(height, 2 * reach) / kStepsPerSize);
    const double half = step * std::max(1.0, std::ceil(std::max(reach * kGridMargin, height / 2) / step));
    if (!std::isfinite(half) || static_cast<float>(half) > 1e30f) return false;
    grid->height = low.y;
    grid->half = static_cast<float>(half);
    grid->step = static_cast<float>(step);
    grid->axisLength = static_cast<float>(step);
    return true;
}

void CViewOverlays::BeforeFrame() const {
    // Clearing is not affected; the engine's strips and fans are.
    if (wireframe) glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
}

void CViewOverlays::ForgetModel() {
    selectedNode = -1;
    m_groundKnown = false;
}

void CViewOverlays::AfterFrame(const CModel& model) {
    if (wireframe) glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    if (!grid && !skeleton) return;
    // Plain colours, whatever the last material switched on.
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
    if (grid && !m_groundKnown) {
        m_hasGround = GridFor(model, &m_ground);
        m_groundKnown = true;
    }
    if (grid && m_hasGround) DrawGrid(m_ground);
    if (skeleton) DrawSkeleton(model, selectedNode);
    glLineWidth(1);
    glPointSize(1);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
}
