// The two global lists: every material of the loaded model file, in file
// order, and every texture those materials use, shared by name. The lists own
// their elements; meshes and materials only point into them.
#pragma once

#include "ObjectList.h"

class CMaterial;
class CTexture;

extern CObjectList* g_materialList;
extern CObjectList* g_textureList;

// The lists seen as what they hold (empty while they do not exist):
// `for (CMaterial* material : Materials())`, `Textures().At(2)`.
CObjectListView<CMaterial> Materials();
CObjectListView<CTexture> Textures();

// Creates both lists; false when either cannot be made.
bool CreateGlobalLists();

// Destroys the textures, then the materials, and both lists. Deleting a
// texture deletes its GL texture object, so a context must be current.
void DestroyGlobalLists();

// Destroys the global lists when it goes out of scope, however a load or a
// command ends. Declare it after the GL context (so the lists go first, while
// the context is current) and before the model that points into them.
class CGlobalListsScope {
public:
    CGlobalListsScope() = default;
    ~CGlobalListsScope() { DestroyGlobalLists(); }
    CGlobalListsScope(const CGlobalListsScope&) = delete;
    CGlobalListsScope& operator=(const CGlobalListsScope&) = delete;
};
