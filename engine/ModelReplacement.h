// A model read beside the loaded one, with global lists of its own, to take
// the loaded model's place only once its file has been accepted: a reload or
// a model read in passing that fails leaves the loaded model, its materials
// and its textures exactly as they were.
#pragma once

#include <string>

#include "Model.h"

class CObjectList;

class CModelReplacement {
public:
    CModelReplacement() = default;
    // Destroys what Read made and ReplaceInto did not take: the textures
    // first, so a GL context must be current, as for DestroyGlobalLists.
    ~CModelReplacement();

    // Reads path (a file; its textures from its folder) into a model and
    // material and texture lists of its own. The global lists are the read
    // ones only while the file is read, and the loaded ones again when Read
    // returns: message boxes shown during the read may run a nested event
    // loop, in which nothing may reach the loaded model's materials through
    // the lists. False with a one-line reason when the file is refused.
    // Call once.
    bool Read(const std::string& path, std::string* reason);

    // After a successful Read: model takes the read model's place and the
    // global lists become the read lists; the old model and the old lists
    // (materials, textures and their GL objects) are destroyed. Nothing
    // may still point into them. Does nothing after a failed Read.
    void ReplaceInto(CModel* model);

    CModelReplacement(const CModelReplacement&) = delete;
    CModelReplacement& operator=(const CModelReplacement&) = delete;

private:
    // Destroys m_materials and m_textures through the global list pointers.
    void DestroyLists();

    CModel m_model;
    CObjectList* m_materials = nullptr;
    CObjectList* m_textures = nullptr;
    bool m_read = false;
};
