/*
 * Holds one GL context handle and the device context it was made on, and wraps the GL calls that
 * set defaults, viewport and projection, clear and present. Create must succeed before
 * MakeCurrent, EndFrame and Rebind do anything beyond glFinish; the state and matrix methods act
 * on whatever context is current.
 */
#include "RenderContext.h"

#include <cmath>

#include "GLDriver.h"
#include "GLTable.h"

using namespace gl;

CRenderContext::CRenderContext() : rc(nullptr), dc(nullptr) {}

CRenderContext::~CRenderContext() { Destroy(); }

bool CRenderContext::Create(HDC newDc) {
    // On failure rc is left null, while dc still holds the device context of the previous success.
    rc = CreateGLContext(newDc);
    if (!rc) return false;
    dc = newDc;
    return true;
}

void CRenderContext::Destroy() {
    if (!rc) return;
    DeleteGLContext(rc);
    rc = nullptr;
}

void CRenderContext::InitState() {
    glClearColor(0.2f, 0.2f, 0.2f, 1.0f);
    glClearDepth(1.0);
    glDisable(GL_BLEND);
    glDisable(GL_DITHER);
    glDisable(GL_LIGHTING);
    glDisable(GL_LIGHT0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Clockwise triangles are the front faces: models wind their strips and
    // fans clockwise.
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    glShadeModel(GL_SMOOTH);
    // Materials switch the alpha test on and off; the reference stays.
    glAlphaFunc(GL_GREATER, 0.1f);
    glEnable(GL_TEXTURE_2D);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_FASTEST);
}

void CRenderContext::Clear() { glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT); }

void CRenderContext::EndFrame() {
    glFinish();
    // With no device context only glFinish runs.
    if (dc) glXSwapBuffers(dc->display, dc->drawable);
}

void CRenderContext::MakeCurrent() {
    if (dc) glXMakeCurrent(dc->display, dc->drawable, rc);
}

void CRenderContext::Rebind() {
    if (!rc || !dc) return;
    // Unbinding first is what makes the second call a fresh bind; with the offscreen driver the
    // rebind also sizes the pixel memory anew.
    glXMakeCurrent(dc->display, 0, nullptr);
    glXMakeCurrent(dc->display, dc->drawable, rc);
}

void CRenderContext::SetViewport(int x, int y, int width, int height) { glViewport(x, y, width, height); }

void CRenderContext::SetOrtho(int width, int height) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, width, height, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void CRenderContext::SetPerspective(int width, int height, float fovDegrees) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    const double zNear = 1.0;
    const double zFar = 50000.0;
    // For 60 degrees, top is tan(30°) × 1 ≈ 0.577; at 800 by 600 the ratio is 1.333, giving
    // horizontal bounds ±0.770.
    const double top = std::tan(fovDegrees * M_PI / 360.0) * zNear;
    const double bottom = -top;
    // Portrait windows keep the vertical field of view too, so the picture
    // is narrowed rather than squeezed.
    const float ratio = height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
    glFrustum(bottom * ratio, top * ratio, bottom, top, zNear, zFar);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}
