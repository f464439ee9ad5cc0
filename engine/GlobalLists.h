// The two global lists: every material of the loaded model file, in file
// order, and every texture those materials use, shared by name. The lists own
// their elements; meshes and materials only point into them.
#pragma once

class CObjectList;

extern CObjectList* g_materialList;
extern CObjectList* g_textureList;

// Creates both lists; false when either cannot be made.
bool CreateGlobalLists();

// Destroys the textures, then the materials, and both lists. Deleting a
// texture deletes its GL texture object, so a context must be current.
void DestroyGlobalLists();
