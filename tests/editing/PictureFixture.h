// What the editing picture suites share: one offscreen context per process,
// kept by the bridge as the view keeps its own; the work pane wired to the
// bridge; clicks on the material tree's switches; and the picture the bridge
// draws, read back with rows from the top.
//
// ANVARA_SAMPLE_PICTURES=DIR saves every picture Draw reads there as a PNG.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/MotionDlg.h"
#include "gl/GLDeviceContext.h"
#include "platform/MessageBox.h"

// The view's clear colour, each of red, green and blue.
constexpr int kBackground = 51;

struct Pixel {
    int r, g, b;
    bool operator==(const Pixel& o) const { return r == o.r && g == o.g && b == o.b; }
    bool Is(const unsigned char* rgb) const { return r == rgb[0] && g == rgb[1] && b == rgb[2]; }
    bool IsBackground() const { return r == kBackground && g == kBackground && b == kBackground; }
};

struct Picture {
    int width = 0, height = 0;
    std::vector<Pixel> pixels;  // rows from the top

    const Pixel& At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
    bool operator==(const Picture& o) const { return pixels == o.pixels; }
    int Count(const std::function<bool(const Pixel&)>& holds) const {
        return static_cast<int>(std::count_if(pixels.begin(), pixels.end(), holds));
    }
    int Differing(const Picture& o) const {
        int count = 0;
        for (std::size_t i = 0; i < pixels.size(); ++i) count += !(pixels[i] == o.pixels[i]);
        return count;
    }
};

class PictureTest : public ::testing::Test {
protected:
    // Makes the process's context, width x height, current and sized
    // through the bridge; call once, from SetUpTestSuite.
    static void MakeContext(int width, int height);
    // The context goes with the suite, while the surface it draws into still
    // exists: left to theEngine's destructor at exit, it would be made
    // current on a surface already gone (a crash, now and then), and a
    // repeated run would make a second context over the first.
    static void TearDownTestSuite();

    // A work pane handed to the bridge; shown on its material tab when show
    // is set, so that its rows can be clicked.
    void MakePane(bool show);
    // Empties the tree and the global lists while the context is current,
    // and takes the pane from the bridge.
    void TearDown() override;

    // The pixel at (x, y) from the top left of what was drawn last.
    static Pixel At(int x, int y);
    // Draws a frame and reads it back; saved as NAME.png when asked.
    static Picture Draw(const std::string& name);

    // A left click on the icon of a switch under the material's texture
    // row: 0 "Alpha", 1 "Chrome mapping", 2 "Blend Func".
    void ClickSwitch(int material, int which);

    static gl::OffscreenSurface s_surface;
    static gl::GLDeviceContext s_dc;
    std::unique_ptr<CMotionDlg> m_pane;
    platform::ScopedMessageBoxSink m_quiet{[](const std::string&, const std::string&, unsigned) { return 1; }};
};
