#include "RenderCommand.h"

#include <string>
#include <vector>

#include "PngFile.h"
#include "SceneLoading.h"
#include "engine/Camera.h"
#include "engine/Frame.h"
#include "engine/GlobalLists.h"
#include "engine/Mesh.h"
#include "engine/Model.h"
#include "engine/Motion.h"
#include "gl/OffscreenDriver.h"
#include "gl/RenderContext.h"

namespace {

// The offscreen buffer holds RGBA rows from the bottom of the picture up; a
// PNG holds RGB rows from the top down.
std::vector<std::uint8_t> TopDownRgb(const gl::OffscreenSurface& surface) {
    const size_t width = static_cast<size_t>(surface.width);
    const size_t height = static_cast<size_t>(surface.height);
    std::vector<std::uint8_t> rgb(width * height * 3);
    for (size_t row = 0; row < height; ++row) {
        const std::uint8_t* from = surface.pixels.data() + (height - 1 - row) * width * 4;
        std::uint8_t* to = rgb.data() + row * width * 3;
        for (size_t x = 0; x < width; ++x, from += 4, to += 3) {
            to[0] = from[0];
            to[1] = from[1];
            to[2] = from[2];
        }
    }
    return rgb;
}

int Refuse(std::FILE* err, const std::string& file, const std::string& reason) {
    std::fprintf(err, "anvara: %s: %s\n", file.c_str(), reason.c_str());
    return 1;
}

}  // namespace

int RunRender(const CommandLine& line, std::FILE* err) {
    std::string reason;
    if (!gl::LoadOffscreenGLDriver(&reason)) return Refuse(err, line.file, "cannot be rendered: " + reason);

    // The context and its default state come first, as in the window: the
    // model's textures are made in it.
    gl::OffscreenSurface surface;
    surface.width = line.width;
    surface.height = line.height;
    gl::GLDeviceContext dc = gl::MakeOffscreenDeviceContext(&surface);
    CRenderContext context;
    if (!context.Create(&dc))
        return Refuse(err, line.file,
                      "cannot be rendered: no offscreen context of " + std::to_string(line.width) + "x" +
                          std::to_string(line.height));
    context.InitState();

    CModel model;
    {
        WarningCollector collector;
        const bool loaded = LoadModelFile(&model, line.file, &reason);
        for (const std::string& warning : collector.Warnings())
            std::fprintf(err, "anvara: %s: warning: %s\n", line.file.c_str(), warning.c_str());
        if (!loaded) return Refuse(err, line.file, reason);
    }
    if (!line.motion.empty() && !LoadMotionFile(&model, line.motion, &reason)) return Refuse(err, line.motion, reason);
    if (model.motion && line.hasFrame) model.motion->currentFrame = line.frame;
    // As if every box of the mesh list were ticked.
    for (int m = 0; m < model.meshCount; ++m) model.meshes[m].visible = 1;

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

    const std::vector<std::uint8_t> rgb = TopDownRgb(surface);
    model.Clear();
    DestroyGlobalLists();  // the textures go while their context is current
    context.Destroy();
    if (!WritePng(line.output, line.width, line.height, rgb, &reason)) return Refuse(err, line.output, reason);
    return 0;
}
