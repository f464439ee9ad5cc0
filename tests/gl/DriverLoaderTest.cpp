// The window driver's loader against stand-in driver libraries. The
// accelerated-configuration probe opens the X display, so this suite runs
// under Xvfb.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gl/GLDriver.h"
#include "gl/GLTable.h"
#include "platform/MessageBox.h"

namespace {

// One message box as the sink receives it: its text and its caption.
struct Box {
    std::string text, caption;
};

// Every message box raised during a test goes into boxes and is answered IDOK. TearDown unloads
// the driver and clears each library override, so the next test starts from the defaults.
class DriverLoader : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run under xvfb-run";
        // Clears the boxes so each test counts only its own messages.
        boxes.clear();
    }
    void TearDown() override {
        // The driver is unloaded before the overrides are cleared, so the unload acts on the
        // library this test loaded.
        gl::UnloadGLDriver();
        gl::SetGLDriverLibraryForTesting(0, nullptr);
        gl::SetGLDriverLibraryForTesting(1, nullptr);
        gl::SetGlideLibraryForTesting(nullptr);
    }

    std::vector<Box> boxes;
    // Members are built in declaration order, so boxes exists before the sink whose lambda fills
    // it, and is destroyed after it.
    platform::ScopedMessageBoxSink sink{[this](const std::string& text, const std::string& caption, unsigned) {
        boxes.push_back({text, caption});
        return platform::IDOK;
    }};
};

// With RTLD_NOLOAD, dlopen returns a handle only for a library already loaded and never loads one.
// The dlclose gives back the reference that this successful call added.
bool IsMapped(const char* library) {
    void* handle = dlopen(library, RTLD_NOW | RTLD_NOLOAD);
    if (handle) dlclose(handle);
    return handle != nullptr;
}

// The second LoadGLDriver(0) still returns 1 without opening the library again. That is why a
// single unload is enough for IsMapped to report false.
TEST_F(DriverLoader, LoadingTwiceLoadsOnce) {
    gl::SetGLDriverLibraryForTesting(0, FAKE_GL_FULL);
    EXPECT_EQ(gl::LoadGLDriver(0), 1);
    EXPECT_EQ(gl::LoadGLDriver(0), 1);
    EXPECT_TRUE(gl::IsGLDriverLoaded());
    EXPECT_EQ(gl::GetGLDriverKind(), gl::GLDriverKind::Window);
    EXPECT_STREQ(gl::GetLoadedGLLibrary(), FAKE_GL_FULL);
    EXPECT_TRUE(boxes.empty());
    // One unload releases the library: it was opened once.
    gl::UnloadGLDriver();
    EXPECT_FALSE(gl::IsGLDriverLoaded());
    EXPECT_FALSE(IsMapped(FAKE_GL_FULL));
    gl::UnloadGLDriver();  // nothing loaded: does nothing
}

// Each of the three absent entries gives one box, in fetch order and captioned "ERROR", yet
// LoadGLDriver still returns 1 and leaves those entries null.
TEST_F(DriverLoader, MissingEntryPointsShowOneBoxEachAndLoadingGoesOn) {
    gl::SetGLDriverLibraryForTesting(0, FAKE_GL_MISSING);
    ASSERT_EQ(gl::LoadGLDriver(0), 1);
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].text, "GetProcAddress(\"glPolygonOffset\") failed!");
    EXPECT_EQ(boxes[1].text, "GetProcAddress(\"glTexGeniv\") failed!");
    EXPECT_EQ(boxes[2].text, "GetProcAddress(\"glXGetCurrentDrawable\") failed!");
    for (const Box& box : boxes) EXPECT_EQ(box.caption, "ERROR");
    EXPECT_EQ(gl::glPolygonOffset, nullptr);
    EXPECT_EQ(gl::glTexGeniv, nullptr);
    EXPECT_EQ(gl::glXGetCurrentDrawable, nullptr);
    // The entries around them, and everything fetched after them, are there.
    EXPECT_NE(gl::glPolygonMode, nullptr);
    EXPECT_NE(gl::glViewport, nullptr);
    EXPECT_NE(gl::glXGetProcAddressARB, nullptr);
    EXPECT_NE(gl::glXSwapBuffers, nullptr);
    EXPECT_NE(gl::SetPixelFormat, nullptr);
}

// The probe returns 0 for FAKE_GL_SLOW and 1 for FAKE_GL_FULL. Driver 0 set to the slow library is
// then refused with 0 and no box.
TEST_F(DriverLoader, SlowConfigurationRefusesDriverZeroSilently) {
    gl::SetGLDriverLibraryForTesting(0, FAKE_GL_SLOW);
    EXPECT_EQ(gl::ProbeAcceleratedPixelFormat(FAKE_GL_SLOW), 0);
    EXPECT_EQ(gl::ProbeAcceleratedPixelFormat(FAKE_GL_FULL), 1);
    EXPECT_EQ(gl::LoadGLDriver(0), 0);
    EXPECT_FALSE(gl::IsGLDriverLoaded());
    EXPECT_TRUE(boxes.empty());
}

TEST_F(DriverLoader, ProbeRefusesMissingLibraries) {
    // A library that cannot be opened gives 0 from the probe, and the load of driver 0 returns 0
    // as well.
    EXPECT_EQ(gl::ProbeAcceleratedPixelFormat("libnothing-here.so"), 0);
    gl::SetGLDriverLibraryForTesting(0, "libnothing-here.so");
    EXPECT_EQ(gl::LoadGLDriver(0), 0);
}

TEST_F(DriverLoader, DriverOneFallsBackToDriverZero) {
    gl::SetGLDriverLibraryForTesting(0, FAKE_GL_FULL);
    gl::SetGLDriverLibraryForTesting(1, FAKE_GL_MISSING);
    struct Case {
        const char* what;
        const char* glide;
    } cases[] = {
        {"no Glide library", nullptr},
        {"Glide without boards", FAKE_GLIDE_NO_BOARDS},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gl::SetGlideLibraryForTesting(c.glide);
        // Driver 1 was asked for, yet the call returns 1 because driver 0 loaded in its place.
        ASSERT_EQ(gl::LoadGLDriver(1), 1);
        EXPECT_EQ(gl::GetGLDriverInUse(), 0);
        EXPECT_STREQ(gl::GetLoadedGLLibrary(), FAKE_GL_FULL);
        EXPECT_TRUE(boxes.empty());  // driver 1's library was never fetched from
        // Unloading between cases makes the second case load from scratch instead of finding a
        // driver already loaded.
        gl::UnloadGLDriver();
    }
}

// The reverse of the fallback test: with one board found, driver 1 loads its own library. Driver
// 0's library, with its missing entries, is never used.
TEST_F(DriverLoader, DriverOneLoadsWhenABoardIsPresent) {
    gl::SetGLDriverLibraryForTesting(0, FAKE_GL_MISSING);
    gl::SetGLDriverLibraryForTesting(1, FAKE_GL_FULL);
    gl::SetGlideLibraryForTesting(FAKE_GLIDE_ONE_BOARD);
    EXPECT_EQ(gl::ProbeGlideBoards(), 1);
    ASSERT_EQ(gl::LoadGLDriver(1), 1);
    EXPECT_EQ(gl::GetGLDriverInUse(), 1);
    EXPECT_STREQ(gl::GetLoadedGLLibrary(), FAKE_GL_FULL);
    // The probe released Glide again.
    EXPECT_FALSE(IsMapped(FAKE_GLIDE_ONE_BOARD));
}

TEST(DriverList, NamesAndCount) {
    EXPECT_EQ(gl::GetGLDriverCount(), 2);
    EXPECT_STREQ(gl::GetGLDriverName(0), "Default OpenGL Driver");
    EXPECT_STREQ(gl::GetGLDriverName(1), "3dfx Standalone OpenGL Driver");
    // An index past the count of 2 gives an empty string, not null.
    EXPECT_STREQ(gl::GetGLDriverName(2), "");
    EXPECT_STREQ(gl::GetGLDriverLibrary(0), "libGL.so.1");
}

TEST(DriverState, NothingHappensWithoutADriver) {
    ASSERT_FALSE(gl::IsGLDriverLoaded());
    gl::DeleteGLContext(reinterpret_cast<gl::HGLRC>(0x1));  // must not touch the table
    // With no driver loaded, context creation returns null.
    EXPECT_EQ(gl::CreateGLContext(nullptr), nullptr);
}

}  // namespace
