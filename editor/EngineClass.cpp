// The bridge's loading, frame stepping, drawing, context and camera
// operations. Filling the work pane's lists is in EngineClassFill.cpp.
#include "EngineClass.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <new>

#include "EngineMessages.h"
#include "FileKinds.h"
#include "FrameBarLink.h"
#include "WorkPaneLink.h"
#include "engine/Frame.h"
#include "engine/Framing.h"
#include "engine/GlobalLists.h"
#include "engine/Material.h"
#include "engine/Mesh.h"
#include "engine/ModelFiles.h"
#include "engine/Motion.h"
#include "engine/Texture.h"
#include "gl/FrameReadback.h"
#include "res/Strings.h"

CEngineClass theEngine;

namespace {

// A frame number as the counter shows it: truncated toward zero, and kept
// inside int so that no frame value can make the conversion undefined.
int FrameNumber(float frame) {
    if (std::isnan(frame)) return 0;
    if (frame >= static_cast<float>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (frame <= static_cast<float>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(frame);
}

// A pixel difference as a camera step; 64 bits, since any two ints can come.
float Difference(int a, int b) { return static_cast<float>(static_cast<long long>(a) - b); }

}  // namespace

CEngineClass::CEngineClass()
    : m_frameInterval(100),
      m_currentFrame(0),
      m_motionLoaded(0),
      m_modelLoaded(0),
      m_pEditedBlendFactor(nullptr),
      m_pFrameBar(nullptr),
      m_pWorkPane(nullptr),
      m_pMainWindow(nullptr),
      m_pActiveView(nullptr),
      m_pStatisticsPane(nullptr),
      m_lastFrameMilliseconds(0) {}

CEngineClass::~CEngineClass() = default;

bool CEngineClass::LoadFile(const std::string& path) {
    m_lastLoadError.clear();
    // A motion needs a model: a ".key" without one is refused.
    if (IsMotionFileName(path)) return m_modelLoaded ? LoadMotionByName(path) : Refuse("no model is loaded");
    if (IsModelFileName(path)) return LoadModelByName(path);
    return Refuse(res::kNotModelOrMotion);
}

bool CEngineClass::Refuse(const std::string& reason) {
    m_lastLoadError = reason;
    return false;
}

bool CEngineClass::LoadMotionByName(const std::string& path) {
    std::string reason;
    // Either way the pose changes: the new motion's, or the rest pose when
    // the old motion went with the refused file.
    RequestRedraw();
    if (!LoadMotionFile(&m_model, path, &reason)) {
        // No motion is loaded now: the next frame request reads the ticked
        // file again rather than stepping through nothing.
        m_motionLoaded = 0;
        return Refuse(reason);
    }
    m_motionLoaded = 1;
    const int keyCount = m_model.motion->keyCount;
    if (m_pFrameBar) m_pFrameBar->SetRange(0, keyCount - 1, true);
    PostWindowMessage(m_pMainWindow, WM_FRAME_POSITION, 1, keyCount);
    return true;
}

bool CEngineClass::LoadModelByName(const std::string& path) {
    if (m_pWorkPane) m_pWorkPane->SetPlaying(0);
    m_modelLoaded = 0;
    // The old model's objects die below; no row or menu may still reach them,
    // least of all when this load fails.
    ForgetModelRows();
    // The view shows the new model, or the background once a refused file
    // has taken the old one away.
    RequestRedraw();
    std::string reason;
    if (!LoadModelFile(&m_model, path, &reason)) return Refuse(reason);
    FillMaterialTree();
    FillNodeTree();
    FillMeshList();
    if (m_pWorkPane) m_pWorkPane->ClearKeyList();
    m_modelLoaded = 1;
    ResetCamera();
    return true;
}

void CEngineClass::ReleaseModel() {
    m_modelLoaded = 0;
    ForgetModelRows();
    m_model.Clear();
    DestroyGlobalLists();
}

void CEngineClass::ForgetModelRows() {
    m_pEditedBlendFactor = nullptr;
    // The node tree's selection goes with its rows, the ground with the model.
    m_overlays.ForgetModel();
    if (!m_pWorkPane) return;
    m_pWorkPane->ClearMaterialTree();
    m_pWorkPane->ClearNodeTree();
    m_pWorkPane->ResetMeshList();
}

void CEngineClass::SetFrame(float frame) {
    if (!m_modelLoaded) return;
    if (!m_motionLoaded && !(m_pWorkPane && m_pWorkPane->LoadCheckedMotion(0))) return;
    // A model load deletes the motion but leaves m_motionLoaded set.
    CMotion* motion = m_model.motion;
    if (!motion) return;
    const int keyCount = motion->keyCount;

    if (frame == NEXT_FRAME) {
        // ">=": a shorter motion may have come while the frame stood beyond
        // its last key.
        if (m_currentFrame >= static_cast<float>(keyCount - 1))
            m_currentFrame = 0;
        else
            m_currentFrame += 1.0f;
    } else {
        if (frame == static_cast<float>(keyCount)) return;
        m_currentFrame = frame;
    }

    const bool playing = m_pWorkPane && m_pWorkPane->IsPlaying();
    if ((frame >= 0 && frame <= static_cast<float>(keyCount)) || playing || frame == NEXT_FRAME) {
        motion->currentFrame = m_currentFrame;
        Render();
    }
    PostWindowMessage(m_pMainWindow, WM_FRAME_POSITION, static_cast<std::uintptr_t>(FrameNumber(motion->currentFrame)),
                      keyCount);
}

void CEngineClass::DrawView() {
    m_overlays.BeforeFrame();
    DrawFrame(&m_renderContext, &m_camera, &m_model);
    m_overlays.AfterFrame(m_model);
}

void CEngineClass::Render() {
    if (!m_modelLoaded) return;
    const auto start = std::chrono::steady_clock::now();
    DrawView();
    m_renderContext.EndFrame();
    m_lastFrameMilliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    PostWindowMessage(m_pStatisticsPane, WM_FRAME_DRAWN, 0, 0);
}

void CEngineClass::Paint() {
    if (m_modelLoaded) {
        Render();
        return;
    }
    if (!m_renderContext.rc) return;
    m_renderContext.Clear();
    m_renderContext.EndFrame();
    PostWindowMessage(m_pStatisticsPane, WM_FRAME_DRAWN, 0, 0);
}

bool CEngineClass::CreateContext(gl::HDC dc) {
    if (!m_renderContext.Create(dc)) return false;
    m_renderContext.InitState();
    return true;
}

void CEngineClass::DestroyContext() { m_renderContext.Destroy(); }

void CEngineClass::RebindContext() { m_renderContext.Rebind(); }

void CEngineClass::Resize(int width, int height) {
    m_renderContext.SetViewport(0, 0, width, height);
    m_renderContext.SetPerspective(width, height, 60.0f);
}

void CEngineClass::Rotate(int prevX, int newX, int prevY, int newY) {
    m_camera.angleX += Difference(prevY, newY);
    m_camera.angleY += Difference(prevX, newX);
}

void CEngineClass::Pan(int prevX, int newX, int prevY, int newY) {
    m_camera.x += Difference(prevX, newX);
    m_camera.y -= Difference(prevY, newY);
}

void CEngineClass::Zoom(short amount) {
    // Whole units only: a wheel notch of 120 moves 2, anything under 50 nothing.
    m_camera.z -= static_cast<float>(amount / 50);
}

void CEngineClass::ResetCamera() {
    m_camera.angleX = m_camera.angleY = m_camera.angleZ = 0;
    m_camera.x = m_camera.y = 0;
    m_camera.z = 5.0f;
}

bool CEngineClass::FitModel(int width, int height) {
    if (!m_modelLoaded) return false;
    // The world matrices hold the last frame drawn; pose the frame asked for.
    m_model.Animate();
    // The projection's own ratio (CRenderContext::SetPerspective).
    const float aspect = height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
    return FitModelToView(m_model, aspect, &m_camera);
}

bool CEngineClass::ReadFrame(int* width, int* height, std::vector<std::uint8_t>* rgba) {
    if (!m_modelLoaded || !m_renderContext.rc) return false;
    DrawView();
    const bool read = gl::ReadViewportPixels(width, height, rgba);
    m_renderContext.EndFrame();
    return read;
}

CDrawCounts CEngineClass::DrawnCounts() const { return m_modelLoaded ? CountDrawn(m_model) : CDrawCounts(); }

int CEngineClass::GetFrameCount() const { return m_model.motion ? m_model.motion->keyCount : 0; }

void CEngineClass::SetMeshColour(COLORREF colour, CMesh* mesh) {
    mesh->colour[0] = static_cast<float>((colour & 0xFF) / 255.0);
    mesh->colour[1] = static_cast<float>(((colour >> 8) & 0xFF) / 255.0);
    mesh->colour[2] = static_cast<float>(((colour >> 16) & 0xFF) / 255.0);
    Render();
}

void CEngineClass::SetMeshVisible(CMesh* mesh, int visible) { mesh->visible = visible != 0; }

void CEngineClass::ReplaceTexture(std::string name, CTexture* texture, const std::string& folder) {
    if (!texture) return;
    if (!folder.empty()) SetTextureFolder(folder);
    texture->Clear();
    texture->SetName(name.c_str());
    texture->LoadTga();
}

CTexture* CEngineClass::GiveTexture(CMaterial* material, const std::string& name, const std::string& folder) {
    if (!material || material->texture || name.empty() || !g_textureList) return nullptr;
    // Shared by name, as the loader shares textures between materials.
    CTexture* texture = Textures().FindByName(name.c_str());
    if (!texture) {
        if (!folder.empty()) SetTextureFolder(folder);
        texture = new (std::nothrow) CTexture;
        if (!texture) return nullptr;
        if (!texture->SetName(name.c_str()) || !texture->LoadTga()) {
            delete texture;
            return nullptr;
        }
        g_textureList->AddTail(texture);
    }
    material->texture = texture;
    return texture;
}

CMaterial* CEngineClass::MaterialOfField(const void* field) {
    if (!field) return nullptr;
    // As integers: the order of pointers into different objects is unspecified.
    const auto address = reinterpret_cast<std::uintptr_t>(field);
    for (CMaterial* material : Materials()) {
        const auto first = reinterpret_cast<std::uintptr_t>(material);
        if (address >= first && address - first < sizeof(CMaterial)) return material;
    }
    return nullptr;
}

void CEngineClass::RequestRedraw() { PostWindowMessage(m_pActiveView, WM_REQUEST_REDRAW, 0, 0); }
