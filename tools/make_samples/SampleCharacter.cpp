#include "SampleCharacter.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

// The character is designed in an upright frame: Y up, X to the viewer's
// right (the hero's left), +Z towards the camera. Every node but the root has
// the identity rest rotation, so a node's rest frame in the upright frame is
// a plain translation to its joint, and a vertex in node space is its upright
// position minus the joint. The root's rest rotation maps the upright frame
// onto what the engine's root matrix expects.

namespace {

constexpr double kPi = 3.14159265358979323846;

struct D3 {
    double x = 0, y = 0, z = 0;
};

D3 operator+(D3 a, D3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
D3 operator-(D3 a, D3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
D3 operator*(D3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
double Dot(D3 a, D3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
D3 Cross(D3 a, D3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
D3 Normalised(D3 a) {
    const double length = std::sqrt(Dot(a, a));
    return length > 0 ? a * (1.0 / length) : D3{0, 1, 0};
}

writers::Vec3 ToFile(D3 a) {
    return {static_cast<float>(a.x), static_cast<float>(a.y), static_cast<float>(a.z)};
}

struct DQuat {
    double x = 0, y = 0, z = 0, w = 1;
};

DQuat operator*(DQuat a, DQuat b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
            a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,
            a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

DQuat AxisAngle(D3 axis, double degrees) {
    const double half = degrees * kPi / 360.0;
    const D3 a = Normalised(axis) * std::sin(half);
    return {a.x, a.y, a.z, std::cos(half)};
}
DQuat RotX(double degrees) { return AxisAngle({1, 0, 0}, degrees); }
DQuat RotY(double degrees) { return AxisAngle({0, 1, 0}, degrees); }
DQuat RotZ(double degrees) { return AxisAngle({0, 0, 1}, degrees); }

writers::Quat ToFile(DQuat q) {
    const double length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    return {static_cast<float>(q.x / length), static_cast<float>(q.y / length), static_cast<float>(q.z / length),
            static_cast<float>(q.w / length)};
}

// The root matrix takes (x, y, z) to (x, z, -y); a quarter turn about +X
// undoes it, leaving the root's children in the upright frame.
const DQuat kUpright = RotX(90);

// The root's position is given above the root matrix: the upright point
// (X, Y, Z) is stored as (X, -Z, Y).
writers::Vec3 RootPosition(D3 upright) { return ToFile(D3{upright.x, -upright.z, upright.y}); }

// ---------------------------------------------------------------------------
// Skeleton

enum Node : int {
    kPelvis,
    kSpine,
    kChest,
    kNeck,
    kHead,
    kLeftUpperArm,
    kLeftForearm,
    kLeftHand,
    kRightUpperArm,
    kRightForearm,
    kRightHand,
    kLeftThigh,
    kLeftShin,
    kLeftFoot,
    kRightThigh,
    kRightShin,
    kRightFoot,
    kNodeCount
};

struct Joint {
    const char* name;
    int parent;
    D3 at;  // rest position in the upright frame
};

// About 3 units tall: soles at y = -1.5, crown at y = +1.5. The arms hang a
// little away from the body so that they read clearly from the front.
const Joint kJoints[kNodeCount] = {
    {"pelvis", -1, {0, 0, 0}},
    {"spine", kPelvis, {0, 0.18, 0}},
    {"chest", kSpine, {0, 0.55, 0}},
    {"neck", kChest, {0, 0.92, 0}},
    {"head", kNeck, {0, 1.05, 0}},
    {"l_upperarm", kChest, {0.36, 0.86, 0}},
    {"l_forearm", kLeftUpperArm, {0.42, 0.36, 0}},
    {"l_hand", kLeftForearm, {0.45, -0.08, 0}},
    {"r_upperarm", kChest, {-0.36, 0.86, 0}},
    {"r_forearm", kRightUpperArm, {-0.42, 0.36, 0}},
    {"r_hand", kRightForearm, {-0.45, -0.08, 0}},
    {"l_thigh", kPelvis, {0.14, -0.06, 0}},
    {"l_shin", kLeftThigh, {0.15, -0.76, 0}},
    {"l_foot", kLeftShin, {0.15, -1.38, 0}},
    {"r_thigh", kPelvis, {-0.14, -0.06, 0}},
    {"r_shin", kRightThigh, {-0.15, -0.76, 0}},
    {"r_foot", kRightShin, {-0.15, -1.38, 0}},
};

D3 Mirror(D3 a) { return {-a.x, a.y, a.z}; }

// ---------------------------------------------------------------------------
// Geometry: every piece of the body is a surface of revolution about an
// axis, rings of points joined by triangle strips; all but the shirt's fringe
// are closed at both ends by fans.

struct Ring {
    double s;     // distance along the axis from its start
    double a, b;  // half-widths across the axis: along e1 and along e2
    double lift;  // shift of the ring's centre along e2
};

struct Piece {
    Node node;
    D3 start, end;  // the axis; for upright pieces start is the lower end
    std::vector<Ring> rings;
    double bottomPole, topPole;  // where the closing points sit along the axis
    int sides;
    double v0, v1;  // the texture rows the piece spans, from start to end
    bool closed = true;  // false: an open band, no fans; the poles only place v0 and v1
};

// A rounded tube from start to end: half-spheres of the end radii close it.
Piece Tube(Node node, D3 start, D3 end, double startRadius, double endRadius, int sides, double v0, double v1) {
    const double length = std::sqrt(Dot(end - start, end - start));
    Piece piece{node, start, end, {}, -startRadius, length + endRadius, sides, v0, v1};
    for (double degrees : {-55.0, -25.0}) {
        const double angle = degrees * kPi / 180.0;
        const double r = startRadius * std::cos(angle);
        piece.rings.push_back({startRadius * std::sin(angle), r, r, 0});
    }
    for (double t : {0.0, 0.5, 1.0}) {
        const double r = startRadius + (endRadius - startRadius) * t;
        piece.rings.push_back({length * t, r, r, 0});
    }
    for (double degrees : {25.0, 55.0}) {
        const double angle = degrees * kPi / 180.0;
        const double r = endRadius * std::cos(angle);
        piece.rings.push_back({length + endRadius * std::sin(angle), r, r, 0});
    }
    return piece;
}

// An ellipsoid whose axis runs from start to end.
Piece Ellipsoid(Node node, D3 start, D3 end, double a, double b, int ringCount, int sides, double v0, double v1) {
    const double length = std::sqrt(Dot(end - start, end - start));
    Piece piece{node, start, end, {}, 0, length, sides, v0, v1};
    for (int k = 1; k <= ringCount; ++k) {
        const double angle = -kPi / 2 + kPi * k / (ringCount + 1);
        const double half = length / 2;
        piece.rings.push_back({half + half * std::sin(angle), a * std::cos(angle), b * std::cos(angle), 0});
    }
    return piece;
}

// Collects pieces into one mesh, a group per material. The normals of a group
// are one run, so pieces go into the group that is open when they are added.
class MeshBuilder {
public:
    explicit MeshBuilder(const std::string& name) { mesh_.name = name; }

    void BeginGroup(const std::string& material) {
        writers::GroupSpec group;
        group.material = material;
        mesh_.groups.push_back(group);
    }

    void Add(const Piece& piece);

    writers::MeshSpec Finish() const { return mesh_; }

private:
    writers::MeshSpec mesh_;
};

void MeshBuilder::Add(const Piece& piece) {
    const D3 axis = Normalised(piece.end - piece.start);
    // e1 leans towards +X, and (e1, e2, axis) is right-handed, so an upright
    // piece has e1 = +X and e2 = -Z: its angle 90 degrees is its back, where
    // the texture's seam goes.
    D3 e1 = D3{1, 0, 0} - axis * axis.x;
    if (Dot(e1, e1) < 1e-6) e1 = D3{0, 0, 1} - axis * axis.z;
    e1 = Normalised(e1);
    const D3 e2 = Cross(axis, e1);

    const int sides = piece.sides;
    const int ringCount = static_cast<int>(piece.rings.size());
    std::vector<D3> points;
    if (piece.closed) points.push_back(piece.start + axis * piece.bottomPole + e2 * piece.rings.front().lift);
    for (const Ring& ring : piece.rings) {
        for (int i = 0; i < sides; ++i) {
            const double angle = kPi / 2 + 2 * kPi * i / sides;
            points.push_back(piece.start + axis * ring.s + e1 * (ring.a * std::cos(angle)) +
                             e2 * (ring.b * std::sin(angle) + ring.lift));
        }
    }
    if (piece.closed) points.push_back(piece.start + axis * piece.topPole + e2 * piece.rings.back().lift);
    const int bottom = 0;
    const int top = static_cast<int>(points.size()) - 1;
    const int firstRing = piece.closed ? 1 : 0;
    auto ringPoint = [&](int ring, int i) { return firstRing + ring * sides + i % sides; };
    auto rowV = [&](double s) {
        return piece.v0 + (piece.v1 - piece.v0) * (s - piece.bottomPole) / (piece.topPole - piece.bottomPole);
    };

    struct LocalCorner {
        int point;
        double u, v;
    };
    struct LocalStrip {
        bool fan;
        std::vector<LocalCorner> corners;
    };
    std::vector<LocalStrip> strips;

    // Seen from outside, the first triangle of every strip and fan winds
    // clockwise, the engine's front face: going round the axis with the
    // angle, a strip takes the lower ring first, the bottom fan follows the
    // angle and the top fan runs against it.
    LocalStrip bottomFan{true, {{bottom, 0.5, rowV(piece.bottomPole)}}};
    for (int i = 0; i <= sides; ++i)
        bottomFan.corners.push_back({ringPoint(0, i), double(i) / sides, rowV(piece.rings[0].s)});
    if (piece.closed) strips.push_back(bottomFan);
    for (int r = 0; r + 1 < ringCount; ++r) {
        LocalStrip strip{false, {}};
        for (int i = 0; i <= sides; ++i) {
            strip.corners.push_back({ringPoint(r, i), double(i) / sides, rowV(piece.rings[r].s)});
            strip.corners.push_back({ringPoint(r + 1, i), double(i) / sides, rowV(piece.rings[r + 1].s)});
        }
        strips.push_back(strip);
    }
    LocalStrip topFan{true, {{top, 0.5, rowV(piece.topPole)}}};
    for (int i = sides; i >= 0; --i)
        topFan.corners.push_back({ringPoint(ringCount - 1, i), double(i) / sides, rowV(piece.rings.back().s)});
    if (piece.closed) strips.push_back(topFan);

    // Smooth normals: each point takes the area-weighted outward normals of
    // the triangles around it, in the order the engine draws them.
    std::vector<D3> normals(points.size());
    for (const LocalStrip& strip : strips) {
        const auto& c = strip.corners;
        for (size_t i = 0; i + 2 < c.size(); ++i) {
            int a, b, d;
            if (strip.fan) {
                a = c[0].point, b = c[i + 1].point, d = c[i + 2].point;
            } else if (i % 2 == 0) {
                a = c[i].point, b = c[i + 1].point, d = c[i + 2].point;
            } else {
                a = c[i + 1].point, b = c[i].point, d = c[i + 2].point;
            }
            // Clockwise from outside: the right-handed normal points inwards.
            const D3 outward = Cross(points[d] - points[a], points[b] - points[a]);
            normals[a] = normals[a] + outward;
            normals[b] = normals[b] + outward;
            normals[d] = normals[d] + outward;
        }
    }

    const D3 joint = kJoints[piece.node].at;
    const auto vertexBase = static_cast<std::int32_t>(mesh_.vertices.size());
    const auto normalBase = static_cast<std::int32_t>(mesh_.normals.size());
    for (size_t i = 0; i < points.size(); ++i) {
        mesh_.vertexNodes.push_back(piece.node);
        mesh_.vertices.push_back(ToFile(points[i] - joint));
        mesh_.normalNodes.push_back(piece.node);
        mesh_.normals.push_back(ToFile(Normalised(normals[i])));
    }

    writers::GroupSpec& group = mesh_.groups.back();
    group.normalCount += static_cast<std::int32_t>(points.size());
    for (const LocalStrip& strip : strips) {
        std::vector<writers::CornerSpec> corners;
        for (const LocalCorner& c : strip.corners)
            corners.push_back({vertexBase + c.point, normalBase + c.point, static_cast<float>(c.u),
                               static_cast<float>(c.v)});
        group.strips.push_back(strip.fan ? writers::StripSpec::Fan(std::move(corners))
                                         : writers::StripSpec::Strip(std::move(corners)));
    }
}

// The feet run forward along +Z, flat underneath at the sole (y = -1.5).
Piece Foot(Node node, double x) {
    const double heel = -0.09;
    Piece piece{node, {x, -1.44, heel}, {x, -1.44, heel + 0.34}, {}, 0, 0.34, 12, 0, 1};
    // e1 = +X, e2 = +Y here; each ring's lift minus its height is -0.06.
    piece.rings = {{0.03, 0.060, 0.070, 0.010},
                   {0.10, 0.070, 0.075, 0.015},
                   {0.18, 0.075, 0.055, -0.005},
                   {0.26, 0.070, 0.045, -0.015},
                   {0.31, 0.050, 0.035, -0.025}};
    return piece;
}

// The torso's three pieces are elliptical, wider than deep.
Piece Torso(Node node, double bottomY, std::vector<Ring> rings, double bottomPole, double topPole, double v0,
            double v1) {
    return Piece{node, {0, bottomY, 0}, {0, bottomY + 1, 0}, std::move(rings), bottomPole, topPole, 16, v0, v1};
}

writers::MeshSpec BodyMesh() {
    MeshBuilder body("body");
    // The head's wrap fills the skin texture above its bottom quarter.
    body.BeginGroup("face");
    body.Add(Ellipsoid(kHead, {0, 1.04, 0}, {0, 1.50, 0}, 0.175, 0.20, 9, 16, 0.25, 1.0));

    body.BeginGroup("skin");
    body.Add(Tube(kNeck, {0, 0.86, 0}, {0, 1.12, 0}, 0.07, 0.07, 12, 0, 0.25));
    for (bool left : {true, false}) {
        auto side = [left](D3 a) { return left ? a : Mirror(a); };
        body.Add(Tube(left ? kLeftForearm : kRightForearm, side({0.45, -0.08, 0}), side({0.42, 0.36, 0}), 0.05,
                      0.065, 12, 0, 0.25));
        // Thin across the arm, broad front to back: palms face the thighs.
        body.Add(Ellipsoid(left ? kLeftHand : kRightHand, side({0.465, -0.31, 0}), side({0.45, -0.05, 0}), 0.032,
                           0.068, 5, 10, 0, 0.25));
    }
    return body.Finish();
}

// The cloth texture's rows, bottom up: the trousers (0 to 31), the fringe
// (32 to 35), the shirt (36 to 63).
constexpr double kFringeRow = 32.0 / 64, kShirtRow = 36.0 / 64;

// The shirt's texture row at a height of the torso: its hem (y = -0.09) at
// the bottom of the shirt's rows, the collar (y = 0.98) at the top.
double ShirtRow(double y) { return kShirtRow + (1 - kShirtRow) * (y + 0.09) / (0.98 + 0.09); }

// A fringe of threads hangs from under the shirt's hem over the hips: an open
// band on the pelvis, flared wide enough for the thighs to swing inside it.
// Its rows run from the middle of the fringe's lowest texel row, where the
// longest threads end, to the middle of its top row, the hem's edge, hidden
// under the hem; texels are read between their middles so that the
// trousers' and the shirt's rows never bleed in.
Piece Fringe() {
    Piece piece{kPelvis, {0, -0.21, 0}, {0, -0.02, 0}, {}, 0, 0.19, 16,
                kFringeRow + 0.5 / 64, kShirtRow - 0.5 / 64};
    piece.rings = {{0.00, 0.340, 0.270, 0},
                   {0.07, 0.315, 0.235, 0},
                   {0.15, 0.280, 0.198, 0},
                   {0.19, 0.256, 0.172, 0}};
    piece.closed = false;
    return piece;
}

// A belt round the shirt at the waist, in the boots' leather.
Piece Belt() {
    Piece piece{kSpine, {0, -0.005, 0}, {0, 0.065, 0}, {}, 0, 0.07, 16, 0, 1};
    piece.rings = {{0.000, 0.266, 0.184, 0},
                   {0.010, 0.273, 0.191, 0},
                   {0.060, 0.262, 0.181, 0},
                   {0.070, 0.254, 0.172, 0}};
    return piece;
}

// The belt's buckle, a low metal dome on the front of the belt. Unmapped, it
// shows a band of the metal image; with chrome mapping it takes the image as
// a reflection that follows its normals.
Piece Buckle() { return Ellipsoid(kSpine, {0, 0.03, 0.160}, {0, 0.03, 0.228}, 0.070, 0.048, 5, 16, 0.45, 0.55); }

writers::MeshSpec ClothesMesh() {
    MeshBuilder clothes("clothes");
    // The shirt uses the cloth texture's top half, the trousers its bottom.
    clothes.BeginGroup("shirt");
    // The chest and the belly overlap; their texture rows follow the height,
    // so the stripes run on across the join. The belly's hem flares over the
    // trousers, so that the two never cut through each other as the hips turn.
    clothes.Add(Torso(kChest, 0.30,
                      {{0.00, 0.215, 0.135, 0},
                       {0.12, 0.250, 0.162, 0},
                       {0.28, 0.275, 0.170, 0},
                       {0.44, 0.300, 0.170, 0},
                       {0.56, 0.290, 0.150, 0},
                       {0.63, 0.220, 0.120, 0}},
                      -0.05, 0.68, ShirtRow(0.25), ShirtRow(0.98)));
    clothes.Add(Torso(kSpine, -0.06,
                      {{0.00, 0.272, 0.188, 0},
                       {0.05, 0.262, 0.178, 0},
                       {0.20, 0.232, 0.152, 0},
                       {0.36, 0.232, 0.150, 0},
                       {0.46, 0.237, 0.150, 0}},
                      -0.03, 0.51, ShirtRow(-0.09), ShirtRow(0.45)));
    for (bool left : {true, false}) {
        auto side = [left](D3 a) { return left ? a : Mirror(a); };
        // Sleeves stop short of the collar's rows.
        clothes.Add(Tube(left ? kLeftUpperArm : kRightUpperArm, side({0.42, 0.36, 0}), side({0.36, 0.86, 0}), 0.07,
                         0.09, 12, kShirtRow, 0.92));
    }
    clothes.Add(Fringe());

    clothes.BeginGroup("trousers");
    // The hips narrow above the hem, inside the belly.
    clothes.Add(Torso(kPelvis, -0.20,
                      {{0.00, 0.200, 0.140, 0},
                       {0.08, 0.250, 0.160, 0},
                       {0.20, 0.245, 0.150, 0},
                       {0.28, 0.200, 0.130, 0}},
                      -0.04, 0.32, 0.0, 0.5));
    for (bool left : {true, false}) {
        auto side = [left](D3 a) { return left ? a : Mirror(a); };
        clothes.Add(Tube(left ? kLeftThigh : kRightThigh, side({0.15, -0.76, 0}), side({0.14, -0.06, 0}), 0.085,
                         0.12, 12, 0.0, 0.5));
        clothes.Add(Tube(left ? kLeftShin : kRightShin, side({0.15, -1.38, 0}), side({0.15, -0.76, 0}), 0.06,
                         0.085, 12, 0.0, 0.5));
    }

    clothes.BeginGroup("boots");
    clothes.Add(Foot(kLeftFoot, 0.15));
    clothes.Add(Foot(kRightFoot, -0.15));
    clothes.Add(Belt());

    clothes.BeginGroup("buckle");
    clothes.Add(Buckle());
    return clothes.Finish();
}

writers::MaterialSpec Material(const char* name, writers::Colour diffuse, const char* texture) {
    writers::MaterialSpec material;
    material.name = name;
    material.ambient = {diffuse.r * 0.25f, diffuse.g * 0.25f, diffuse.b * 0.25f, 1};
    material.diffuse = diffuse;
    material.specular = {0.1f, 0.1f, 0.1f, 1};
    material.shininess = 16;
    material.texture = texture;
    return material;
}

// ---------------------------------------------------------------------------
// Motions

constexpr int kWalkKeys = 32;
constexpr int kWaveKeys = 40;

// A pose: each node's rotation in its parent's frame (upright for the root)
// and how far the root has moved from its rest position.
struct Pose {
    DQuat rotation[kNodeCount];
    D3 rootShift;
};

writers::MotionSpec MotionOf(int keyCount, Pose (*poseAt)(double phase)) {
    writers::MotionSpec motion;
    motion.keyCount = keyCount;
    motion.tracks.resize(kNodeCount);
    for (int n = 0; n < kNodeCount; ++n) motion.tracks[n].parent = kJoints[n].parent;
    for (int k = 0; k < keyCount; ++k) {
        // The phase of key keyCount would be the first key's again.
        const Pose pose = poseAt(2 * kPi * k / keyCount);
        for (int n = 0; n < kNodeCount; ++n) {
            writers::KeySpec key;
            if (kJoints[n].parent < 0) {
                key.position = RootPosition(kJoints[n].at + pose.rootShift);
                key.rotation = ToFile(kUpright * pose.rotation[n]);
            } else {
                key.position = ToFile(kJoints[n].at - kJoints[kJoints[n].parent].at);
                key.rotation = ToFile(pose.rotation[n]);
            }
            motion.tracks[n].keys.push_back(key);
        }
    }
    return motion;
}

// One stride of each leg. Rotations about +X swing a hanging limb backwards,
// so a leg or arm swings forward with a negative angle.
Pose WalkPose(double phase) {
    Pose pose;
    const double s = std::sin(phase);
    const double legSwing = 28;
    const double armSwing = 22;

    // Highest while the legs pass each other, lowest with the legs apart.
    pose.rootShift = {0, 0.025 * std::cos(2 * phase) - 0.02, 0};
    pose.rotation[kPelvis] = RotY(-6 * s);
    pose.rotation[kSpine] = RotY(3 * s) * RotX(4);
    pose.rotation[kChest] = RotY(5 * s);
    pose.rotation[kNeck] = RotX(-4);
    pose.rotation[kHead] = RotY(-2 * s);

    for (bool left : {true, false}) {
        // The left leg leads while sin(phase) > 0; the right half a cycle later.
        const double p = left ? phase : phase + kPi;
        const double lead = std::sin(p);
        const double thigh = -legSwing * lead;
        // The knee bends most early in the swing, just after the leg has been
        // furthest back, and stays nearly straight while the leg carries.
        const double swing = std::max(0.0, std::cos(p + 0.6));
        const double knee = 5 + 50 * swing * swing;
        // The foot stays almost level with the ground.
        const double foot = -0.85 * (thigh + knee);
        pose.rotation[left ? kLeftThigh : kRightThigh] = RotX(thigh);
        pose.rotation[left ? kLeftShin : kRightShin] = RotX(knee);
        pose.rotation[left ? kLeftFoot : kRightFoot] = RotX(foot);

        // Each arm swings with the opposite leg; elbows bend more in front.
        const double arm = armSwing * lead;
        const double elbow = -(18 + 14 * std::max(0.0, -lead));
        pose.rotation[left ? kLeftUpperArm : kRightUpperArm] = RotX(arm);
        pose.rotation[left ? kLeftForearm : kRightForearm] = RotX(elbow);
        pose.rotation[left ? kLeftHand : kRightHand] = RotX(-6);
    }
    return pose;
}

// Standing, swaying a little, the right arm raised and waving twice a cycle.
// Rotations about +Z turn a limb towards -X, the hero's right.
Pose WavePose(double phase) {
    Pose pose;
    const double sway = std::sin(phase);
    const double wave = std::sin(2 * phase);

    pose.rootShift = {0.015 * sway, 0, 0};
    pose.rotation[kPelvis] = RotZ(-1.5 * sway);
    pose.rotation[kSpine] = RotZ(1.5 * sway);
    pose.rotation[kChest] = RotZ(-3);
    pose.rotation[kNeck] = RotZ(2);
    pose.rotation[kHead] = RotZ(5 * sway) * RotX(3 * std::sin(2 * phase + 1));

    // The upper arm out to the side and a little up, the forearm upright
    // swinging across it, the hand following a moment late with its palm
    // turned towards the camera.
    pose.rotation[kRightUpperArm] = RotZ(-105);
    pose.rotation[kRightForearm] = RotZ(-72 + 20 * wave);
    pose.rotation[kRightHand] = RotZ(12 * std::sin(2 * phase - 0.7)) * RotY(90);

    pose.rotation[kLeftUpperArm] = RotZ(3 + 2 * sway) * RotX(4);
    pose.rotation[kLeftForearm] = RotX(-12);

    // The weight shifts from foot to foot; the legs stay under the body.
    pose.rotation[kLeftThigh] = RotZ(1.5 * sway);
    pose.rotation[kRightThigh] = RotZ(1.5 * sway);
    pose.rotation[kLeftShin] = RotX(2 + 2 * std::max(0.0, sway));
    pose.rotation[kRightShin] = RotX(2 + 2 * std::max(0.0, -sway));
    return pose;
}

// ---------------------------------------------------------------------------
// Textures

struct Rgb {
    double r, g, b;
};

Rgb Mix(Rgb a, Rgb b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

std::uint8_t Channel(double value) { return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0, 255.0))); }

// Inside an axis-aligned ellipse: negative inside, 0 on the edge.
double EllipseDistance(double x, double y, double cx, double cy, double rx, double ry) {
    const double dx = (x - cx) / rx;
    const double dy = (y - cy) / ry;
    return std::sqrt(dx * dx + dy * dy) - 1;
}

const Rgb kSkin{236, 188, 150};

// The head's surface at face coordinates: x is the distance round the head
// from the middle of the face (to the viewer's right), y the height above the
// chin's underside, both in model units.
Rgb HeadColour(double x, double y) {
    const Rgb hair{92, 58, 34};
    Rgb colour = kSkin;

    // Cheeks, nose and ears are shades of the skin.
    for (double side : {-1.0, 1.0}) {
        const double cheek = EllipseDistance(x, y, side * 0.085, 0.16, 0.032, 0.03);
        colour = Mix(colour, Rgb{240, 150, 140}, 0.45 * (1 - std::clamp(cheek + 1, 0.0, 1.0)));
        if (EllipseDistance(x, y, side * 0.275, 0.21, 0.028, 0.05) < 0) colour = Rgb{218, 165, 128};
    }
    if (EllipseDistance(x, y, 0, 0.185, 0.016, 0.04) < 0) colour = Rgb{222, 170, 132};
    for (double side : {-1.0, 1.0})
        if (EllipseDistance(x, y, side * 0.012, 0.15, 0.007, 0.005) < 0) colour = Rgb{150, 95, 80};

    for (double side : {-1.0, 1.0}) {
        const double cx = side * 0.062;
        if (EllipseDistance(x, y, cx, 0.24, 0.032, 0.019) < 0) {
            colour = Rgb{248, 248, 242};
            if (EllipseDistance(x, y, cx, 0.24, 0.014, 0.015) < 0) colour = Rgb{60, 100, 160};
            if (EllipseDistance(x, y, cx, 0.24, 0.007, 0.008) < 0) colour = Rgb{20, 20, 30};
        }
        const double along = (x - cx) / 0.036;
        if (std::fabs(along) < 1 && std::fabs(y - (0.285 + 0.008 * (1 - along * along))) < 0.008)
            colour = Rgb{70, 45, 28};
    }

    // A smile.
    const double across = x / 0.048;
    if (std::fabs(across) < 1 && std::fabs(y - (0.118 + 0.014 * across * across)) < 0.007)
        colour = Rgb{185, 60, 65};

    // Hair: a wavy fringe over the forehead, lower over the temples and
    // down to the neck at the back.
    const double temple = std::clamp((std::fabs(x) - 0.2) / 0.12, 0.0, 1.0);
    const double hairline = 0.34 - 0.20 * temple * temple * (3 - 2 * temple) + 0.012 * std::sin(x * 70);
    if (y > hairline) colour = Mix(hair, Rgb{60, 36, 20}, 0.5 + 0.5 * std::sin(x * 150 + y * 20));
    return colour;
}

Rgb SkinTexel(double u, double v) {
    if (v < 0.25) return Mix(kSkin, Rgb{226, 176, 138}, v * 4);
    // The head's wrap: its circumference is 2 pi 0.175 and its height 0.46,
    // the face in the middle, the seam at the back.
    const double circumference = 2 * kPi * 0.175;
    return HeadColour((u - 0.5) * circumference, (v - 0.25) / 0.75 * 0.46);
}

struct Rgba {
    Rgb colour;
    double alpha;
};

// The fringe's rows: row 35 is the hem's edge, and below it hang threads two
// texels wide and two apart, each frayed to a length of its own. Between and
// below the threads the texels are clear (alpha 0): with the shirt's alpha
// test on the fringe is threads with the trousers between them; with it off
// the clear texels show as the shade between the threads.
Rgba FringeTexel(int x, int y) {
    const Rgb red{190, 40, 45};
    const Rgb shade{110, 24, 28};
    if (y == 35) return {red, 255};
    static const int kLengths[16] = {3, 2, 3, 1, 3, 2, 2, 3, 1, 3, 2, 3, 3, 1, 2, 3};
    const bool thread = x % 4 < 2 && y >= 35 - kLengths[x / 4];
    return thread ? Rgba{Mix(red, shade, 0.1 * (35 - y)), 255} : Rgba{shade, 0};
}

Rgba ClothTexel(int x, int y) {
    if (y < 32) {
        // Denim: diagonal twill, and a seam of orange stitching at each side.
        Rgb colour{52, 74, 120};
        if ((x + y) % 4 == 0) colour = Rgb{42, 60, 102};
        if ((x + 2 * y) % 7 == 0) colour = Mix(colour, Rgb{90, 110, 150}, 0.5);
        if (x % 32 == 16 && y % 3 != 0) colour = Rgb{205, 150, 70};
        return {colour, 255};
    }
    if (y < 36) return FringeTexel(x, y);
    // Shirt: red and cream bands three rows wide; the cream is less opaque
    // than the red. The top rows are the collar.
    if (y >= 60) return {Rgb{120, 25, 30}, 255};
    const bool red = ((y - 36) / 3) % 2 == 0;
    return red ? Rgba{Rgb{190, 40, 45}, 255} : Rgba{Rgb{235, 225, 200}, 208.0 + 8 * (x % 4)};
}

// Polished steel as chrome mapping reads it: texture coordinates that wrap
// every unit, taken from a normal's leaning along two axes, so the image is a
// reflection tiled in both directions. Straight on (both coordinates whole
// numbers) it shows a bright highlight; further out a dark band like a
// horizon, then the grey of a sky. Unmapped, the buckle takes the middle rows
// round its dome: the dark band fading into the grey, like brushed steel.
Rgb MetalTexel(double u, double v) {
    const double du = std::fabs(u - std::round(u));
    const double dv = std::fabs(v - std::round(v));
    const double r = std::sqrt(du * du + dv * dv) / std::sqrt(0.5);  // 0 straight on, 1 furthest out
    const Rgb highlight{250, 250, 252}, steel{150, 156, 166}, horizon{45, 48, 56}, sky{190, 200, 215};
    if (r < 0.35) return Mix(highlight, steel, r / 0.35);
    if (r < 0.55) return Mix(steel, horizon, (r - 0.35) / 0.2);
    return Mix(horizon, sky, (r - 0.55) / 0.45);
}

// A 24-bit image of texel (a colour at texture coordinates u, v in [0, 1]),
// each pixel the average of 4x4 samples, which softens the features' edges.
writers::TgaSpec Supersampled(int width, int height, Rgb (*texel)(double u, double v)) {
    writers::TgaSpec image;
    image.width = width;
    image.height = height;
    image.depth = 24;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            Rgb sum{0, 0, 0};
            for (int sy = 0; sy < 4; ++sy) {
                for (int sx = 0; sx < 4; ++sx) {
                    const Rgb c = texel((x + (sx + 0.5) / 4) / image.width, (y + (sy + 0.5) / 4) / image.height);
                    sum = {sum.r + c.r / 16, sum.g + c.g / 16, sum.b + c.b / 16};
                }
            }
            // Rows are stored bottom-up: row 0 is texture row v = 0.
            image.pixels.push_back(Channel(sum.b));
            image.pixels.push_back(Channel(sum.g));
            image.pixels.push_back(Channel(sum.r));
        }
    }
    return image;
}

}  // namespace

writers::ModelSpec SampleCharacter::Model() {
    writers::ModelSpec model;
    model.materials = {
        Material("face", {0.93f, 0.74f, 0.59f, 1}, "hero_skin"),
        Material("skin", {0.93f, 0.74f, 0.59f, 1}, "hero_skin"),
        Material("shirt", {0.75f, 0.16f, 0.18f, 1}, "hero_cloth"),
        Material("trousers", {0.20f, 0.29f, 0.47f, 1}, "hero_cloth"),
        Material("boots", {0.30f, 0.20f, 0.12f, 1}, ""),
        Material("buckle", {0.78f, 0.80f, 0.84f, 1}, "hero_metal"),
    };
    for (int n = 0; n < kNodeCount; ++n) {
        const Joint& joint = kJoints[n];
        writers::NodeSpec node;
        node.name = joint.name;
        node.parent = joint.parent;
        if (joint.parent < 0) {
            node.position = RootPosition(joint.at);
            node.rotation = ToFile(kUpright);
        } else {
            node.position = ToFile(joint.at - kJoints[joint.parent].at);
        }
        model.nodes.push_back(node);
    }
    model.meshes = {BodyMesh(), ClothesMesh()};
    return model;
}

writers::MotionSpec SampleCharacter::Walk() { return MotionOf(kWalkKeys, WalkPose); }

writers::MotionSpec SampleCharacter::Wave() { return MotionOf(kWaveKeys, WavePose); }

writers::TgaSpec SampleCharacter::SkinImage() { return Supersampled(128, 128, SkinTexel); }

writers::TgaSpec SampleCharacter::ClothImage() {
    writers::TgaSpec image;
    image.width = 64;
    image.height = 64;
    image.depth = 32;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const Rgba texel = ClothTexel(x, y);
            image.pixels.push_back(Channel(texel.colour.b));
            image.pixels.push_back(Channel(texel.colour.g));
            image.pixels.push_back(Channel(texel.colour.r));
            image.pixels.push_back(Channel(texel.alpha));
        }
    }
    return image;
}

writers::TgaSpec SampleCharacter::MetalImage() { return Supersampled(64, 64, MetalTexel); }

std::vector<SampleCharacter::File> SampleCharacter::Files() {
    return {
        {"hero.mby", writers::WriteModel(Model()).bytes},
        {"walk.key", writers::WriteMotion(Walk()).bytes},
        {"wave.key", writers::WriteMotion(Wave()).bytes},
        {"hero_skin.tga", writers::WriteTga(SkinImage())},
        {"hero_cloth.tga", writers::WriteTga(ClothImage())},
        {"hero_metal.tga", writers::WriteTga(MetalImage())},
    };
}
