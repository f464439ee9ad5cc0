// Extension detection on crafted extension strings, with the null driver in
// the table and a stand-in glXGetProcAddressARB that records what is fetched.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gl/GLExtensions.h"
#include "gl/GLDriver.h"
#include "gl/GLTable.h"
#include "gl/NullDriver.h"

namespace {

// Every name GetProc is asked for, in call order, missing ones included.
std::vector<std::string> g_fetched;
std::vector<std::string> g_missing;  // names the stand-in driver does not have
// EXT calls record the interval as given; MESA calls record 1000 plus the interval, so a test can
// tell which entry was called.
std::vector<int> g_swapIntervals;

void SwapIntervalEXT(Display*, gl::GLXDrawable, int interval) { g_swapIntervals.push_back(interval); }
int SwapIntervalMESA(unsigned interval) {
    g_swapIntervals.push_back(1000 + static_cast<int>(interval));
    return 0;
}
// The entry returned for every other name, so those fetches come back non-null.
void Anything() {}

// Records the name before anything else, then returns null for names in g_missing, the recording
// functions for the two swap-interval names, and Anything for the rest.
gl::GLXProc GetProc(const gl::GLubyte* name) {
    const std::string text = reinterpret_cast<const char*>(name);
    g_fetched.push_back(text);
    for (const std::string& missing : g_missing)
        if (missing == text) return nullptr;
    if (text == "glXSwapIntervalEXT") return reinterpret_cast<gl::GLXProc>(SwapIntervalEXT);
    if (text == "glXSwapIntervalMESA") return reinterpret_cast<gl::GLXProc>(SwapIntervalMESA);
    return Anything;
}

// Answers 4 for the texture-unit limit, 2048 for the texture size and -1 for anything else.
void Limits(gl::GLenum pname, gl::GLint* value) {
    *value = pname == gl::GL_MAX_TEXTURE_UNITS_ARB ? 4 : pname == gl::GL_MAX_TEXTURE_SIZE ? 2048 : -1;
}

class Extensions : public ::testing::Test {
protected:
    void SetUp() override {
        gl::UnloadGLDriver();  // refills the table entries a test replaced
        // The null driver is loaded first; the two table entries are replaced after it, so the
        // load does not overwrite them.
        ASSERT_TRUE(gl::LoadNullGLDriver());
        gl::glXGetProcAddressARB = GetProc;
        gl::glGetIntegerv = Limits;
        // Flags are reset because detection keeps flags from earlier calls.
        gl::ResetGLExtensionsForTesting();
        g_fetched.clear();
        g_missing.clear();
        g_swapIntervals.clear();
    }
    gl::GLDeviceContext dc;
};

// GL_EXT_vertex_array_bgra, a longer token beginning with a known name, is enough to set
// vertexArray. Its six entry points are fetched in the order listed.
TEST_F(Extensions, LongerNameMatchesAndFetchesInOrder) {
    gl::DetectGLExtensionsIn("GL_foo GL_EXT_vertex_array_bgra GL_bar", "", &dc);
    const gl::GLExtensionFlags& flags = gl::GetGLExtensions();
    EXPECT_EQ(flags.vertexArray, 1);
    const std::vector<std::string> expected{"glColorPointerEXT",    "glNormalPointerEXT", "glTexCoordPointerEXT",
                                            "glVertexPointerEXT",   "glArrayElementEXT",  "glDrawArraysEXT"};
    EXPECT_EQ(g_fetched, expected);
    EXPECT_NE(gl::glDrawArraysEXT, nullptr);
    EXPECT_EQ(flags.multitexture, 0);
    // Stays 0 although Limits would answer 4: the unit limit is read only when multitexture is
    // found.
    EXPECT_EQ(flags.maxTextureUnits, 0);
    EXPECT_EQ(flags.maxTextureSize, 2048);  // always read
}

TEST_F(Extensions, EachRowSetsItsOwnFlag) {
    struct Row {
        const char* gl;
        const char* glx;
        // A pointer to the int flag member this row should set, read through flags.*(row.flag).
        int gl::GLExtensionFlags::*flag;
    } rows[] = {
        {"GL_ARB_multitexture", "", &gl::GLExtensionFlags::multitexture},
        {"GL_ARB_texture_compression", "", &gl::GLExtensionFlags::textureCompression},
        {"GL_ARB_texture_cube_map", "", &gl::GLExtensionFlags::textureCubeMap},
        {"GL_ARB_texture_env_add", "", &gl::GLExtensionFlags::textureEnvAdd},
        {"GL_EXT_compiled_vertex_array", "", &gl::GLExtensionFlags::compiledVertexArray},
        {"GL_EXT_packed_pixels", "", &gl::GLExtensionFlags::packedPixels},
        {"GL_EXT_paletted_texture", "", &gl::GLExtensionFlags::palettedTexture},
        {"GL_EXT_point_parameters", "", &gl::GLExtensionFlags::pointParameters},
        {"GL_EXT_texture_compression_s3tc", "", &gl::GLExtensionFlags::textureCompressionS3tc},
        {"GL_EXT_texture_env_combine", "", &gl::GLExtensionFlags::textureEnvCombine},
        {"GL_EXT_vertex_weighting", "", &gl::GLExtensionFlags::vertexWeighting},
        {"GL_S3_s3tc", "", &gl::GLExtensionFlags::s3tc},
        {"", "GLX_EXT_swap_control", &gl::GLExtensionFlags::swapControl},
        {"", "GLX_MESA_swap_control", &gl::GLExtensionFlags::swapControl},
        {"WGL_3DFX_gamma_control", "", &gl::GLExtensionFlags::gammaControl3dfx},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.gl) + row.glx);
        // Reset on every row so one row's flag cannot leak into the next.
        gl::ResetGLExtensionsForTesting();
        gl::DetectGLExtensionsIn(row.gl, row.glx, &dc);
        const gl::GLExtensionFlags& flags = gl::GetGLExtensions();
        EXPECT_EQ(flags.*(row.flag), 1);
        // No other flag is set (the two swap-control rows share one flag).
        int rowCount = 0;
        // The detector's own row table and its count, so the loop covers every flag detection
        // knows about.
        const gl::GLExtensionRow* all = gl::GetGLExtensionRows(&rowCount);
        for (int i = 0; i < rowCount; ++i) {
            if (all[i].flag != row.flag) {
                EXPECT_EQ(flags.*(all[i].flag), 0) << all[i].label;
            }
        }
    }
    EXPECT_EQ(gl::GetGLExtensions().maxTextureSize, 2048);
}

// 4 comes from Limits. The fetches are the four multitexture entry points, in order.
TEST_F(Extensions, MultitextureReadsTheUnitLimit) {
    gl::DetectGLExtensionsIn("GL_ARB_multitexture", "", &dc);
    EXPECT_EQ(gl::GetGLExtensions().maxTextureUnits, 4);
    const std::vector<std::string> expected{"glActiveTextureARB", "glClientActiveTextureARB", "glMultiTexCoord2fARB",
                                            "glMultiTexCoord2fvARB"};
    EXPECT_EQ(g_fetched, expected);
}

TEST_F(Extensions, SwapIntervalOnlyFromTheWindowSystemString) {
    // The window-system names in the GL string are not looked at.
    gl::DetectGLExtensionsIn("GLX_EXT_swap_control WGL_EXT_swap_control", "", &dc);
    EXPECT_EQ(gl::GetGLExtensions().swapControl, 0);
    EXPECT_TRUE(g_swapIntervals.empty());

    // Both swap-control names are listed, but only the EXT entry is called, once, with interval 1.
    gl::DetectGLExtensionsIn("", "GLX_ARB_create_context GLX_EXT_swap_control GLX_MESA_swap_control", &dc);
    EXPECT_EQ(gl::GetGLExtensions().swapControl, 1);
    EXPECT_EQ(g_swapIntervals, std::vector<int>{1});  // EXT wins, set once

    g_swapIntervals.clear();
    gl::DetectGLExtensionsIn("", "GLX_MESA_swap_control", &dc);
    // 1001 is 1000 plus interval 1: with only MESA listed, the MESA entry is used.
    EXPECT_EQ(g_swapIntervals, std::vector<int>{1001});
}

// The name in the string still sets the flag, but the entry fetched as null is left null and never
// called.
TEST_F(Extensions, ListedButMissingSwapIntervalIsNotCalled) {
    g_missing = {"glXSwapIntervalEXT"};
    gl::DetectGLExtensionsIn("", "GLX_EXT_swap_control", &dc);
    EXPECT_EQ(gl::GetGLExtensions().swapControl, 1);
    EXPECT_EQ(gl::glXSwapIntervalEXT, nullptr);
    EXPECT_TRUE(g_swapIntervals.empty());
}

// Detection adds to the earlier flags: s3tc from the first call survives the second.
TEST_F(Extensions, ASecondContextKeepsEarlierFlags) {
    gl::DetectGLExtensionsIn("GL_S3_s3tc", "", &dc);
    gl::DetectGLExtensionsIn("GL_ARB_texture_cube_map", "", &dc);
    EXPECT_EQ(gl::GetGLExtensions().s3tc, 1);
    EXPECT_EQ(gl::GetGLExtensions().textureCubeMap, 1);
}

TEST_F(Extensions, NullDriverStringIsEmptyNotNull) {
    gl::LoadNullGLDriver();
    // The null driver returns a real pointer to an empty string for the extension list.
    const gl::GLubyte* extensions = gl::glGetString(gl::GL_EXTENSIONS);
    ASSERT_NE(extensions, nullptr);
    EXPECT_EQ(extensions[0], 0);
    gl::DetectGLExtensions(&dc, "");  // finds nothing, fetches nothing
    EXPECT_TRUE(g_fetched.empty());
}

}  // namespace
