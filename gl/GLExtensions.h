// Which of a fixed list of GL extensions the current context offers, their
// entry points, two implementation limits, and vertical synchronisation.
#pragma once

#include "GLDeviceContext.h"

namespace gl {

// Presence flags and limits. They start at 0 and are only ever set, never
// cleared: a second context adds to what the first one found.
struct GLExtensionFlags {
    int multitexture = 0;             // GL_ARB_multitexture
    int textureCompression = 0;       // GL_ARB_texture_compression
    int textureCubeMap = 0;           // GL_ARB_texture_cube_map
    int textureEnvAdd = 0;            // GL_ARB_texture_env_add
    int compiledVertexArray = 0;      // GL_EXT_compiled_vertex_array
    int packedPixels = 0;             // GL_EXT_packed_pixels
    int palettedTexture = 0;          // GL_EXT_paletted_texture
    int pointParameters = 0;          // GL_EXT_point_parameters
    int textureCompressionS3tc = 0;   // GL_EXT_texture_compression_s3tc
    int textureEnvCombine = 0;        // GL_EXT_texture_env_combine
    int vertexArray = 0;              // GL_EXT_vertex_array
    int vertexWeighting = 0;          // GL_EXT_vertex_weighting
    int s3tc = 0;                     // GL_S3_s3tc
    int swapControl = 0;              // GLX_EXT_swap_control or GLX_MESA_swap_control
    int gammaControl3dfx = 0;         // WGL_3DFX_gamma_control
    int maxTextureUnits = 0;          // GL_MAX_TEXTURE_UNITS_ARB, read with multitexture
    int maxTextureSize = 0;           // GL_MAX_TEXTURE_SIZE, always read
};

const GLExtensionFlags& GetGLExtensions();

// One row of the list: its name, where it is looked for, and the flag it
// sets. The two swap-control rows share one flag (the first found sets the
// interval), so a row's own presence is its name in the string searched.
struct GLExtensionRow {
    const char* label;  // the name shown and searched
    int GLExtensionFlags::*flag;
    bool windowSystem;  // searched in the GLX extension string, not the GL one
};
// The rows in detection order, and their number.
const GLExtensionRow* GetGLExtensionRows(int* count);

// Reads the current context's GL extension string and detects from it and
// windowSystemExtensions (dc's GLX extension string, which the driver
// queries; null or "" offscreen); needs a current context.
void DetectGLExtensions(HDC dc, const char* windowSystemExtensions);

// Whether row's name is in the string it is searched in, by the rule the
// detection uses.
bool GLExtensionRowListed(const GLExtensionRow& row, const char* glExtensions, const char* windowSystemExtensions);

// The detection itself, on given extension strings: each name is searched as
// a plain substring (a longer name containing it matches too); a found row
// fetches its entry points through the table's glXGetProcAddressARB, runs its
// extra step and sets its flag. The GLX swap-control names are searched in
// windowSystemExtensions, every other name in glExtensions.
void DetectGLExtensionsIn(const char* glExtensions, const char* windowSystemExtensions, HDC dc);

// For tests: clears the flags and limits.
void ResetGLExtensionsForTesting();

}  // namespace gl
