// One GL rendering context on one device context: creation, the program's
// default GL state, viewport and projection, clearing and presenting a frame.
// It is the only place that sets global GL state.
#pragma once

#include "GLDeviceContext.h"

class CRenderContext {
public:
    CRenderContext();
    virtual ~CRenderContext();  // calls Destroy

    // Creates a context on dc (CreateGLContext: configuration, context, made
    // current, extensions detected). On failure returns false and keeps the
    // previous dc. An existing context is not deleted first.
    virtual bool Create(gl::HDC dc);
    // Deletes the context, if any; a second call does nothing.
    virtual void Destroy();
    // The program's GL defaults: grey clear colour, depth test, clockwise
    // front faces with back faces culled, smooth shading, alpha test
    // reference, texturing, filled polygons.
    virtual void InitState();
    // Clears colour and depth.
    virtual void Clear();
    // glFinish, then presents the frame.
    virtual void EndFrame();
    virtual void MakeCurrent();
    // Lets go of the context and makes it current on dc again, so that the
    // driver takes the drawable's present size: Mesa's software rasteriser
    // reads it only when a context is bound or after a swap, and a window
    // that grew since then would otherwise be drawn at its old size.
    void Rebind();

    void SetViewport(int x, int y, int width, int height);
    // Pixel coordinates: (0, 0) top left, y growing downwards.
    void SetOrtho(int width, int height);
    // A frustum with the given vertical field of view, near 1 and far 50000,
    // whose horizontal extent follows width / height (a window of no height
    // is taken as square). Leaves the modelview matrix current and identity.
    void SetPerspective(int width, int height, float fovDegrees);

    gl::HGLRC rc;  // null when there is none
    gl::HDC dc;    // the device context of the last successful Create (not owned)
};
