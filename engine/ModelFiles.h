// Opening a model or a motion file into a model: the one path the window and
// the command line both take, so they accept and refuse the same files.
#pragma once

#include <string>

class CModel;

// The folder of path ("" for a bare file name, "/" for a file at the root).
std::string FolderOf(const std::string& path);

// Clears model, recreates the global lists and loads path, looking for
// textures in path's folder. path may be "-" for standard input or name a
// pipe; such a model has no folder, and its textures are looked up in the
// current directory. A GL driver must be loaded (and a context be
// current for a real one). False with a one-line reason; the model is then
// empty and the lists hold only what was read before the refusal.
bool LoadModelFile(CModel* model, const std::string& path, std::string* reason);

// LoadModelFile's reading alone: creates the global lists (which must be
// destroyed or never made) and loads path into model, which must be empty.
// Failures as LoadModelFile's.
bool ReadModelFile(CModel* model, const std::string& path, std::string* reason);

// Replaces model's motion with the one at path (a file, "-" or a pipe): the
// old motion is gone even when the new one is refused. False with a reason.
bool LoadMotionFile(CModel* model, const std::string& path, std::string* reason);

// Shows every mesh, as if every box of the window's mesh list were ticked
// (the loader leaves them hidden).
void ShowAllMeshes(CModel* model);
