/*
 * Detects which extensions from a fixed list the current context offers, fetches their entry
 * points and records presence flags and two limits in one file-level flags object.
 * DetectGLExtensions reads the context's GL extension string and passes it, with the GLX string,
 * to DetectGLExtensionsIn. That function walks kRows in order; for each listed row it runs the
 * row's fetch step and then sets its flag. Flags are only ever set, except by
 * ResetGLExtensionsForTesting. GetGLExtensionRows gives callers the row descriptions without the
 * fetch steps.
 */
#include "GLExtensions.h"

#include <cstring>

#include "GLTable.h"

namespace gl {

namespace {

// Shared by every detection and read through GetGLExtensions; a later detection only adds to it.
GLExtensionFlags g_flags;

// Under glvnd glXGetProcAddressARB answers non-null even for names no driver
// has, so an entry is only fetched once its extension is listed.
template <typename Proc>
void FetchExtension(const char* name, Proc& entry) {
    // Under the null driver glXGetProcAddressARB answers null, so every extension entry it fetches
    // ends up null.
    entry = glXGetProcAddressARB
                ? reinterpret_cast<Proc>(glXGetProcAddressARB(reinterpret_cast<const GLubyte*>(name)))
                : nullptr;
}
// Stringizing the macro argument makes the looked-up name and the table pointer that is set the
// same token, so they cannot drift apart.
#define FETCH(name) FetchExtension(#name, name)

// Every fetch step takes an HDC, even when unused, so that all of them fit Row::found.
void FetchMultitexture(HDC) {
    FETCH(glActiveTextureARB);
    FETCH(glClientActiveTextureARB);
    FETCH(glMultiTexCoord2fARB);
    FETCH(glMultiTexCoord2fvARB);
    // maxTextureUnits is read only when multitexture is listed; otherwise it keeps its earlier
    // value, 0 at start.
    glGetIntegerv(GL_MAX_TEXTURE_UNITS_ARB, &g_flags.maxTextureUnits);
}

void FetchTextureCompression(HDC) {
    FETCH(glCompressedTexImage2DARB);
    FETCH(glCompressedTexSubImage2DARB);
    FETCH(glGetCompressedTexImageARB);
}

void FetchCompiledVertexArray(HDC) {
    FETCH(glLockArraysEXT);
    FETCH(glUnlockArraysEXT);
}

void FetchPalettedTexture(HDC) { FETCH(glColorTableEXT); }

void FetchPointParameters(HDC) {
    FETCH(glPointParameterfEXT);
    FETCH(glPointParameterfvEXT);
}

void FetchVertexArray(HDC) {
    FETCH(glColorPointerEXT);
    FETCH(glNormalPointerEXT);
    FETCH(glTexCoordPointerEXT);
    FETCH(glVertexPointerEXT);
    FETCH(glArrayElementEXT);
    FETCH(glDrawArraysEXT);
}

void FetchVertexWeighting(HDC) {
    FETCH(glVertexWeightfEXT);
    FETCH(glVertexWeightfvEXT);
    FETCH(glVertexWeightPointerEXT);
}

// Buffer swaps wait for one vertical retrace. A driver that lists the
// extension but lacks its entry point keeps its default interval.
void SwapOnRetraceEXT(HDC dc) {
    FETCH(glXSwapIntervalEXT);
    FETCH(glXQueryDrawable);
    // Setting the interval needs a display and drawable, so with a null dc (offscreen) nothing is
    // set, though the flag is still set afterwards.
    if (glXSwapIntervalEXT && dc) glXSwapIntervalEXT(dc->display, dc->drawable, 1);
}

void SwapOnRetraceMESA(HDC) {
    FETCH(glXSwapIntervalMESA);
    FETCH(glXGetSwapIntervalMESA);
    if (glXSwapIntervalMESA) glXSwapIntervalMESA(1);
}

#undef FETCH

// found is null for extensions that add no entry points; such rows only set their flag.
struct Row {
    GLExtensionRow shown;
    void (*found)(HDC dc);
};

// The swap-control row is the one window-system extension that matters: the
// GLX names stand for it; the EXT name is tried before the MESA one.
const Row kRows[] = {
    {{"GL_ARB_multitexture", &GLExtensionFlags::multitexture, false}, FetchMultitexture},
    {{"GL_ARB_texture_compression", &GLExtensionFlags::textureCompression, false}, FetchTextureCompression},
    {{"GL_ARB_texture_cube_map", &GLExtensionFlags::textureCubeMap, false}, nullptr},
    {{"GL_ARB_texture_env_add", &GLExtensionFlags::textureEnvAdd, false}, nullptr},
    {{"GL_EXT_compiled_vertex_array", &GLExtensionFlags::compiledVertexArray, false}, FetchCompiledVertexArray},
    {{"GL_EXT_packed_pixels", &GLExtensionFlags::packedPixels, false}, nullptr},
    {{"GL_EXT_paletted_texture", &GLExtensionFlags::palettedTexture, false}, FetchPalettedTexture},
    {{"GL_EXT_point_parameters", &GLExtensionFlags::pointParameters, false}, FetchPointParameters},
    {{"GL_EXT_texture_compression_s3tc", &GLExtensionFlags::textureCompressionS3tc, false}, nullptr},
    {{"GL_EXT_texture_env_combine", &GLExtensionFlags::textureEnvCombine, false}, nullptr},
    {{"GL_EXT_vertex_array", &GLExtensionFlags::vertexArray, false}, FetchVertexArray},
    {{"GL_EXT_vertex_weighting", &GLExtensionFlags::vertexWeighting, false}, FetchVertexWeighting},
    {{"GL_S3_s3tc", &GLExtensionFlags::s3tc, false}, nullptr},
    {{"GLX_EXT_swap_control", &GLExtensionFlags::swapControl, true}, SwapOnRetraceEXT},
    {{"GLX_MESA_swap_control", &GLExtensionFlags::swapControl, true}, SwapOnRetraceMESA},
    {{"WGL_3DFX_gamma_control", &GLExtensionFlags::gammaControl3dfx, false}, nullptr},
};
constexpr int kRowCount = sizeof kRows / sizeof kRows[0];

}  // namespace

const GLExtensionFlags& GetGLExtensions() { return g_flags; }

const GLExtensionRow* GetGLExtensionRows(int* count) {
    // Built once, on the first call, as a contiguous array of the shown parts, because kRows also
    // carries the fetch steps that callers never see.
    static const struct Shown {
        GLExtensionRow rows[kRowCount];
        Shown() {
            for (int i = 0; i < kRowCount; ++i) rows[i] = kRows[i].shown;
        }
    } shown;
    *count = kRowCount;
    return shown.rows;
}

bool GLExtensionRowListed(const GLExtensionRow& row, const char* glExtensions, const char* windowSystemExtensions) {
    const char* text = row.windowSystem ? windowSystemExtensions : glExtensions;
    // Plain substring search: a listed "GL_EXT_vertex_array_bgra" would also match the
    // GL_EXT_vertex_array row. A null string matches nothing.
    return text && std::strstr(text, row.label);
}

void DetectGLExtensionsIn(const char* glExtensions, const char* windowSystemExtensions, HDC dc) {
    // Null strings count as empty, so no row is listed in them.
    if (!glExtensions) glExtensions = "";
    if (!windowSystemExtensions) windowSystemExtensions = "";
    bool swapIntervalSet = false;
    for (const Row& row : kRows) {
        if (!GLExtensionRowListed(row.shown, glExtensions, windowSystemExtensions)) continue;
        // Both swap-control names lead to one setting: the first found wins.
        const bool swapControl = row.shown.flag == &GLExtensionFlags::swapControl;
        // With both GLX_EXT_swap_control and GLX_MESA_swap_control listed, the EXT row runs first
        // and the MESA row is skipped entirely, fetches included. swapIntervalSet lives only for
        // one call.
        if (swapControl && swapIntervalSet) continue;
        swapIntervalSet = swapIntervalSet || swapControl;
        if (row.found) row.found(dc);
        // The flag is set after the fetch step whatever that step found.
        g_flags.*(row.shown.flag) = 1;
    }
    // Read on every call, even when no row is listed.
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &g_flags.maxTextureSize);
}

void DetectGLExtensions(HDC dc, const char* windowSystemExtensions) {
    // Needs a current context; under the null driver this is "", so no GL row is listed.
    const GLubyte* extensions = glGetString(GL_EXTENSIONS);
    DetectGLExtensionsIn(reinterpret_cast<const char*>(extensions), windowSystemExtensions, dc);
}

void ResetGLExtensionsForTesting() { g_flags = GLExtensionFlags(); }

}  // namespace gl
