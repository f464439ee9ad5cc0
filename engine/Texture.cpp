/*
 * A texture object gets its GL texture in SetName, which also leaves it bound. LoadTga then looks
 * for "<name>.tga" in the one folder shared by all textures and uploads the image into whatever
 * texture is bound at that moment, so it belongs straight after SetName. Bind selects the texture
 * for drawing, and Clear deletes the GL object before the name is released.
 */
#include "Texture.h"

#include <utility>

#include "FileLookup.h"
#include "FileReader.h"
#include "TgaImage.h"
#include "Warnings.h"
#include "gl/GLTable.h"
#include "platform/MessageBox.h"

using namespace gl;

namespace {

std::string& TextureFolder() {
    // A function-local static, built on first use and shared by every texture.
    static std::string folder;
    return folder;
}

}  // namespace

void SetTextureFolder(const std::string& folder) { TextureFolder() = folder; }

CTexture::CTexture() : glName(0), width(0), height(0), depth(0) {}

CTexture::~CTexture() { CTexture::Clear(); }

bool CTexture::SetName(const char* text) {
    if (!CNamedObject::SetName(text)) return false;
    glGenTextures(1, &glName);
    glBindTexture(GL_TEXTURE_2D, glName);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLfloat>(GL_REPEAT));
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLfloat>(GL_REPEAT));
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLfloat>(GL_LINEAR));
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLfloat>(GL_LINEAR));
    return true;
}

void CTexture::Clear() {
    // glName 0 means there is no GL object, so a second Clear, such as the destructor's, deletes
    // nothing.
    if (glName != 0) {
        glDeleteTextures(1, &glName);
        glName = 0;
    }
    CNamedObject::Clear();
}

bool CTexture::LoadTga() {
    const std::string imageName = std::string(name ? name : "") + ".tga";
    const std::string path = FindFile(TextureFolder(), imageName);
    CFileReader file;
    // FindFile gives an empty path when no file was found; that case and an open failure both show
    // the not-found box.
    if (path.empty() || !file.Open(path.c_str())) {
        const std::string text = imageName + " File Not Found!!!";
        platform::ShowMessageBox(text.c_str(), "CTexture", platform::MB_OK);
        return false;
    }
    TgaImage image;
    if (!ReadTgaImage(&file, &image)) {
        ReportEngineWarning(imageName + ": " + file.Reason());
        return false;
    }

    static const GLenum kFormats[] = {GL_ALPHA, GL_RGB, GL_RGBA};  // 8, 24 and 32 bits
    // 8-bit images upload as GL_ALPHA and 24-bit as GL_RGB; any other depth uses GL_RGBA.
    const GLenum format = kFormats[image.depth == 8 ? 0 : image.depth == 24 ? 1 : 2];
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), image.width, image.height, 0, format,
                 GL_UNSIGNED_BYTE, image.pixels.data());
    // The size and depth are recorded only after a successful read and upload.
    width = image.width;
    height = image.height;
    depth = image.depth;
    return true;
}

void CTexture::Bind() {
    glBindTexture(GL_TEXTURE_2D, glName);
    glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, static_cast<GLfloat>(GL_MODULATE));
}
