// A material record: string name (a name of length 0 ends the record); ambient,
// diffuse and specular colours (four floats each) and shininess (a float);
// string textureName (empty for none).
#include "Material.h"

#include <new>

#include "FileReader.h"
#include "GlobalLists.h"
#include "ObjectList.h"
#include "Texture.h"
#include "gl/GLTable.h"

using namespace gl;

CMaterial::CMaterial()
    : ambient{0, 0, 0, 0},
      diffuse{0, 0, 0, 0},
      specular{0, 0, 0, 0},
      shininess(0),
      texture(nullptr),
      blend(0),
      blendDst(0),
      blendSrc(0),
      alphaTest(0),
      chrome(0) {}

bool CMaterial::Read(CFileReader* file) {
    char text[256];
    std::size_t length = 0;
    if (!file->ReadString(text, "a material name", &length)) return false;
    // The length decides: a name whose first byte is zero is still a name.
    if (length == 0) return true;
    if (!SetName(text, length)) return false;

    struct {
        float ambient[4], diffuse[4], specular[4];
        float shininess;
    } colours;
    static_assert(sizeof colours == 52, "a material's colours and shininess are 52 bytes in the file");
    if (!file->Read(&colours, sizeof colours, "a material's colours")) return false;
    for (int i = 0; i < 4; ++i) {
        ambient[i] = colours.ambient[i];
        diffuse[i] = colours.diffuse[i];
        specular[i] = colours.specular[i];
    }
    shininess = colours.shininess;

    char textureName[256];
    std::size_t textureLength = 0;
    if (!file->ReadString(textureName, "a material's texture name", &textureLength)) return false;
    if (textureLength == 0) return true;

    // Materials share a texture by its name.
    texture = static_cast<CTexture*>(g_textureList->FindByName(textureName, textureLength));
    if (texture) return true;
    auto* created = new (std::nothrow) CTexture;
    if (!created) return false;
    if (!created->SetName(textureName, textureLength) || !created->LoadTga()) {
        delete created;
        return false;
    }
    g_textureList->AddTail(created);
    texture = created;
    return true;
}

void CMaterial::Apply() {
    if (blend) {
        glEnable(GL_BLEND);
        glBlendFunc(blendSrc, blendDst);
    } else {
        glDisable(GL_BLEND);
    }
    if (texture) {
        glEnable(GL_TEXTURE_2D);
        texture->Bind();
    } else {
        glDisable(GL_TEXTURE_2D);
    }
    if (alphaTest)
        glEnable(GL_ALPHA_TEST);
    else
        glDisable(GL_ALPHA_TEST);
}
