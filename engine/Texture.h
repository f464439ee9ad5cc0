// A named GL texture object whose image comes from an uncompressed Targa
// file, "<name>.tga".
#pragma once

#include <string>

#include "NamedObject.h"

// The folder relative texture names are looked up in; empty (the default)
// means the current directory. The command line sets the model's folder.
void SetTextureFolder(const std::string& folder);

class CTexture : public CNamedObject {
public:
    CTexture();
    ~CTexture() override;  // Clear

    // Stores the name, then creates the GL texture object, configures its
    // wrapping and filtering, and leaves it bound.
    using CNamedObject::SetName;
    bool SetName(const char* text) override;
    // Deletes the GL texture object, then releases the name.
    void Clear() override;
    // Reads "<name>.tga" and uploads it into the bound texture. A missing
    // file shows "<name>.tga File Not Found!!!"; an image outside the
    // accepted kinds is refused with an engine warning. False on both.
    bool LoadTga();
    // Binds the texture, modulated by the lit vertex colours.
    void Bind();

    unsigned int glName;  // the GL texture object; 0 when there is none
    int width;            // of the image last loaded; 0 before
    int height;
    int depth;            // bits per pixel
};
