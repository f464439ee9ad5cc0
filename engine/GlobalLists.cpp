/*
 * Holds the material and texture lists as globals, created and destroyed together.
 */
#include "GlobalLists.h"

#include <new>

#include "ObjectList.h"

CObjectList* g_materialList = nullptr;
CObjectList* g_textureList = nullptr;

CObjectListView<CMaterial> Materials() { return CObjectListView<CMaterial>(g_materialList); }
CObjectListView<CTexture> Textures() { return CObjectListView<CTexture>(g_textureList); }

bool CreateGlobalLists() {
    g_materialList = new (std::nothrow) CObjectList;
    if (!g_materialList) return false;
    g_textureList = new (std::nothrow) CObjectList;
    return g_textureList != nullptr;
}

void DestroyGlobalLists() {
    // Textures go before materials, and each list is emptied before it is deleted; each pointer is
    // reset to null, so a second call destroys nothing.
    CObjectList** lists[2] = {&g_textureList, &g_materialList};
    for (CObjectList** list : lists) {
        if (!*list) continue;
        (*list)->RemoveAll();
        delete *list;
        *list = nullptr;
    }
}
