/*
 * DrawFrame always runs clear, camera, pose, lighting, then drawing, in that order; RenderFrame
 * adds EndFrame after it.
 */
#include "Frame.h"

#include "Camera.h"
#include "Model.h"
#include "gl/RenderContext.h"

void RenderFrame(CRenderContext* context, CCamera* camera, CModel* model) {
    DrawFrame(context, camera, model);
    context->EndFrame();
}

void DrawFrame(CRenderContext* context, CCamera* camera, CModel* model) {
    context->Clear();
    camera->Apply();
    model->Animate();
    model->ComputeLighting();
    model->Draw();
}
