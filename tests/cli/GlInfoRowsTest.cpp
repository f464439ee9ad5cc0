// --gl-info's extension rows: each GLX swap-control name is shown as it
// stands in the GLX extension string, though both lead to one setting.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "cli/GlInfo.h"
#include "gl/GLExtensions.h"

namespace {

std::string Rows(const char* windowSystemExtensions) {
    char* text = nullptr;
    size_t size = 0;
    std::FILE* out = open_memstream(&text, &size);
    PrintGLExtensionRows(out, windowSystemExtensions);
    std::fclose(out);
    std::string rows(text, size);
    std::free(text);
    return rows;
}

std::string Row(const std::string& rows, const std::string& name) {
    const size_t at = rows.find("  " + name + " ");
    if (at == std::string::npos) return "(missing)";
    const size_t end = rows.find('\n', at);
    const std::string line = rows.substr(at, end - at);
    return line.substr(line.find_last_of(' ') + 1);
}

TEST(GlInfoRows, EachSwapControlNameAsFoundInTheGlxString) {
    gl::ResetGLExtensionsForTesting();
    struct Case {
        const char* glx;
        const char* ext;
        const char* mesa;
    } cases[] = {
        {"GLX_ARB_create_context GLX_MESA_swap_control ", "no", "yes"},
        {"GLX_EXT_swap_control", "yes", "no"},
        {"GLX_EXT_swap_control GLX_MESA_swap_control", "yes", "yes"},
        {"", "no", "no"},
        {nullptr, "no", "no"},  // offscreen: no GLX at all
    };
    for (const Case& row : cases) {
        const std::string rows = Rows(row.glx);
        SCOPED_TRACE(row.glx ? row.glx : "(null)");
        EXPECT_EQ(Row(rows, "GLX_EXT_swap_control"), row.ext);
        EXPECT_EQ(Row(rows, "GLX_MESA_swap_control"), row.mesa);
        // The GL rows follow the detected flags, none here.
        EXPECT_EQ(Row(rows, "GL_ARB_multitexture"), "no");
    }
}

}  // namespace
