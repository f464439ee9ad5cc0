// How much a frame of the model sends to GL: the meshes Draw draws, their
// triangles and their vertices, counted from the model as Draw walks it. The
// window's statistics pane shows them.
#pragma once

class CMesh;
class CModel;

struct CDrawCounts {
    int meshes = 0;           // visible meshes
    long long triangles = 0;  // of their strips and fans: |count| - 2 each, none below 3 corners
    long long vertices = 0;   // the visible meshes' vertices, each skinned once a frame
};

// The triangles of mesh's strips and fans, |count| - 2 each and none below
// 3 corners, whether the mesh is visible or not: what --info reports and
// what Draw sends for a visible mesh.
long long TriangleCount(const CMesh& mesh);

// The counts of the meshes whose visible switch is set; zeros for a model
// without meshes.
CDrawCounts CountDrawn(const CModel& model);
