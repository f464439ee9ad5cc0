/*
 * Describes one file for `--info`: a name ending in ".key" is read as a motion alone, and any
 * other name is loaded as a model through the engine with the null GL driver, optionally with a
 * motion and posed at a frame. Loading fills the global material and texture lists that
 * WriteMaterials and WriteSummary iterate, so output is written while the CGlobalListsScope of
 * DescribeModelFile is still alive. Output is a readable summary built from Shown text or a single
 * JSON object whose names are decoded with platform::DecodeName. A refused file prints one line
 * through PrintRefusal and yields status 1.
 */
#include "InfoCommand.h"

#include <climits>
#include <string>

#include "JsonWriter.h"
#include "SceneLoading.h"
#include "TerminalText.h"
#include "engine/DrawCounts.h"
#include "engine/FileReader.h"
#include "engine/GlobalLists.h"
#include "engine/Material.h"
#include "engine/Mesh.h"
#include "engine/MeshGroup.h"
#include "engine/Model.h"
#include "engine/Motion.h"
#include "engine/Node.h"
#include "engine/Strip.h"
#include "engine/Texture.h"
#include "gl/NullDriver.h"
#include "platform/TextEncoding.h"

namespace {

// All the stored bytes of a name, zeros among them.
std::string Decoded(const char* name, std::size_t length) {
    // Building the string from the stored length keeps zero bytes inside the name; a null pointer
    // becomes an empty string before decoding.
    return platform::DecodeName(name ? std::string(name, length) : std::string());
}

// A name that is null for a record whose name was empty.
void NameOrNull(JsonWriter& json, const CNamedObject* object) {
    // Covers two cases with one JSON null: no object at all, such as a material without a texture,
    // and an object whose name pointer is null.
    if (object && object->name)
        json.String(Decoded(object->name, object->nameLength));
    else
        json.Null();
}

// count must not exceed the array behind values; callers pass 3, 4 or 12.
void Floats(JsonWriter& json, const float* values, int count) {
    json.BeginArray();
    for (int i = 0; i < count; ++i) json.Number(values[i]);
    json.EndArray();
}

void Vector(JsonWriter& json, const CVector3& v) {
    const float values[3] = {v.x, v.y, v.z};
    Floats(json, values, 3);
}

// Bundles the parsed command line with the two streams so each describer takes one argument.
struct InfoRequest {
    const CommandLine& line;
    std::FILE* out;
    std::FILE* err;
};

// Both arrays are read from the global lists that the load filled; a material refers to its
// texture by name, or null when it has none.
void WriteMaterials(JsonWriter& json) {
    json.Key("materials");
    json.BeginArray();
    for (const CMaterial* material : Materials()) {
        json.BeginObject();
        json.Key("index");
        json.Integer(material->index);
        json.Key("name");
        NameOrNull(json, material);
        json.Key("ambient");
        Floats(json, material->ambient, 4);
        json.Key("diffuse");
        Floats(json, material->diffuse, 4);
        json.Key("specular");
        Floats(json, material->specular, 4);
        json.Key("shininess");
        json.Number(material->shininess);
        json.Key("texture");
        NameOrNull(json, material->texture);
        json.EndObject();
    }
    json.EndArray();

    json.Key("textures");
    json.BeginArray();
    for (const CTexture* texture : Textures()) {
        json.BeginObject();
        json.Key("name");
        json.String(Decoded(texture->name, texture->nameLength));
        json.Key("width");
        json.Integer(texture->width);
        json.Key("height");
        json.Integer(texture->height);
        json.Key("depth");
        json.Integer(texture->depth);
        json.EndObject();
    }
    json.EndArray();
}

void WriteSkeletonAndMeshes(JsonWriter& json, const CModel& model) {
    json.Key("nodes");
    json.BeginArray();
    for (int i = 0; i < model.nodeCount; ++i) {
        const CNode& node = model.nodes[i];
        json.BeginObject();
        json.Key("name");
        json.String(Decoded(node.name, node.nameLength));
        json.Key("parent");
        json.Integer(node.parent);
        json.Key("position");
        Vector(json, node.position);
        json.Key("rotation");
        // Rotation is written in x, y, z, w order.
        const float rotation[4] = {node.rotation.x, node.rotation.y, node.rotation.z, node.rotation.w};
        Floats(json, rotation, 4);
        json.EndObject();
    }
    json.EndArray();

    json.Key("meshes");
    json.BeginArray();
    for (int m = 0; m < model.meshCount; ++m) {
        const CMesh& mesh = model.meshes[m];
        json.BeginObject();
        json.Key("name");
        NameOrNull(json, &mesh);
        json.Key("vertexCount");
        json.Integer(mesh.vertexCount);
        json.Key("normalCount");
        json.Integer(mesh.normalCount);
        json.Key("triangleCount");
        // TriangleCount yields a long long, which Integer takes without narrowing.
        json.Integer(TriangleCount(mesh));
        json.Key("groups");
        json.BeginArray();
        for (int g = 0; g < mesh.groupCount; ++g) {
            const CMeshGroup& group = mesh.groups[g];
            json.BeginObject();
            json.Key("material");
            NameOrNull(json, group.material);
            json.Key("normalCount");
            json.Integer(group.normalCount);
            json.Key("strips");
            json.BeginArray();
            // Only the length of each strip is written, not its indices.
            for (int s = 0; s < group.stripCount; ++s) json.Integer(group.strips[s].count);
            json.EndArray();
            json.EndObject();
        }
        json.EndArray();
        json.EndObject();
    }
    json.EndArray();
}

// Reads the results of Animate and ComputeLighting, so it is called only after DescribeModelFile
// has posed the model under --frame.
void WritePose(JsonWriter& json, const CModel& model, float frame) {
    json.Key("pose");
    json.BeginObject();
    json.Key("frame");
    json.Number(frame);
    json.Key("worldMatrices");
    json.BeginArray();
    // Twelve floats starting at m[0][0] are the first three rows of the matrix; the summary reads
    // the translation from column 3 of those rows.
    for (int i = 0; i < model.nodeCount; ++i) Floats(json, &model.worldMatrices[i].m[0][0], 12);
    json.EndArray();
    json.Key("skinnedVertices");
    json.BeginArray();
    for (int m = 0; m < model.meshCount; ++m) {
        json.BeginArray();
        // One array per mesh: positions per vertex, then colours per normal below, matching
        // vertexCount and normalCount.
        for (int v = 0; v < model.meshes[m].vertexCount; ++v) Vector(json, model.meshes[m].skinnedVertices[v]);
        json.EndArray();
    }
    json.EndArray();
    json.Key("litColours");
    json.BeginArray();
    for (int m = 0; m < model.meshCount; ++m) {
        json.BeginArray();
        for (int n = 0; n < model.meshes[m].normalCount; ++n) Vector(json, model.meshes[m].litColours[n]);
        json.EndArray();
    }
    json.EndArray();
    json.EndObject();
}

void WriteWarnings(JsonWriter& json, const std::vector<std::string>& warnings) {
    json.Key("warnings");
    json.BeginArray();
    for (const std::string& warning : warnings) json.String(platform::DecodeName(warning));
    json.EndArray();
}

// A name as a readable line shows it; "(empty)" for an empty record.
std::string ShownName(const char* name) { return name ? Shown(name) : std::string("(empty)"); }

// Writes the readable form: counts, one line per material, texture and mesh, then the motion, the
// pose and the warnings when present.
void WriteSummary(std::FILE* out, const CommandLine& line, const CModel& model, float poseFrame,
                  const std::vector<std::string>& warnings) {
    std::fprintf(out, "%s: model\n", Shown(line.file).c_str());
    std::fprintf(out, "  materials: %d\n", Materials().Count());
    for (const CMaterial* material : Materials()) {
        std::fprintf(out, "    %d %s", material->index, ShownName(material->name).c_str());
        if (material->texture) std::fprintf(out, ", texture %s", Shown(material->texture->name).c_str());
        std::fputc('\n', out);
    }
    std::fprintf(out, "  textures: %d\n", Textures().Count());
    for (const CTexture* texture : Textures()) {
        std::fprintf(out, "    %s %dx%d, %d bits\n", Shown(texture->name).c_str(), texture->width, texture->height,
                     texture->depth);
    }
    std::fprintf(out, "  nodes: %d\n", model.nodeCount);
    std::fprintf(out, "  meshes: %d\n", model.meshCount);
    for (int m = 0; m < model.meshCount; ++m) {
        const CMesh& mesh = model.meshes[m];
        std::fprintf(out, "    %s: %d vertices, %d normals, %lld triangles, %d groups\n", ShownName(mesh.name).c_str(),
                     mesh.vertexCount, mesh.normalCount, TriangleCount(mesh), mesh.groupCount);
    }
    // The motion line appears only when a motion was attached; its name comes from the command
    // line, not from the file.
    if (model.motion)
        std::fprintf(out, "  motion: %s, %d keys, %d tracks\n", Shown(line.motion).c_str(), model.motion->keyCount,
                     model.motion->trackCount);
    if (line.hasFrame) {
        // The world position of each node: the translation of its world matrix.
        std::fprintf(out, "  pose at frame %g%s:\n", static_cast<double>(poseFrame),
                     model.motion ? "" : " (the rest pose)");
        for (int i = 0; i < model.nodeCount; ++i) {
            const auto& m = model.worldMatrices[i].m;
            std::fprintf(out, "    %s: %g, %g, %g\n", Shown(model.nodes[i].name).c_str(), static_cast<double>(m[0][3]),
                         static_cast<double>(m[1][3]), static_cast<double>(m[2][3]));
        }
    }
    if (!warnings.empty()) {
        std::fprintf(out, "  warnings:\n");
        for (const std::string& warning : warnings) std::fprintf(out, "    %s\n", Shown(warning).c_str());
    }
}

// Reads a ".key" file with no model, so no global lists or GL driver are needed.
int DescribeMotionFile(const InfoRequest& request) {
    const CommandLine& line = request.line;
    CFileReader file;
    CMotion motion;
    // Alone, a motion is bounded by its own size only: no model limits its tracks.
    if (!file.OpenFileOrStream(line.file.c_str()) || !motion.Read(&file, INT_MAX)) {
        // When the reader itself did not fail, a refused read is reported as running out of
        // memory.
        PrintRefusal(request.err, line.file, file.Failed() ? file.Reason() : "out of memory");
        return 1;
    }
    // Without --json the readable form is three lines: kind, key count and track count.
    if (!line.json) {
        std::fprintf(request.out, "%s: motion\n  keys: %d\n  tracks: %d\n", Shown(line.file).c_str(), motion.keyCount,
                     motion.trackCount);
        return 0;
    }
    JsonWriter json(request.out);
    json.BeginObject();
    json.Key("kind");
    json.String("motion");
    json.Key("file");
    json.String(platform::DecodeName(line.file));
    json.Key("keyCount");
    json.Integer(motion.keyCount);
    json.Key("trackCount");
    json.Integer(motion.trackCount);
    json.Key("parents");
    json.BeginArray();
    // One parent index per track, in track order.
    for (int i = 0; i < motion.trackCount; ++i) json.Integer(motion.tracks[i].parent);
    json.EndArray();
    json.EndObject();
    // The writer buffers its text, so it is flushed before the newline goes straight to the
    // stream; otherwise the newline could land before the object.
    json.Flush();
    std::fputc('\n', request.out);
    return 0;
}

int DescribeModelFile(const InfoRequest& request) {
    const CommandLine& line = request.line;
    // The null driver: the load runs the window's code, but draws nothing.
    gl::LoadNullGLDriver();
    WarningCollector collector;
    // The scope clears the global lists on every return below, early refusals included.
    CGlobalListsScope lists;  // however this ends
    CModel model;
    std::string reason;
    if (!LoadModelFile(&model, line.file, &reason)) {
        PrintRefusal(request.err, line.file, reason);
        return 1;
    }
    // The motion is loaded only when --motion was given, and only after the model it attaches to
    // has loaded.
    if (!line.motion.empty() && !LoadMotionFile(&model, line.motion, &reason)) {
        PrintRefusal(request.err, line.motion, reason);
        return 1;
    }

    float poseFrame = 0;
    // Without --frame no pose is computed, and the pose output is skipped further down as well.
    if (line.hasFrame) {
        if (model.motion) {
            poseFrame = model.motion->ClampFrame(line.frame);
            // The clamped frame is stored as the motion's current frame so that Animate poses at
            // it, and the same value is reported.
            model.motion->currentFrame = poseFrame;
        }
        ShowAllMeshes(&model);
        model.Animate();
        model.ComputeLighting();
    }

    if (!line.json) {
        WriteSummary(request.out, line, model, poseFrame, collector.Warnings());
        return 0;
    }
    JsonWriter json(request.out);
    json.BeginObject();
    json.Key("kind");
    json.String("model");
    json.Key("file");
    json.String(platform::DecodeName(line.file));
    WriteMaterials(json);
    WriteSkeletonAndMeshes(json, model);
    WriteWarnings(json, collector.Warnings());
    if (model.motion) {
        json.Key("motion");
        json.BeginObject();
        json.Key("file");
        json.String(platform::DecodeName(line.motion));
        json.Key("keyCount");
        json.Integer(model.motion->keyCount);
        json.Key("trackCount");
        json.Integer(model.motion->trackCount);
        json.EndObject();
    }
    if (line.hasFrame) WritePose(json, model, poseFrame);
    json.EndObject();
    json.Flush();
    std::fputc('\n', request.out);
    return 0;
}

}  // namespace

// The choice rests only on the file name's ".key" ending, not on the file's contents.
int RunInfo(const CommandLine& line, std::FILE* out, std::FILE* err) {
    const InfoRequest request{line, out, err};
    return IsMotionFileName(line.file) ? DescribeMotionFile(request) : DescribeModelFile(request);
}
