#include "RenderCommand.h"

#include <cstdlib>
#include <new>
#include <string>

#include "OutputFile.h"
#include "PngFile.h"
#include "SceneLoading.h"
#include "TerminalText.h"
#include "engine/Camera.h"
#include "engine/FileReader.h"
#include "engine/Frame.h"
#include "engine/GlobalLists.h"
#include "engine/Model.h"
#include "engine/Motion.h"
#include "gl/OffscreenDriver.h"
#include "gl/RenderContext.h"

namespace {

int Refuse(std::FILE* err, const std::string& file, const std::string& reason) {
    PrintRefusal(err, file, reason);
    return 1;
}

// Besides the picture handed to it, the offscreen renderer keeps a colour and
// a depth buffer of its own (4 bytes a pixel each), plus working memory.
const size_t kRendererBytesPerPixel = 8;
const size_t kRendererSlack = size_t(64) << 20;

// Makes the picture's buffer, and checks that the renderer's own buffers fit
// too, before any context exists: the GL library has no way to report a
// failed allocation and would crash. False when memory runs short.
bool ReservePicture(gl::OffscreenSurface* surface) {
    const size_t pixels = static_cast<size_t>(surface->width) * static_cast<size_t>(surface->height);
    try {
        surface->pixels.resize(pixels * 4);
    } catch (const std::bad_alloc&) {
        return false;
    }
    void* probe = std::malloc(pixels * kRendererBytesPerPixel + kRendererSlack);
    if (!probe) {
        surface->pixels = std::vector<std::uint8_t>();
        return false;
    }
    std::free(probe);
    return true;
}

// Records the identity of every file the load opens.
class ReadFiles {
public:
    ReadFiles()
        : m_previous(SetOpenedFileObserver([this](dev_t device, ino_t inode) { m_files.emplace_back(device, inode); })) {}
    ~ReadFiles() { SetOpenedFileObserver(std::move(m_previous)); }
    const FileIdentities& Files() const { return m_files; }

private:
    FileIdentities m_files;
    OpenedFileObserver m_previous;
};

}  // namespace

int RunRender(const CommandLine& line, std::FILE* err) {
    std::string reason;
    // The output is judged first: nothing is loaded or drawn for a picture
    // that could not be written.
    OutputTarget target;
    if (!ResolveOutput(line.output, &target, &reason)) return Refuse(err, line.output, reason);

    gl::OffscreenSurface surface;
    surface.width = line.width;
    surface.height = line.height;
    const std::string size = std::to_string(line.width) + "x" + std::to_string(line.height);
    if (!ReservePicture(&surface)) return Refuse(err, line.file, "cannot be rendered: not enough memory for " + size);
    if (!gl::LoadOffscreenGLDriver(&reason)) return Refuse(err, line.file, "cannot be rendered: " + reason);

    // The context and its default state come first, as in the window: the
    // model's textures are made in it.
    gl::GLDeviceContext dc = gl::MakeOffscreenDeviceContext(&surface);
    CRenderContext context;
    if (!context.Create(&dc)) return Refuse(err, line.file, "cannot be rendered: no offscreen context of " + size);
    context.InitState();

    ReadFiles read;
    // Declared after the context and before the model: the model is cleared
    // first, then the lists (their textures while the context is current).
    CGlobalListsScope lists;
    CModel model;
    {
        WarningCollector collector;
        const bool loaded = LoadModelFile(&model, line.file, &reason);
        for (const std::string& warning : collector.Warnings())
            std::fprintf(err, "anvara: %s: warning: %s\n", Shown(line.file).c_str(), Shown(warning).c_str());
        if (!loaded) return Refuse(err, line.file, reason);
    }
    if (!line.motion.empty() && !LoadMotionFile(&model, line.motion, &reason)) return Refuse(err, line.motion, reason);
    if (!CheckNotRead(target, read.Files(), &reason)) return Refuse(err, line.output, reason);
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
    context.SetViewport(0, 0, line.width, line.height);
    context.SetPerspective(line.width, line.height, 60);
    RenderFrame(&context, &camera, &model);

    const bool written = WriteOutput(
        line.output, read.Files(),
        [&](std::FILE* file, std::string* why) {
            return EncodePng(file, surface.width, surface.height, surface.pixels.data(), why);
        },
        &reason);
    if (!written) return Refuse(err, line.output, reason);
    return 0;
}
