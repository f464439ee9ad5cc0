#include "FuzzSupport.h"

#include "engine/Mesh.h"
#include "engine/Model.h"
#include "engine/ModelFiles.h"
#include "engine/Motion.h"
#include "gl/NullDriver.h"
#include "platform/MessageBox.h"

void PrepareEngine() {
    gl::LoadNullGLDriver();
    platform::SetMessageBoxSink([](const std::string&, const std::string&, unsigned) { return platform::IDOK; });
}

std::FILE* OpenBytes(const std::uint8_t* data, size_t size) {
    // fmemopen refuses an empty buffer; one spare byte that is never read
    // (the reader is given size) keeps empty inputs working.
    static std::uint8_t empty[1];
    return fmemopen(size ? const_cast<std::uint8_t*>(data) : empty, size ? size : 1, "rb");
}

void Exercise(CModel& model) {
    ShowAllMeshes(&model);
    const float frames[] = {0.0f, 0.5f, 1e9f, -3.0f};
    for (float frame : frames) {
        if (model.motion) model.motion->currentFrame = frame;
        model.Animate();
        model.ComputeLighting();
        model.Draw();
    }
}
