#include "RenderCommand.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "OffscreenCanvas.h"
#include "SceneLoading.h"
#include "TerminalText.h"
#include "engine/Camera.h"
#include "engine/FileReader.h"
#include "engine/Frame.h"
#include "engine/GlobalLists.h"
#include "engine/Model.h"
#include "engine/Motion.h"
#include "output/OutputFile.h"
#include "output/PngFile.h"

namespace {

// The picture writer says what is wrong with a target; the command line
// adds what to give instead.
int RefuseOutput(std::FILE* err, const std::string& output, const std::string& reason) {
    if (reason == kOutputIsFolder || reason == kOutputNamesFolder)
        return Refuse(err, output, reason + "; --output needs a file name");
    if (reason == kOutputNotRegular) return Refuse(err, output, reason + " (use --output - for standard output)");
    return Refuse(err, output, reason);
}

// Loads model into the current offscreen context, draws one frame and writes
// it to output. kept: files no picture may replace besides those this load
// reads. Returns 0, or 1 with a line on err.
int DrawModel(const CommandLine& line, const std::string& modelPath, const std::string& output,
              const FileIdentities& kept, OffscreenCanvas* canvas, std::FILE* err) {
    std::string reason;
    OutputTarget target;
    if (!ResolveOutput(output, &target, &reason)) return RefuseOutput(err, output, reason);

    ReadFiles read;
    // Declared after the context and before the model: the model is cleared
    // first, then the lists (their textures while the context is current).
    CGlobalListsScope lists;
    CModel model;
    {
        WarningCollector collector;
        const bool loaded = LoadModelFile(&model, modelPath, &reason);
        PrintWarnings(err, modelPath, collector.Warnings());
        if (!loaded) return Refuse(err, modelPath, reason);
    }
    if (!line.motion.empty() && !LoadMotionFile(&model, line.motion, &reason)) return Refuse(err, line.motion, reason);
    FileIdentities untouchable = read.Files();
    untouchable.insert(untouchable.end(), kept.begin(), kept.end());
    if (!CheckNotRead(target, untouchable, &reason)) return Refuse(err, output, reason);
    if (model.motion && line.hasFrame) model.motion->currentFrame = line.frame;
    ShowAllMeshes(&model);

    CCamera camera;
    if (line.hasCamera) {
        camera.angleX = line.camera.angleX;
        camera.angleY = line.camera.angleY;
        camera.x = line.camera.x;
        camera.y = line.camera.y;
        camera.z = line.camera.z;
    }
    canvas->context.SetViewport(0, 0, line.width, line.height);
    canvas->context.SetPerspective(line.width, line.height, 60);
    RenderFrame(&canvas->context, &camera, &model);

    const bool written = WriteOutput(
        output, untouchable,
        [&](std::FILE* file, std::string* why) {
            return EncodePng(file, canvas->surface.width, canvas->surface.height, canvas->surface.pixels.data(), why);
        },
        &reason);
    if (!written) return RefuseOutput(err, output, reason);
    return 0;
}

// The canvas for models drawn at the command line's size. Returns 0, or 1
// with a line on err naming file.
int MakeCanvas(const CommandLine& line, const std::string& file, OffscreenCanvas* canvas, std::FILE* err) {
    std::string reason;
    if (!MakeOffscreenCanvas(line.width, line.height, canvas, &reason))
        return Refuse(err, file, "cannot be rendered: " + reason);
    return 0;
}

// The identity of each existing file in paths.
FileIdentities Identities(const std::vector<std::string>& paths) {
    FileIdentities files;
    for (const std::string& path : paths) {
        struct stat status;
        if (!path.empty() && stat(path.c_str(), &status) == 0) files.emplace_back(status.st_dev, status.st_ino);
    }
    return files;
}

int RenderBatch(const CommandLine& line, std::FILE* err) {
    // The folder is judged first: nothing is drawn for pictures with nowhere to go.
    struct stat folder;
    if (stat(line.outputDir.c_str(), &folder) != 0)
        return Refuse(err, line.outputDir,
                      errno == ENOENT ? std::string("does not exist; --output-dir needs an existing folder")
                                      : std::string("cannot be written (") + std::strerror(errno) + ")");
    if (!S_ISDIR(folder.st_mode)) return Refuse(err, line.outputDir, "is not a folder; --output-dir needs one");

    OffscreenCanvas canvas;
    if (MakeCanvas(line, line.file, &canvas, err) != 0) return 1;

    // No picture replaces a model of the batch or its motion, even one drawn
    // before or after it.
    std::vector<std::string> inputs = line.files;
    inputs.push_back(line.motion);
    const FileIdentities kept = Identities(inputs);
    const std::string prefix = line.outputDir.back() == '/' ? line.outputDir : line.outputDir + "/";
    int status = 0;
    for (const std::string& model : line.files)
        if (DrawModel(line, model, prefix + BatchPictureName(model), kept, &canvas, err) != 0) status = 1;
    return status;
}

}  // namespace

int RunRender(const CommandLine& line, std::FILE* err) {
    if (!line.outputDir.empty()) return RenderBatch(line, err);
    std::string reason;
    // The output is judged first: nothing is loaded or drawn for a picture
    // that could not be written.
    OutputTarget target;
    if (!ResolveOutput(line.output, &target, &reason)) return RefuseOutput(err, line.output, reason);

    OffscreenCanvas canvas;
    if (MakeCanvas(line, line.file, &canvas, err) != 0) return 1;
    return DrawModel(line, line.file, line.output, FileIdentities(), &canvas, err);
}
