#include "ModelReplacement.h"

#include <utility>

#include "GlobalLists.h"
#include "ModelFiles.h"

namespace {

// Puts materials and textures in the global lists' place for as long as it
// lives, and the lists it found there back when it goes, keeping what the
// lists became meanwhile in materials and textures.
class CListsInPlace {
public:
    CListsInPlace(CObjectList*& materials, CObjectList*& textures)
        : m_materials(materials), m_textures(textures), m_keptMaterials(g_materialList), m_keptTextures(g_textureList) {
        g_materialList = materials;
        g_textureList = textures;
    }
    ~CListsInPlace() {
        m_materials = std::exchange(g_materialList, m_keptMaterials);
        m_textures = std::exchange(g_textureList, m_keptTextures);
    }
    CListsInPlace(const CListsInPlace&) = delete;
    CListsInPlace& operator=(const CListsInPlace&) = delete;

private:
    CObjectList*& m_materials;
    CObjectList*& m_textures;
    CObjectList* m_keptMaterials;
    CObjectList* m_keptTextures;
};

}  // namespace

CModelReplacement::~CModelReplacement() {
    m_model.Clear();
    DestroyLists();
}

void CModelReplacement::DestroyLists() {
    CListsInPlace lists(m_materials, m_textures);
    DestroyGlobalLists();
}

bool CModelReplacement::Read(const std::string& path, std::string* reason) {
    CListsInPlace lists(m_materials, m_textures);
    m_read = ReadModelFile(&m_model, path, reason);
    return m_read;
}

void CModelReplacement::ReplaceInto(CModel* model) {
    if (!m_read) return;
    m_read = false;
    // The old model goes before the lists its meshes point into.
    model->Swap(m_model);
    m_model.Clear();
    std::swap(m_materials, g_materialList);
    std::swap(m_textures, g_textureList);
    DestroyLists();
}
