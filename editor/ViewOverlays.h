// What the view can show besides the engine's picture of the model, each
// switched from the View menu and off at start: the skeleton (every node a
// point at its place in the current pose, a line to its parent, drawn over
// the model; the node picked in the Node tab larger and in its own colour),
// the meshes as wireframe (the engine draws them as ever, polygons as
// lines), and a ground grid with short axes at the origin. The bridge calls
// BeforeFrame and AfterFrame round the engine's frame, through the same GL
// table; with every switch off they make no GL call, and the engine's
// picture of the model is the same as without them.
#pragma once

class CModel;

class CViewOverlays {
public:
    // The overlays' colours (red, green, blue), drawn exactly: no texture,
    // lighting or blending touches them.
    static constexpr unsigned char kBoneColour[3] = {255, 214, 0};
    static constexpr unsigned char kSelectedColour[3] = {255, 0, 255};
    static constexpr unsigned char kGridColour[3] = {128, 128, 128};
    // Node points, in pixels: every node, and the selected one.
    static constexpr float kNodePointSize = 5;
    static constexpr float kSelectedPointSize = 9;

    // Where the ground grid lies: on the plane y = height, the lowest point
    // of the model's rest pose, from -half to half in x and z, a line every
    // step; the axes are axisLength long.
    struct Grid {
        float height;
        float half;
        float step;
        float axisLength;
    };
    // The grid for model, sized to its rest pose: the step a round number
    // (1, 2 or 5 times a power of ten) near a sixth of the model's size (its
    // height or its width, whichever is larger), the grid reaching past the
    // model on every side. False for a model without vertices.
    static bool GridFor(const CModel& model, Grid* grid);

    // Before the frame is drawn: with the wireframe on, polygons are drawn
    // as lines until AfterFrame.
    void BeforeFrame() const;
    // After the engine's Draw, before the frame is presented: polygons
    // filled again, then the grid and axes (hidden where the model stands
    // in front of them), then the skeleton of model's current pose over
    // everything. What it changes of the GL state (depth test, texturing,
    // blending, alpha test, point size, line width) it leaves as the render
    // context's InitState sets it.
    void AfterFrame(const CModel& model);
    // The model goes, or another takes its place: the picked node and the
    // ground worked out for it go with it.
    void ForgetModel();

    bool skeleton = false;
    bool wireframe = false;
    bool grid = false;
    int selectedNode = -1;  // the node drawn larger; -1, or an index the model lacks: none

private:
    // The grid of the model drawn, worked out at its first frame with the
    // grid on and kept while it is loaded: its rest pose never changes, and
    // a pass over every vertex has no place in every frame.
    bool m_groundKnown = false;
    bool m_hasGround = false;
    Grid m_ground{};
};
