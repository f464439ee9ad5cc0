// The bridge as a program that has just started holds it. Every window,
// pane and view suite shares the one theEngine, and a test must find it as
// the program's start leaves it, whatever an earlier test (or the previous
// round of a repeated run) did to it. Only for suites that link the editor.
#pragma once

#include "editor/EngineClass.h"

// No model, motion, textures or node selection (the work pane registered
// now, if any, has its rows emptied); the default playback period; frame 0;
// the camera at its reset place; every overlay off; no remembered folders.
// The window parts registered with the bridge (pane, view, frame bar) are
// their owners' to set and clear, and stay. With a GL context, call it while
// the context is still current: the textures are deleted through it.
inline void ResetTheEngine() {
    theEngine.ReleaseModel();
    theEngine.m_frameInterval = 100;
    theEngine.m_currentFrame = 0;
    theEngine.m_motionLoaded = 0;
    theEngine.ResetCamera();
    theEngine.m_overlays = CViewOverlays();
    theEngine.m_textureFolders.clear();
    theEngine.m_modelFolder.clear();
    theEngine.m_textureFileFolder.clear();
    theEngine.m_motionFolder.clear();
}
