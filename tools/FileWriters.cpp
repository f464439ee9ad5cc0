/*
 * Serialises spec structs into the engine's model, motion and Targa byte layouts. ByteWriter
 * appends little-endian fields to one growing vector. WriteModel and WriteMotion drive it through
 * a Recorder, which notes each named field's byte offset just before writing it, and return both
 * in a WrittenFile. A test can then look up a field with Offset, overwrite it with PatchInt32 or
 * cut the file short with Truncate, and SaveFile puts the bytes on disk. WriteTga writes its fixed
 * header and payload without recording offsets.
 */
#include "FileWriters.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace writers {

// Appends the bytes in memory order with no byte swapping; multi-byte fields go through Int32
// instead.
void ByteWriter::Bytes(const void* data, size_t size) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    bytes.insert(bytes.end(), p, p + size);
}

void ByteWriter::Byte(std::uint8_t value) { bytes.push_back(value); }

// Emits the least significant byte first whatever the host's byte order; for example 258
// (0x00000102) becomes 02 01 00 00, and -1 goes through the unsigned cast to FF FF FF FF.
void ByteWriter::Int32(std::int32_t value) {
    const auto u = static_cast<std::uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<std::uint8_t>(u >> shift));
}

// memcpy moves the float's bit pattern into an integer without breaking aliasing rules, so the
// float is stored as those four bits little-endian.
void ByteWriter::Float(float value) {
    std::int32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    Int32(bits);
}

void ByteWriter::Vector(const Vec3& v) {
    Float(v.x);
    Float(v.y);
    Float(v.z);
}

// Written in x, y, z, w order with w last; Colour4 below likewise writes r, g, b, a.
void ByteWriter::Quaternion(const Quat& q) {
    Float(q.x);
    Float(q.y);
    Float(q.z);
    Float(q.w);
}

void ByteWriter::Colour4(const Colour& c) {
    Float(c.r);
    Float(c.g);
    Float(c.b);
    Float(c.a);
}

// A 300-character text writes the length byte 255 and only its first 255 bytes; an empty text is
// the single byte 0.
void ByteWriter::String(const std::string& text) {
    const size_t length = text.size() > 255 ? 255 : text.size();
    Byte(static_cast<std::uint8_t>(length));
    Bytes(text.data(), length);
}

StripSpec StripSpec::Strip(std::vector<CornerSpec> corners) {
    StripSpec strip;
    strip.count = static_cast<std::int32_t>(corners.size());
    strip.corners = std::move(corners);
    return strip;
}

// The count is negated to mark a fan, so five corners give -5.
StripSpec StripSpec::Fan(std::vector<CornerSpec> corners) {
    StripSpec strip;
    strip.count = -static_cast<std::int32_t>(corners.size());
    strip.corners = std::move(corners);
    return strip;
}

// An unknown name prints itself and aborts instead of returning a value, so a misspelt field in a
// test stops the run rather than touching some other byte.
size_t WrittenFile::Offset(const std::string& field) const {
    auto found = offsets.find(field);
    if (found == offsets.end()) {
        std::fprintf(stderr, "no field \"%s\" was written\n", field.c_str());
        std::abort();
    }
    return found->second;
}

void WrittenFile::PatchInt32(const std::string& field, std::int32_t value) {
    const size_t at = Offset(field);
    const auto u = static_cast<std::uint32_t>(value);
    // bytes.at throws std::out_of_range when the field lies within four bytes of the end, for
    // example after Truncate.
    for (int i = 0; i < 4; ++i) bytes.at(at + i) = static_cast<std::uint8_t>(u >> (8 * i));
}

namespace {

// Writes fields and remembers where each named one starts.
struct Recorder {
    ByteWriter out;
    std::map<std::string, size_t> offsets;
    // When false, Mark does nothing and offsets stays empty.
    bool recording = true;

    void Mark(const std::string& field) {
        // The offset is taken before the write, so it names the field's first byte; marking the
        // same name twice keeps the later offset.
        if (recording) offsets[field] = out.Size();
    }
};

void WriteMesh(Recorder& r, const MeshSpec& mesh, const std::string& at) {
    r.Mark(at + " name");
    r.out.String(mesh.name);
    // A mesh with an empty name is only its length byte: no counts, vertices or groups follow it.
    if (mesh.name.empty()) return;

    r.Mark(at + " vertexCount");
    // The count comes from vertices.size() while the loop below runs over vertexNodes, so the two
    // lengths are written independently; all node indices precede any vertex position.
    r.out.Int32(static_cast<std::int32_t>(mesh.vertices.size()));
    for (size_t i = 0; i < mesh.vertexNodes.size(); ++i) {
        r.Mark(at + " vertexNode " + std::to_string(i));
        r.out.Int32(mesh.vertexNodes[i]);
    }
    for (const Vec3& v : mesh.vertices) r.out.Vector(v);

    r.Mark(at + " normalCount");
    r.out.Int32(static_cast<std::int32_t>(mesh.normals.size()));
    for (size_t i = 0; i < mesh.normalNodes.size(); ++i) {
        r.Mark(at + " normalNode " + std::to_string(i));
        r.out.Int32(mesh.normalNodes[i]);
    }
    for (const Vec3& n : mesh.normals) r.out.Vector(n);

    r.Mark(at + " groupCount");
    r.out.Int32(static_cast<std::int32_t>(mesh.groups.size()));
    for (size_t g = 0; g < mesh.groups.size(); ++g) {
        const GroupSpec& group = mesh.groups[g];
        const std::string groupAt = at + " group " + std::to_string(g);
        r.Mark(groupAt + " material");
        r.out.String(group.material);
        r.Mark(groupAt + " normalCount");
        r.out.Int32(group.normalCount);
        r.Mark(groupAt + " stripCount");
        // Written from strips.size(), whereas each strip's own count is written from strip.count
        // and its corners from corners.size().
        r.out.Int32(static_cast<std::int32_t>(group.strips.size()));
        for (size_t s = 0; s < group.strips.size(); ++s) {
            const StripSpec& strip = group.strips[s];
            const std::string stripAt = groupAt + " strip " + std::to_string(s);
            r.Mark(stripAt + " count");
            r.out.Int32(strip.count);
            for (size_t c = 0; c < strip.corners.size(); ++c) {
                const CornerSpec& corner = strip.corners[c];
                const std::string cornerAt = stripAt + " corner " + std::to_string(c);
                r.Mark(cornerAt + " vertex");
                r.out.Int32(corner.vertex);
                r.Mark(cornerAt + " normal");
                r.out.Int32(corner.normal);
                // The texture coordinates get no mark, so they cannot be patched by name.
                r.out.Float(corner.u);
                r.out.Float(corner.v);
            }
        }
    }
}

}  // namespace

// The layout is materials, then nodes, then meshes, each section led by its Int32 count.
WrittenFile WriteModel(const ModelSpec& model, bool recordOffsets) {
    Recorder r;
    r.recording = recordOffsets;
    r.Mark("materialCount");
    r.out.Int32(static_cast<std::int32_t>(model.materials.size()));
    for (size_t i = 0; i < model.materials.size(); ++i) {
        const MaterialSpec& material = model.materials[i];
        const std::string at = "material " + std::to_string(i);
        r.Mark(at + " name");
        r.out.String(material.name);
        // An empty material name writes only the length byte; continue skips the colours,
        // shininess and texture.
        if (material.name.empty()) continue;
        r.out.Colour4(material.ambient);
        r.out.Colour4(material.diffuse);
        r.out.Colour4(material.specular);
        r.out.Float(material.shininess);
        r.Mark(at + " texture");
        r.out.String(material.texture);
    }

    r.Mark("nodeCount");
    r.out.Int32(static_cast<std::int32_t>(model.nodes.size()));
    for (size_t i = 0; i < model.nodes.size(); ++i) {
        const NodeSpec& node = model.nodes[i];
        const std::string at = "node " + std::to_string(i);
        r.Mark(at + " name");
        r.out.String(node.name);
        r.Mark(at + " parent");
        r.out.Int32(node.parent);
        r.out.Vector(node.position);
        r.out.Quaternion(node.rotation);
    }

    r.Mark("meshCount");
    r.out.Int32(static_cast<std::int32_t>(model.meshes.size()));
    for (size_t i = 0; i < model.meshes.size(); ++i) WriteMesh(r, model.meshes[i], "mesh " + std::to_string(i));
    // "end" equals the final byte count, so a test can truncate relative to the file's full
    // length.
    r.Mark("end");
    return WrittenFile{std::move(r.out.bytes), std::move(r.offsets)};
}

WrittenFile WriteMotion(const MotionSpec& motion) {
    Recorder r;
    r.Mark("keyCount");
    // Written as given, independent of how many keys each track holds.
    r.out.Int32(motion.keyCount);
    r.Mark("trackCount");
    r.out.Int32(static_cast<std::int32_t>(motion.tracks.size()));
    for (size_t t = 0; t < motion.tracks.size(); ++t) {
        const TrackSpec& track = motion.tracks[t];
        const std::string at = "track " + std::to_string(t);
        r.Mark(at + " parent");
        r.out.Int32(track.parent);
        // Each key is 28 bytes: a 12-byte position and a 16-byte rotation.
        for (size_t k = 0; k < track.keys.size(); ++k) {
            r.Mark(at + " key " + std::to_string(k));
            r.out.Vector(track.keys[k].position);
            r.out.Quaternion(track.keys[k].rotation);
        }
    }
    r.Mark("end");
    return WrittenFile{std::move(r.out.bytes), std::move(r.offsets)};
}

// The header is 18 bytes: ID length, colour-map type, image type, five colour-map bytes, four
// origin bytes, 16-bit width and height, depth and descriptor.
std::vector<std::uint8_t> WriteTga(const TgaSpec& image) {
    ByteWriter out;
    out.Byte(static_cast<std::uint8_t>(image.id.size()));
    out.Byte(image.colourMapType);
    out.Byte(image.imageType);
    for (int i = 0; i < 5; ++i) out.Byte(0);  // colour-map fields
    for (int i = 0; i < 4; ++i) out.Byte(0);  // x and y origin
    // Low byte first; a width of 300 is written as 0x2C then 0x01.
    out.Byte(static_cast<std::uint8_t>(image.width & 0xFF));
    out.Byte(static_cast<std::uint8_t>(image.width >> 8));
    out.Byte(static_cast<std::uint8_t>(image.height & 0xFF));
    out.Byte(static_cast<std::uint8_t>(image.height >> 8));
    out.Byte(image.depth);
    out.Byte(image.descriptor);
    out.Bytes(image.id.data(), image.id.size());
    out.Bytes(image.pixels.data(), image.pixels.size());
    return out.bytes;
}

bool SaveFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    // An empty vector skips fwrite and counts as written; the result also needs fclose to succeed,
    // because buffered data can fail to reach the file when it closes.
    const bool written = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}

}  // namespace writers
