// The bridge between the window and the engine: the one object, theEngine,
// through which every window part reaches the model, the camera and the GL
// context. It loads files by their extension, moves through a motion's
// frames, draws, moves the camera and fills the work pane's lists; it reaches
// the window only through CWorkPaneLink, CFrameBarLink and posted messages.
// Everything runs on the user-interface thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ColourRef.h"
#include "ViewOverlays.h"
#include "engine/Camera.h"
#include "engine/DrawCounts.h"
#include "engine/Model.h"
#include "gl/RenderContext.h"

class CFrameBarLink;
class CMaterial;
class CMesh;
class CTexture;
class CWorkPaneLink;
class QObject;

// The frame value that makes SetFrame advance by one frame.
constexpr float NEXT_FRAME = -2.0f;
// The view's playback timer.
constexpr int PLAY_TIMER_ID = 1;

class CEngineClass {
public:
    CEngineClass();
    virtual ~CEngineClass();

    // Loads path by its extension, the text from the path's last ".":
    // exactly ".key" or ".KEY" while a model is loaded replaces the motion,
    // sets the frame bar's range to 0 ... keyCount - 1 and posts
    // WM_FRAME_POSITION (1, keyCount); exactly ".mby" or ".MBY" replaces the
    // model (the work pane's rows are emptied and the playing flag cleared
    // first), refills the pane, empties its key list and resets the camera.
    // Both ask the view to redraw. Anything else, or a motion while no model
    // is loaded, is refused with nothing changed. False with LastLoadError();
    // after a refused model no model is loaded, after a refused motion the
    // model has none and m_motionLoaded is 0. Message
    // boxes during the load may run a nested event loop: while a model loads,
    // m_modelLoaded is 0 and SetFrame and Render do nothing.
    bool LoadFile(const std::string& path);
    // Reads the model at path (a .mby file, whatever its extension) into
    // objects of its own and, only once it is accepted, puts it in the loaded
    // model's place: the work pane's material tree, node tree and mesh list
    // are filled anew (boxes unticked, swatches white). The camera, the key
    // list, the playing flag and m_motionLoaded stay; the new model has no
    // motion. A refused file changes nothing: the loaded model, its rows and
    // its picture stay, and LastLoadError() says why. While the file is
    // read m_modelLoaded is 0, as in LoadFile. (EngineClassReplace.cpp)
    bool ReplaceModel(const std::string& path);
    // Why the last LoadFile or ReplaceModel failed, without the file's name: the reader's
    // reason, "is not a .mby model or .key motion" or "no model is loaded".
    const std::string& LastLoadError() const { return m_lastLoadError; }

    // Sets the current frame, or advances it by one with wrap-around for
    // NEXT_FRAME, poses and draws the model, and posts WM_FRAME_POSITION
    // (the motion's frame, keyCount). Without a model, or while the model
    // has no motion, it does nothing; when m_motionLoaded is 0 it first asks
    // the work pane for LoadCheckedMotion(0). A frame equal to keyCount is
    // ignored altogether; a frame outside [0, keyCount] other than
    // NEXT_FRAME is stored but poses only while playing.
    void SetFrame(float frame);
    // Draws one frame when a model is loaded: engine/Frame.h's DrawFrame
    // between the overlays' BeforeFrame and AfterFrame, then presents it.
    // Keeps how long that took and posts WM_FRAME_DRAWN to
    // m_pStatisticsPane.
    void Render();
    // What an expose of the view draws: the frame while a model is loaded,
    // else the cleared background, so the view never keeps the pixels of a
    // dialog or a window that lay over it (and WM_FRAME_DRAWN goes out, so
    // the statistics follow the model away). Nothing without a GL context.
    void Paint();

    // Forgets the model: no row still points at it, its motion, materials
    // and textures are destroyed and nothing draws until the next model
    // load. The textures need the GL context, so the window calls this
    // before its view deletes the context.
    void ReleaseModel();

    // Creates the GL context on dc and sets the program's GL defaults; false
    // when the context cannot be made (then nothing draws).
    bool CreateContext(gl::HDC dc);
    void DestroyContext();
    // Binds the context to its window anew, so that a size the window took
    // since the context was made current is drawn at (CRenderContext::Rebind).
    void RebindContext();
    // Viewport and a 60-degree perspective for a view of width x height
    // pixels.
    void Resize(int width, int height);

    // Camera moves, a degree or a world unit per pixel; none redraws.
    void Rotate(int prevX, int newX, int prevY, int newY);
    void Pan(int prevX, int newX, int prevY, int newY);
    // Moves the camera amount / 50 units closer (integer quotient).
    void Zoom(short amount);
    // Unrotated, 5 units from the origin.
    void ResetCamera();
    // Moves the camera, keeping its angles, so that the visible meshes of
    // the current pose (every mesh while none is visible) fill 80 % of the
    // height of a view of width x height pixels, centred (engine/Framing.h).
    // No redraw; the caller redraws. False, with the camera unchanged,
    // without a model or when its meshes have no vertices.
    bool FitModel(int width, int height);
    // Draws a frame and reads it back before presenting it: the view's own
    // pixels, *width x *height (the viewport), 4 bytes a pixel, rows from
    // the bottom up (gl/FrameReadback.h). The frame is presented as any
    // other. False without a model or a GL context, or when nothing can be
    // read.
    bool ReadFrame(int* width, int* height, std::vector<std::uint8_t>* rgba);

    // What the last frame drew: the visible meshes of the loaded model and
    // their triangles and vertices, counted now (zeros without a model).
    CDrawCounts DrawnCounts() const;
    // How long the last frame Render drew took, presenting included, in
    // milliseconds; 0 before the first.
    double LastFrameMilliseconds() const { return m_lastFrameMilliseconds; }

    // The current motion's key count; 0 without a motion.
    int GetFrameCount() const;
    // Sets mesh's red, green and blue from colour (alpha kept), then draws.
    void SetMeshColour(COLORREF colour, CMesh* mesh);
    void SetMeshVisible(CMesh* mesh, int visible);

    // A swatch of a material colour's red, green and blue in the image list
    // kind (SwatchList) of the work pane: appended when index is -1 (returns
    // its index), else replacing image index (returns 0). Returns -1 without
    // a work pane.
    int MakeColourImage(const float* colour, int kind, int index);
    // The swatch colour of a material colour: each component times 255,
    // truncated toward zero, keeping its low 8 bits.
    static COLORREF SwatchColour(const float* colour);

    // Refill the work pane's lists from the loaded model (LoadFile calls
    // them in this order after a model load).
    void FillMaterialTree();
    void FillNodeTree();
    void FillMeshList();

    // The GL name of a blend factor; "에러!" for one not in the table.
    static const char* BlendFactorName(unsigned factor);
    // A shininess row's text: "Shininess (%f)", six decimals.
    static std::string ShininessText(float shininess);
    // Gives texture a new image: clears it, names it name and reads
    // "<name>.tga", looked up in folder when folder is not empty (else where
    // the model's textures are). Results are not examined; a missing image
    // shows the loader's box. Does nothing for a null texture.
    void ReplaceTexture(std::string name, CTexture* texture, const std::string& folder = std::string());
    // Gives material, which has no texture, the texture named name, shared
    // with the materials that use one of that name already, else a new one
    // read from "<name>.tga" (in folder when it is not empty) and appended
    // to g_textureList, as the loader makes them. Returns the texture; null,
    // changing nothing, for a null material, one that has a texture already,
    // an empty name, or an image that cannot be read (the loader's box tells
    // the user).
    CTexture* GiveTexture(CMaterial* material, const std::string& name, const std::string& folder = std::string());
    // The material of g_materialList one of whose fields is at field (the
    // item data of a material row); null when none is.
    static CMaterial* MaterialOfField(const void* field);

    // Posts WM_REQUEST_REDRAW to m_pActiveView.
    void RequestRedraw();

    std::vector<std::string> m_textureFolders;  // settings "TGA%d", in order
    int m_frameInterval;                        // playback timer period, ms
    float m_currentFrame;                       // the frame last requested or reached
    int m_motionLoaded;  // 1 from a motion load until the user ticks a key row
    int m_modelLoaded;   // 1 while a model is loaded
    unsigned* m_pEditedBlendFactor;  // the factor a blend menu edits; null after a model load starts
    CFrameBarLink* m_pFrameBar;      // set by the key toolbar
    std::string m_modelFolder;        // settings "MBY": File > Open starts here (UTF-8)
    std::string m_textureFileFolder;  // where the texture dialog starts; nothing fills it
    std::string m_motionFolder;       // settings "KEY": the key list's file dialog starts here
    CCamera m_camera;
    CRenderContext m_renderContext;
    CModel m_model;                  // the model and its current motion
    CViewOverlays m_overlays;        // skeleton, wireframe, ground grid: drawn with every frame
    CWorkPaneLink* m_pWorkPane;      // set by the main frame
    QObject* m_pMainWindow;          // receives WM_FRAME_POSITION; null: nobody
    QObject* m_pActiveView;          // receives WM_REQUEST_REDRAW; null: nobody
    QObject* m_pStatisticsPane;      // receives WM_FRAME_DRAWN; null: nobody

    CEngineClass(const CEngineClass&) = delete;
    CEngineClass& operator=(const CEngineClass&) = delete;

private:
    // The frame with its overlays, not yet presented.
    void DrawView();
    bool LoadMotionByName(const std::string& path);
    bool LoadModelByName(const std::string& path);
    // Empties the pane's rows that point into the model and its lists.
    void ForgetModelRows();
    bool Refuse(const std::string& reason);

    std::string m_lastLoadError;
    double m_lastFrameMilliseconds;
};

extern CEngineClass theEngine;
