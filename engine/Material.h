// How a group of strips is drawn: its texture and the blend and alpha-test
// switches. The colours and shininess are kept and edited, but the picture's
// colour comes from the mesh's lighting.
#pragma once

#include "NamedObject.h"

class CFileReader;
class CTexture;

class CMaterial : public CNamedObject {
public:
    CMaterial();

    // Reads one material record and finds or creates its texture. Returns
    // false when the texture could not be made (the material is still good,
    // without a texture); a damaged file shows in file->Failed().
    bool Read(CFileReader* file);
    // Sets GL's blending, texturing and alpha test as the material says.
    void Apply();

    float ambient[4];   // red, green, blue, alpha
    float diffuse[4];
    float specular[4];
    float shininess;
    CTexture* texture;  // an element of g_textureList, not owned; null for none
    unsigned char blend;
    unsigned int blendDst;  // GL blend factors; 0 at construction
    unsigned int blendSrc;
    unsigned char alphaTest;
    unsigned char chrome;   // texture coordinates from chrome mapping
};
