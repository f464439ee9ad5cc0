// A model, a motion and an image written here byte by byte from the
// descriptions of their file layouts, not through the sample's writers (a
// layout mistake the writers and the readers shared would pass every test
// built on them). `anvara --info --json` must read them as worked out by
// hand, and `anvara --render --camera` must draw the model where the camera's
// conventions put it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/Fixtures.h"
#include "tests/support/Png.h"
#include "tests/support/RunProcess.h"

namespace {

const std::string kAnvara = ANVARA_BINARY;

// Little-endian fields, each spelled out.
class Bytes {
public:
    Bytes& U8(std::uint8_t value) {
        data.push_back(value);
        return *this;
    }
    Bytes& U16(std::uint16_t value) { return U8(value & 0xff).U8(value >> 8); }
    Bytes& I32(std::int32_t value) {
        const auto bits = static_cast<std::uint32_t>(value);
        return U8(bits & 0xff).U8((bits >> 8) & 0xff).U8((bits >> 16) & 0xff).U8(bits >> 24);
    }
    Bytes& F32(float value) {
        std::int32_t bits;
        std::memcpy(&bits, &value, 4);
        return I32(bits);
    }
    Bytes& Floats(std::initializer_list<float> values) {
        for (float value : values) F32(value);
        return *this;
    }
    // A length byte, then the text without a terminator.
    Bytes& Text(const std::string& text) {
        U8(static_cast<std::uint8_t>(text.size()));
        data.insert(data.end(), text.begin(), text.end());
        return *this;
    }
    std::vector<std::uint8_t> data;
};

// The root node is unrotated, so the model's root matrix alone turns file
// coordinates (x, y, z) into world ones (x, z, -y): the file is Z-up, the
// world Y-up with the camera on +Z. World (X, Y, Z) is stored as (X, -Z, Y).
Bytes& World(Bytes& bytes, float x, float y, float z) { return bytes.Floats({x, -z, y}); }

// A corner: vertex, normal, u, v.
Bytes& Corner(Bytes& bytes, int vertex, int normal, float u, float v) {
    return bytes.I32(vertex).I32(normal).Floats({u, v});
}

// marks.tga: 16 x 16, 24 bits, stored bottom row first as blue, green, red.
// Texture coordinate (u, v) picks a quarter: u < 0.5 the left half, v < 0.5
// the rows stored first. Each quad's corners all sample the middle of one
// quarter, where linear filtering sees that quarter's colour alone.
std::vector<std::uint8_t> MarksImage() {
    Bytes tga;
    tga.U8(0).U8(0).U8(2);             // no ID, no colour map, uncompressed true colour
    tga.U16(0).U16(0).U8(0);           // colour map: first entry, length, entry size
    tga.U16(0).U16(0).U16(16).U16(16); // origin, width, height
    tga.U8(24).U8(0);                  // depth, descriptor
    for (int row = 0; row < 16; ++row)
        for (int column = 0; column < 16; ++column) {
            const bool right = column >= 8, later = row >= 8;
            // blue, green, red
            if (!right && !later) tga.U8(255).U8(255).U8(255);  // u < .5, v < .5: white
            if (right && !later) tga.U8(0).U8(0).U8(255);       // u > .5, v < .5: red
            if (!right && later) tga.U8(0).U8(255).U8(0);       // u < .5, v > .5: green
            if (right && later) tga.U8(255).U8(0).U8(0);        // u > .5, v > .5: blue
        }
    return tga.data;
}

// marks.mby. Materials: "marks" (textured marks.tga), an empty record,
// "plain" (no texture). Nodes: "root" (unrotated) and "front" under it.
// Meshes: "markers" on the root, three one-sided squares (front faces wind
// clockwise as seen): a red one on the -X side facing -X, a green one on the
// +X side facing +X, both over z 0.5..1.5, y -0.5..0.5, and a blue one on top
// (y 1) facing up over x -0.5..0.5, z 0.5..1.5; an empty record; "front", a
// plain square on "front" facing +Z, turned in its own plane by the node.
std::vector<std::uint8_t> MarksModel() {
    Bytes m;
    m.I32(3);
    m.Text("marks").Floats({0.1f, 0.2f, 0.3f, 0.4f}).Floats({0.5f, 0.6f, 0.7f, 0.8f});
    m.Floats({0.9f, 0.25f, 0.125f, 1}).F32(12.5f).Text("marks");
    m.U8(0);
    m.Text("plain").Floats({1, 0.5f, 0.25f, 0.75f}).Floats({0, 0, 0, 1}).Floats({0, 0, 0, 0}).F32(3).Text("");

    m.I32(2);
    m.Text("root").I32(-1).Floats({0, 0, 0}).Floats({0, 0, 0, 1});
    // A turn of 2 asin(0.6) = 73.74 degrees about the file's y axis (the
    // world's -Z, the camera's line of sight): (x, y, z) -> (0.28 x + 0.96 z,
    // y, -0.96 x + 0.28 z).
    m.Text("front").I32(0).Floats({0.25f, 0.5f, -0.125f}).Floats({0, 0.6f, 0, 0.8f});

    m.I32(3);
    m.Text("markers").I32(12);
    for (int i = 0; i < 12; ++i) m.I32(0);
    // Each square as bottom-left, top-left, bottom-right, top-right seen from
    // the side it faces (a strip of these four turns clockwise).
    World(m, -1, -0.5f, 0.5f), World(m, -1, 0.5f, 0.5f), World(m, -1, -0.5f, 1.5f), World(m, -1, 0.5f, 1.5f);
    World(m, 1, -0.5f, 1.5f), World(m, 1, 0.5f, 1.5f), World(m, 1, -0.5f, 0.5f), World(m, 1, 0.5f, 0.5f);
    // Seen from above with the top tilted to the camera, world -Z is up.
    World(m, -0.5f, 1, 1.5f), World(m, -0.5f, 1, 0.5f), World(m, 0.5f, 1, 1.5f), World(m, 0.5f, 1, 0.5f);
    m.I32(3).I32(0).I32(0).I32(0);
    for (int i = 0; i < 3; ++i) m.Floats({0, 1, 0});
    m.I32(1).Text("marks").I32(3).I32(3);
    m.I32(4);
    for (int v : {0, 1, 2, 3}) Corner(m, v, 0, 0.75f, 0.25f);  // red
    m.I32(4);
    for (int v : {4, 5, 6, 7}) Corner(m, v, 1, 0.25f, 0.75f);  // green
    m.I32(-4);                                                   // a fan: bottom-left, top-left, top-right, bottom-right
    for (int v : {8, 9, 11, 10}) Corner(m, v, 2, 0.75f, 0.75f);  // blue
    m.U8(0);
    m.Text("front").I32(4).I32(1).I32(1).I32(1).I32(1);
    // In the node's own space, the world's plane z = 0 seen from +Z:
    // bottom-left, top-left, top-right, bottom-right.
    m.Floats({-0.5f, 0, -0.5f}).Floats({-0.5f, 0, 0.5f}).Floats({0.5f, 0, 0.5f}).Floats({0.5f, 0, -0.5f});
    m.I32(1).I32(1).Floats({0, 1, 0});
    m.I32(1).Text("plain").I32(1).I32(2);
    m.I32(-4);
    for (int v : {0, 1, 2, 3}) Corner(m, v, 0, 0, 0);
    m.I32(0);
    return m.data;
}

// swing.key: 3 keys, 2 tracks. Track 0 (a root) rises one unit along the
// file's z a key; track 1 (under track 0) stands at (1, 0, 0) unturned for
// two keys, then at (1, 0, 2) turned a quarter about the file's z.
std::vector<std::uint8_t> SwingMotion() {
    const float h = 0.70710678f;
    Bytes k;
    k.I32(3).I32(2);
    k.I32(-1);
    for (int key = 0; key < 3; ++key) k.Floats({0, 0, static_cast<float>(key)}).Floats({0, 0, 0, 1});
    k.I32(0);
    k.Floats({1, 0, 0}).Floats({0, 0, 0, 1});
    k.Floats({1, 0, 0}).Floats({0, 0, 0, 1});
    k.Floats({1, 0, 2}).Floats({0, 0, h, h});
    return k.data;
}

// The numbers of a JSON value made of arrays and numbers (null reads as NaN).
struct Numbers {
    double value = 0;
    std::vector<Numbers> items;
    const Numbers& operator[](size_t i) const { return items.at(i); }
};

Numbers ParseNumbers(const char*& at) {
    Numbers node;
    while (*at == ' ') ++at;
    if (*at == '[') {
        ++at;
        while (*at == ' ') ++at;
        while (*at && *at != ']') {
            node.items.push_back(ParseNumbers(at));
            while (*at == ' ' || *at == ',') ++at;
        }
        if (*at) ++at;
    } else if (std::strncmp(at, "null", 4) == 0) {
        node.value = NAN;
        at += 4;
    } else {
        char* end = nullptr;
        node.value = std::strtod(at, &end);
        at = end;
    }
    return node;
}

// The value of the first "key" in json.
Numbers ValueOf(const std::string& json, const std::string& key) {
    const size_t found = json.find("\"" + key + "\": ");
    if (found == std::string::npos) {
        ADD_FAILURE() << "no " << key << " in " << json;
        return Numbers();
    }
    const char* at = json.c_str() + found + key.size() + 4;
    return ParseNumbers(at);
}

void ExpectNear(const Numbers& got, std::initializer_list<double> expected, const std::string& what) {
    ASSERT_EQ(got.items.size(), expected.size()) << what;
    size_t i = 0;
    for (double value : expected) {
        EXPECT_NEAR(got[i].value, value, 1e-5) << what << ", element " << i;
        ++i;
    }
}

class HandWritten : public ::testing::Test {
protected:
    void SetUp() override {
        folder.Write("marks.mby", MarksModel());
        folder.Write("marks.tga", MarksImage());
        folder.Write("swing.key", SwingMotion());
    }
    ProcessResult Run(const std::vector<std::string>& arguments) {
        return RunProcess(kAnvara, arguments, {"DISPLAY"}, folder.Path());
    }
    TempFolder folder;
};

TEST_F(HandWritten, ModelReadsAsWritten) {
    const ProcessResult result = Run({"--info", "marks.mby", "--json"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out,
              "{\"kind\": \"model\", \"file\": \"marks.mby\", \"materials\": ["
              "{\"index\": 0, \"name\": \"marks\", \"ambient\": [0.1, 0.2, 0.3, 0.4], \"diffuse\": [0.5, 0.6, 0.7, "
              "0.8], \"specular\": [0.9, 0.25, 0.125, 1], \"shininess\": 12.5, \"texture\": \"marks\"}, "
              "{\"index\": 1, \"name\": null, \"ambient\": [0, 0, 0, 0], \"diffuse\": [0, 0, 0, 0], \"specular\": "
              "[0, 0, 0, 0], \"shininess\": 0, \"texture\": null}, "
              "{\"index\": 2, \"name\": \"plain\", \"ambient\": [1, 0.5, 0.25, 0.75], \"diffuse\": [0, 0, 0, 1], "
              "\"specular\": [0, 0, 0, 0], \"shininess\": 3, \"texture\": null}], "
              "\"textures\": [{\"name\": \"marks\", \"width\": 16, \"height\": 16, \"depth\": 24}], "
              "\"nodes\": [{\"name\": \"root\", \"parent\": -1, \"position\": [0, 0, 0], \"rotation\": [0, 0, 0, 1]}, "
              "{\"name\": \"front\", \"parent\": 0, \"position\": [0.25, 0.5, -0.125], \"rotation\": [0, 0.6, 0, "
              "0.8]}], "
              "\"meshes\": [{\"name\": \"markers\", \"vertexCount\": 12, \"normalCount\": 3, \"triangleCount\": 6, "
              "\"groups\": [{\"material\": \"marks\", \"normalCount\": 3, \"strips\": [4, 4, -4]}]}, "
              "{\"name\": null, \"vertexCount\": 0, \"normalCount\": 0, \"triangleCount\": 0, \"groups\": []}, "
              "{\"name\": \"front\", \"vertexCount\": 4, \"normalCount\": 1, \"triangleCount\": 2, \"groups\": "
              "[{\"material\": \"plain\", \"normalCount\": 1, \"strips\": [-4, 0]}]}], "
              "\"warnings\": []}\n");

    const ProcessResult motion = Run({"--info", "swing.key", "--json"});
    ASSERT_EQ(motion.status, 0) << motion.err;
    EXPECT_EQ(motion.out,
              "{\"kind\": \"motion\", \"file\": \"swing.key\", \"keyCount\": 3, \"trackCount\": 2, \"parents\": [-1, "
              "0]}\n");
}

// Poses worked by hand. The root matrix R turns (x, y, z) into (x, z, -y).
TEST_F(HandWritten, PosesAsWorkedOut) {
    const double c = std::sqrt(0.5);
    {
        SCOPED_TRACE("rest pose");
        const ProcessResult result = Run({"--info", "marks.mby", "--json", "--frame", "0"});
        ASSERT_EQ(result.status, 0) << result.err;
        const Numbers vertices = ValueOf(result.out, "skinnedVertices");
        ASSERT_EQ(vertices.items.size(), 3u);
        // The red square's first corner, stored as (-1, -0.5, -0.5): R gives it back as written.
        ExpectNear(vertices[0][0], {-1, -0.5, 0.5}, "markers vertex 0");
        // "front" vertex 0 (-0.5, 0, -0.5): turned (-0.62, 0, 0.34), moved by
        // (0.25, 0.5, -0.125) to (-0.37, 0.5, 0.215), then R.
        ExpectNear(vertices[2][0], {-0.37, 0.215, -0.5}, "front vertex 0");
        // Light: each node's world turn of (0, 0, -1). The root's is (0, -1, 0):
        // normal (0, 1, 0) meets it head on, d = -1, level 224. The front's is
        // R of its turn of (0, 0, -1), R(-0.96, 0, -0.28) = (-0.96, -0.28, 0):
        // d = -0.28, level 224 - 192 (d + 0.5) / 1.5 = 195.84.
        const Numbers lit = ValueOf(result.out, "litColours");
        for (int n = 0; n < 3; ++n)
            ExpectNear(lit[0][static_cast<size_t>(n)], {224 / 255.0, 224 / 255.0, 224 / 255.0}, "markers normal");
        ExpectNear(lit[2][0], {195.84 / 255, 195.84 / 255, 195.84 / 255}, "front normal");
    }
    {
        SCOPED_TRACE("frame 1.5: halfway from key 1 to key 2");
        const ProcessResult result =
            Run({"--info", "marks.mby", "--json", "--motion", "swing.key", "--frame", "1.5"});
        ASSERT_EQ(result.status, 0) << result.err;
        EXPECT_NE(result.out.find("\"motion\": {\"file\": \"swing.key\", \"keyCount\": 3, \"trackCount\": 2}"),
                  std::string::npos);
        EXPECT_EQ(ValueOf(result.out, "frame").value, 1.5);
        // Track 0 at (0, 0, 1.5), unturned: world R with translation (0, 1.5, 0).
        // Track 1: an eighth turn about z (slerp halfway) at (1, 0, 1), under it.
        const Numbers matrices = ValueOf(result.out, "worldMatrices");
        ExpectNear(matrices[0], {1, 0, 0, 0, 0, 0, 1, 1.5, 0, -1, 0, 0}, "root");
        ExpectNear(matrices[1], {c, -c, 0, 1, 0, 0, 1, 2.5, -c, -c, 0, 0}, "front");
        const Numbers vertices = ValueOf(result.out, "skinnedVertices");
        // (-0.5, 0, -0.5) turned (-0.5c, -0.5c, -0.5), plus (1, 0, 1) plus (0, 0, 1.5), then R.
        ExpectNear(vertices[2][0], {1 - 0.5 * c, 2, 0.5 * c}, "front vertex 0");
        ExpectNear(vertices[2][2], {1 + 0.5 * c, 3, -0.5 * c}, "front vertex 2");
        ExpectNear(vertices[0][0], {-1, 1, 0.5}, "markers vertex 0");
    }
    for (const char* frame : {"2", "99"}) {
        SCOPED_TRACE(std::string("frame ") + frame + ": the last key alone");
        const ProcessResult result = Run({"--info", "marks.mby", "--json", "--motion", "swing.key", "--frame", frame});
        ASSERT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(ValueOf(result.out, "frame").value, 2);
        // A quarter turn about z, (x, y, z) -> (-y, x, z), at (1, 0, 2), on
        // the root at (0, 0, 2): vertex 0 goes to (0, -0.5, -0.5) + (1, 0, 4).
        ExpectNear(ValueOf(result.out, "worldMatrices")[1], {0, -1, 0, 1, 0, 0, 1, 4, -1, 0, 0, 0}, "front");
        ExpectNear(ValueOf(result.out, "skinnedVertices")[2][0], {1, 3.5, 0.5}, "front vertex 0");
    }
}

using Picture = PngPicture;

enum Colour { kRed, kGreen, kBlue, kWhite, kColours };
const char* const kColourNames[kColours] = {"red", "green", "blue", "white"};

// What a pixel shows: a marker lit at 224 through its texel, the front
// square lit grey, or the background (51) when nothing.
std::optional<Colour> ColourAt(const std::uint8_t* p) {
    const bool high[3] = {p[0] > 150, p[1] > 150, p[2] > 150};
    const bool low[3] = {p[0] < 20, p[1] < 20, p[2] < 20};
    if (high[0] && low[1] && low[2]) return kRed;
    if (low[0] && high[1] && low[2]) return kGreen;
    if (low[0] && low[1] && high[2]) return kBlue;
    if (p[0] > 100 && p[0] == p[1] && p[1] == p[2]) return kWhite;
    return std::nullopt;
}

struct Box {
    int left, top, right, bottom;  // inclusive pixel columns and rows
};

// Where each colour lies in the picture.
struct Found {
    int count[kColours] = {};
    Box box[kColours];
    double columnSum[kColours] = {};
};

Found Survey(const Picture& picture) {
    Found found;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const std::optional<Colour> colour = ColourAt(picture.At(x, y));
            if (!colour) continue;
            Box& box = found.box[*colour];
            if (found.count[*colour]++ == 0) box = {x, y, x, y};
            box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x), std::max(box.bottom, y)};
            found.columnSum[*colour] += x + 0.5;
        }
    return found;
}

// 64 x 48 pictures, a 60-degree vertical field of view: at a distance D from
// the eye, the picture's half-height is D tan 30 and its half-width 4/3 of
// that, and a point (X, Y) lands at column 32 + 32 X / (D tan 30 4/3), row
// 24 - 24 Y / (D tan 30) (pixel i spans i..i+1; a pixel is drawn when its
// middle is inside).
//
// The camera turns the world by AY about Y (counter-clockwise seen from
// above: (x, y, z) -> (x cos AY + z sin AY, y, -x sin AY + z cos AY)), then by
// AX about X ((x, y, z) -> (x, y cos AX - z sin AX, y sin AX + z cos AX)), then
// moves it by (-X, -Y, -Z). A one-sided square shows only when its facing side
// is towards the eye:
// - 0,90: (x, y, z) -> (z, y, -x). The -X side comes to the camera: red at
//   z' = 1 (4 from the eye), x' = z in 0.5..1.5, columns 37.2..47.6 -> 37..47,
//   rows 18.8..29.2 -> 19..28. Green turns away, blue is seen from behind
//   and the front square edge on (at most a sliver; it is not looked at).
// - 0,-90: (x, y, z) -> (-z, y, x). Green at z' = 1, x' = -z in -1.5..-0.5,
//   columns 16.4..26.8 -> 16..26; red turns away.
// - 90,0: (x, y, z) -> (x, -z, y). The top comes to the camera: blue at
//   z' = 1, x' in -0.5..0.5 (columns 26.8..37.2 -> 27..36), y' = -z in
//   -1.5..-0.5 (rows 29.2..39.6 -> 29..39): below the middle.
// - -90,0: (x, y, z) -> (x, z, -y). The top turns away: no blue.
// - 90,90: the turn about Y comes first: (x, y, z) -> (z, y, -x) -> (z, x, y).
//   Blue at z' = 1, x' = z in 0.5..1.5, y' = x in -0.5..0.5: where red is at
//   0,90. (The other order, (y, -z, -x), would show red below the middle.)
// - 0,0,0,0,5: every marker is seen from behind; the front square, centred
//   at world (0.25, -0.125, -0.5) (5.5 from the eye), is centred on column
//   32 + 32 0.25 / (5.5 tan 30 4/3) = 33.9.
// - 0,0,1,0,5: the eye moves right by 1, the square left: its middle at
//   32 + 32 (0.25 - 1) / 4.234 = 26.3.
TEST_F(HandWritten, CameraConventionsPlaceTheMarkers) {
    const std::optional<Box> none;
    struct Row {
        const char* camera;
        std::optional<Box> red, green, blue;
        double whiteMiddle;  // the front square's middle column; NaN: not looked at
    } rows[] = {
        {"0,90,0,0,5", Box{37, 19, 47, 28}, none, none, NAN},
        {"0,-90,0,0,5", none, Box{16, 19, 26, 28}, none, NAN},
        {"90,0,0,0,5", none, none, Box{27, 29, 36, 39}, NAN},
        {"-90,0,0,0,5", none, none, none, NAN},
        {"90,90,0,0,5", none, none, Box{37, 19, 47, 28}, NAN},
        {"0,0,0,0,5", none, none, none, 33.9},
        {"0,0,1,0,5", none, none, none, 26.3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string("--camera ") + row.camera);
        const ProcessResult result =
            Run({"--render", "marks.mby", "--size", "64x48", "--camera", row.camera, "--output", "view.png"});
        ASSERT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.err, "");
        Picture picture;
        ASSERT_TRUE(ReadPng(folder.Path() + "/view.png", &picture));
        const Found found = Survey(picture);
        const std::optional<Box> expected[3] = {row.red, row.green, row.blue};
        for (int colour = kRed; colour <= kBlue; ++colour) {
            const std::string name = kColourNames[colour];
            const Box& got = found.box[colour];
            const std::string where = found.count[colour] == 0 ? "none"
                                                               : "columns " + std::to_string(got.left) + ".." +
                                                                     std::to_string(got.right) + ", rows " +
                                                                     std::to_string(got.top) + ".." +
                                                                     std::to_string(got.bottom);
            if (!expected[colour]) {
                EXPECT_EQ(found.count[colour], 0) << "no " << name << " was expected; found " << where;
                continue;
            }
            const Box& want = *expected[colour];
            const bool near = found.count[colour] > 0 && std::abs(got.left - want.left) <= 1 &&
                              std::abs(got.right - want.right) <= 1 && std::abs(got.top - want.top) <= 1 &&
                              std::abs(got.bottom - want.bottom) <= 1;
            EXPECT_TRUE(near) << name << " was expected at columns " << want.left << ".." << want.right << ", rows "
                              << want.top << ".." << want.bottom << " (give or take one); found " << where;
        }
        if (!std::isnan(row.whiteMiddle)) {
            const double middle =
                found.count[kWhite] ? found.columnSum[kWhite] / found.count[kWhite] : std::nan("");
            EXPECT_NEAR(middle, row.whiteMiddle, 1) << "the front square's middle column";
        }
    }
}

}  // namespace
