// One frame of the picture, in the order the window draws it.
#pragma once

class CCamera;
class CModel;
class CRenderContext;

// Clears, places the camera, poses, lights and draws the model, and presents
// the frame. The context must be current.
void RenderFrame(CRenderContext* context, CCamera* camera, CModel* model);
