// One frame of the picture, in the order the window draws it.
#pragma once

class CCamera;
class CModel;
class CRenderContext;

// Clears, places the camera, poses, lights and draws the model, and presents
// the frame. The context must be current.
void RenderFrame(CRenderContext* context, CCamera* camera, CModel* model);

// RenderFrame without presenting: the frame stays in the buffer it was drawn
// into, to be read back, until EndFrame presents it.
void DrawFrame(CRenderContext* context, CCamera* camera, CModel* model);
