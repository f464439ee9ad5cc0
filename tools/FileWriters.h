// Writers of the engine's file formats: models (.mby), motions (.key) and
// Targa images. They make the sample character and the tests' fixtures; the
// program itself never writes these formats.
//
// Each writer returns the bytes and, for the model, where each field landed,
// so that a test can damage one field of a valid file and expect the reader to
// name that field and offset.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace writers {

struct Vec3 {
    float x = 0, y = 0, z = 0;
};
struct Quat {
    float x = 0, y = 0, z = 0, w = 1;
};
struct Colour {
    float r = 0, g = 0, b = 0, a = 1;
};

// Little-endian bytes with the format's field types.
class ByteWriter {
public:
    void Int32(std::int32_t value);
    void Float(float value);
    void Vector(const Vec3& v);
    void Quaternion(const Quat& q);
    void Colour4(const Colour& c);
    // A length byte and the text; longer texts are cut at 255 bytes.
    void String(const std::string& text);
    void Byte(std::uint8_t value);
    void Bytes(const void* data, size_t size);

    size_t Size() const { return bytes.size(); }
    std::vector<std::uint8_t> bytes;
};

struct MaterialSpec {
    std::string name;  // empty: the record is the single length byte
    Colour ambient{0.2f, 0.2f, 0.2f, 1};
    Colour diffuse{0.8f, 0.8f, 0.8f, 1};
    Colour specular{0, 0, 0, 1};
    float shininess = 0;
    std::string texture;  // the image name without ".tga"; empty for none
};

struct NodeSpec {
    std::string name;
    std::int32_t parent = -1;
    Vec3 position;
    Quat rotation;
};

struct CornerSpec {
    std::int32_t vertex = 0;
    std::int32_t normal = 0;
    float u = 0, v = 0;
};

struct StripSpec {
    // Positive: a triangle strip; negative: a fan. Writing a count whose
    // magnitude differs from corners.size() makes a malformed file.
    std::int32_t count = 0;
    std::vector<CornerSpec> corners;

    static StripSpec Strip(std::vector<CornerSpec> corners);
    static StripSpec Fan(std::vector<CornerSpec> corners);
};

struct GroupSpec {
    std::string material;
    std::int32_t normalCount = 0;
    std::vector<StripSpec> strips;
};

struct MeshSpec {
    std::string name;  // empty: the record is the single length byte
    std::vector<std::int32_t> vertexNodes;
    std::vector<Vec3> vertices;
    std::vector<std::int32_t> normalNodes;
    std::vector<Vec3> normals;
    std::vector<GroupSpec> groups;
};

struct ModelSpec {
    std::vector<MaterialSpec> materials;
    std::vector<NodeSpec> nodes;
    std::vector<MeshSpec> meshes;
};

// The bytes of a file and the offset of each named field: "materialCount",
// "material 0 name", "node 2 parent", "meshCount", "mesh 1 vertexCount",
// "mesh 1 vertexNode 4", "mesh 1 normalCount", "mesh 1 normalNode 0",
// "mesh 1 groupCount", "mesh 1 group 0 material", "mesh 1 group 0 normalCount",
// "mesh 1 group 0 stripCount", "mesh 1 group 0 strip 2 count",
// "mesh 1 group 0 strip 2 corner 5 vertex" (and "... normal"),
// "keyCount", "trackCount", "track 3 parent", "track 3 key 0".
struct WrittenFile {
    std::vector<std::uint8_t> bytes;
    std::map<std::string, size_t> offsets;

    size_t Offset(const std::string& field) const;  // aborts on an unknown field
    void PatchInt32(const std::string& field, std::int32_t value);
    void Truncate(size_t size) { bytes.resize(size); }
};

// Large models can leave the offsets out (they cost a map entry a field).
WrittenFile WriteModel(const ModelSpec& model, bool recordOffsets = true);

struct KeySpec {
    Vec3 position;
    Quat rotation;
};

struct TrackSpec {
    std::int32_t parent = -1;
    std::vector<KeySpec> keys;  // keyCount keys for a well-formed file
};

struct MotionSpec {
    std::int32_t keyCount = 0;
    std::vector<TrackSpec> tracks;
};

WrittenFile WriteMotion(const MotionSpec& motion);

struct TgaSpec {
    std::uint8_t imageType = 2;  // 2 true-colour, 3 black-and-white, 0 no data, 10 RLE...
    std::uint8_t colourMapType = 0;
    std::uint16_t width = 16;
    std::uint16_t height = 16;
    std::uint8_t depth = 24;  // bits per pixel
    std::uint8_t descriptor = 0;
    std::string id;  // the ID field that follows the header
    // Pixel bytes as stored: BGR or BGRA for true-colour, rows bottom-up.
    std::vector<std::uint8_t> pixels;
};

std::vector<std::uint8_t> WriteTga(const TgaSpec& image);

// Writes bytes to path; false when that fails.
bool SaveFile(const std::string& path, const std::vector<std::uint8_t>& bytes);

}  // namespace writers
