#include "ThumbnailCommand.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "OffscreenCanvas.h"
#include "ProcessCaps.h"
#include "SceneLoading.h"
#include "TerminalText.h"
#include "ThumbnailPicture.h"
#include "engine/Camera.h"
#include "engine/FileReader.h"
#include "engine/Frame.h"
#include "engine/Framing.h"
#include "engine/GlobalLists.h"
#include "engine/Model.h"
#include "gl/FrameReadback.h"
#include "output/OutputFile.h"
#include "output/PngFile.h"

int RunThumbnail(const CommandLine& line, std::FILE* err) {
    const std::string& modelPath = line.file;
    std::string reason;

    ProcessCaps caps;
    caps.processorSeconds = kThumbnailProcessorSeconds;
    caps.wallSeconds = kThumbnailWallSeconds;
    // AddressSanitizer reserves terabytes of address space for its shadow
    // memory, so a sanitizer build runs without the address-space cap; the
    // time caps and the picture's bound still hold there.
    caps.addressSpaceBytes = BuiltWithAddressSanitizer() ? 0 : kThumbnailAddressSpace;
    const std::string timeLine = "anvara: " + Shown(modelPath) + ": cannot be drawn within the thumbnailer's " +
                                 std::to_string(kThumbnailProcessorSeconds) + " s of processor time and " +
                                 std::to_string(kThumbnailWallSeconds) + " s in all\n";
    if (!CapThisProcess(caps, timeLine, &reason)) return Refuse(err, modelPath, reason);
    // Mesa's renderer keeps a shader cache in the user's cache folder, which
    // would be a file written beside the thumbnail. It also starts a
    // drawing thread per processor, each reserving a stack and an allocation
    // arena: address space in proportion to the machine, which no fixed cap
    // could foresee, for a picture one thread draws as fast. And with no
    // cache, compiling the shaders is most of a thumbnail's time, for code
    // that runs for one frame: the compiler's optimisation passes are left
    // out. All three are read when the driver is loaded, below.
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
    setenv("LP_NUM_THREADS", "0", 1);
    setenv("GALLIVM_PERF", "nopt", 1);

    // The picture's place is judged first, then the model's kind: nothing is
    // loaded or drawn for a picture that could not be written, and a folder,
    // FIFO or device where a model should be is refused before any read
    // (the reader would wait on a FIFO with a writer for its whole stream).
    OutputTarget target;
    if (!ResolveOutput(line.output, &target, &reason)) return Refuse(err, line.output, reason);
    std::FILE* model = OpenRegularFile(modelPath.c_str(), nullptr, &reason);
    if (!model) return Refuse(err, modelPath, reason);
    std::fclose(model);

    const int size = line.thumbnailSize;
    const int factor = ThumbnailOversampling(size);
    const int side = size * factor;
    OffscreenCanvas canvas;
    if (!MakeOffscreenCanvas(side, side, &canvas, &reason)) return Refuse(err, modelPath, "cannot be drawn: " + reason);

    ReadFiles read;
    // After the canvas and before the model: the model is cleared first,
    // then the lists (their textures while the context is current).
    CGlobalListsScope lists;
    CModel figure;
    WarningCollector collector;
    if (!LoadModelFile(&figure, modelPath, &reason)) return Refuse(err, modelPath, reason);
    if (!CheckNotRead(target, read.Files(), &reason)) return Refuse(err, line.output, reason);

    ShowAllMeshes(&figure);
    figure.Animate();
    CCamera camera;
    if (!FitModelToView(figure, 1.0f, &camera))
        return Refuse(err, modelPath, "has nothing to draw (no mesh has a vertex to frame)");
    canvas.context.SetViewport(0, 0, side, side);
    canvas.context.SetPerspective(side, side, kFramingFieldOfView);
    RenderFrame(&canvas.context, &camera, &figure);

    int width = 0, height = 0;
    std::vector<std::uint8_t> drawn, pixels;
    if (!gl::ReadViewportCoverage(&width, &height, &drawn) || width != side || height != side ||
        !ShrinkDrawnPixels(canvas.surface.pixels.data(), drawn.data(), size, factor, &pixels))
        return Refuse(err, modelPath, "cannot be drawn: not enough memory for " + std::to_string(side) + "x" +
                                          std::to_string(side));

    // The picture is drawn: writing it is no longer cut short, so it is
    // written whole or its temporary file removed.
    HoldTimeCaps();
    const bool written = WriteOutput(
        line.output, read.Files(),
        [&](std::FILE* file, std::string* why) {
            return EncodePng(file, size, size, pixels.data(), why, PngAlpha::Keep);
        },
        &reason);
    if (!written) return Refuse(err, line.output, reason);
    // A refusal is one line; what the load warned of (a missing texture)
    // is said only with a thumbnail made.
    PrintWarnings(err, modelPath, collector.Warnings());
    return 0;
}
