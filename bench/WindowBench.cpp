// The window as a whole process under an X server (run it under xvfb-run):
// the time from starting anvara-window on the sample character to its first
// drawn frame, the CPU it uses over 10 s while stopped, and, in this process,
// the frame time of playback (pose, light, draw, swap) of a 200,000-triangle
// model through GLX, as the view's timer ticks draw it, without and with the
// view's overlays.
//
//   xvfb-run -a -s "-screen 0 1280x800x24" build/bench/bench_window
#include <benchmark/benchmark.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "BenchModels.h"
#include "editor/EngineClass.h"
#include "editor/WorkPaneLink.h"
#include "engine/Mesh.h"
#include "gl/GLDeviceContext.h"
#include "gl/GLDriver.h"

namespace {

using Clock = std::chrono::steady_clock;

// xvfb-run starts its server without -noreset: whenever the last client
// leaves, the server resets, and a row that connects just then finds no
// display. A connection held for the whole run keeps it up between rows.
struct ServerKeeper {
    Display* display = XOpenDisplay(nullptr);
    ~ServerKeeper() {
        if (display) XCloseDisplay(display);
    }
} g_serverKeeper;

// The view's dark grey clear colour, as the screen shows it.
constexpr unsigned long kViewGrey = 0x333333;

struct Screen {
    Display* display = XOpenDisplay(nullptr);
    ~Screen() {
        if (display) XCloseDisplay(display);
    }
    unsigned long Pixel(int x, int y) {
        XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, 1, 1, AllPlanes, ZPixmap);
        if (!image) return ~0ul;
        const unsigned long pixel = XGetPixel(image, 0, 0) & 0xFFFFFF;
        XDestroyImage(image);
        return pixel;
    }
};

// Starts the window on the sample, with a registry of its own.
pid_t StartWindow(const std::string& config) {
    const pid_t child = fork();
    if (child == 0) {
        setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        const std::string sample = std::string(ANVARA_SAMPLES_DIR) + "/hero.mby";
        execl(ANVARA_WINDOW_BINARY, ANVARA_WINDOW_BINARY, sample.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    return child;
}

void StopWindow(pid_t child) {
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
}

// Waits until the middle of the view (the window opens at the top left of
// a screen without a window manager, three quarters of the screen's size)
// shows the view's grey; false after 10 s.
bool WaitForFirstFrame(Screen& screen) {
    const int width = DisplayWidth(screen.display, DefaultScreen(screen.display));
    const int height = DisplayHeight(screen.display, DefaultScreen(screen.display));
    const Clock::time_point end = Clock::now() + std::chrono::seconds(10);
    while (Clock::now() < end) {
        if (screen.Pixel(width * 3 / 8 + width / 8, height * 3 / 8) == kViewGrey) return true;
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return false;
}

// User plus system CPU time of a process, in milliseconds.
double CpuMilliseconds(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) utime = std::stoull(field);
        if (i == 15) stime = std::stoull(field);
    }
    return 1000.0 * static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

std::string TemporaryConfig() {
    char folder[] = "/tmp/anvara-bench-config-XXXXXX";
    return mkdtemp(folder) ? folder : "/tmp";
}

// False, with the benchmark skipped, without an X display.
bool HasDisplay(benchmark::State& state, const Screen& screen) {
    if (!screen.display) state.SkipWithError("no X display: run under xvfb-run");
    return screen.display != nullptr;
}

void BM_WindowStartToFirstFrame(benchmark::State& state) {
    Screen screen;
    if (!HasDisplay(state, screen)) return;
    const std::string config = TemporaryConfig();
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        const pid_t child = StartWindow(config);
        const bool drawn = WaitForFirstFrame(screen);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        StopWindow(child);
        if (!drawn) {
            state.SkipWithError("the window drew no frame within 10 s");
            return;
        }
        // The next start must not see this window's pixels.
        while (screen.Pixel(200, 200) == kViewGrey) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}
BENCHMARK(BM_WindowStartToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_WindowIdleCpu(benchmark::State& state) {
    Screen screen;
    if (!HasDisplay(state, screen)) return;
    const std::string config = TemporaryConfig();
    for (auto _ : state) {
        const pid_t child = StartWindow(config);
        if (!WaitForFirstFrame(screen)) {
            StopWindow(child);
            state.SkipWithError("the window drew no frame within 10 s");
            return;
        }
        std::this_thread::sleep_for(std::chrono::seconds(1));  // let start-up finish
        const double before = CpuMilliseconds(child);
        std::this_thread::sleep_for(std::chrono::seconds(10));
        state.counters["cpu_ms_per_10s"] = CpuMilliseconds(child) - before;
        StopWindow(child);
    }
}
BENCHMARK(BM_WindowIdleCpu)->Iterations(1)->Unit(benchmark::kSecond);

// Plays as the view does: every tick is SetFrame(NEXT_FRAME) with the work
// pane playing.
class PlayingPane : public CWorkPaneLink {
public:
    int IsPlaying() const override { return 1; }
    void SetPlaying(int) override {}
    int LoadCheckedMotion(int) override { return 1; }
    void ClearKeyList() override {}
    void ClearNodeTree() override {}
    void* AddNodeItem(const std::string&, void*, CNode*) override { return this; }
    void* FirstRootNodeItem() override { return nullptr; }
    void ResetMeshList() override {}
    void AddMeshRow(int, const std::string&, COLORREF, CMesh*) override {}
    void RedrawMeshList() override {}
    void ClearMaterialTree() override {}
    void* AddMaterialItem(void*, const std::string&, int, void*, int) override { return this; }
    int AddSwatch(int, COLORREF, int) override { return 0; }
};

// With overlays, the skeleton, the wireframe and the ground grid on: what
// the View menu's overlays add to a frame.
void PlaybackFrame200kTriangles(benchmark::State& state, bool overlays) {
    Screen screen;
    if (!screen.display || !gl::LoadGLDriver(0)) {
        state.SkipWithError("no X display or no GL driver: run under xvfb-run");
        return;
    }
    const int width = 800, height = 600;
    const Window window =
        XCreateSimpleWindow(screen.display, DefaultRootWindow(screen.display), 0, 0, width, height, 0, 0, 0);
    XMapWindow(screen.display, window);
    XSync(screen.display, False);
    gl::GLDeviceContext dc = gl::MakeWindowDeviceContext(screen.display, window);
    PlayingPane pane;
    theEngine.m_pWorkPane = &pane;
    const int side = 318;  // 2 * 317 * 317 = 200,978 triangles
    if (!theEngine.CreateContext(&dc) || !theEngine.LoadFile(GridModel(side, 20, 30)) ||
        !theEngine.LoadFile(GridMotion(side, 20, 30))) {
        state.SkipWithError(("cannot set up: " + theEngine.LastLoadError()).c_str());
        return;
    }
    theEngine.Resize(width, height);
    for (int m = 0; m < theEngine.m_model.meshCount; ++m) theEngine.SetMeshVisible(&theEngine.m_model.meshes[m], 1);
    theEngine.m_overlays.skeleton = theEngine.m_overlays.wireframe = theEngine.m_overlays.grid = overlays;
    for (auto _ : state) theEngine.SetFrame(NEXT_FRAME);
    state.counters["triangles"] = 2.0 * (side - 1) * (side - 1);
    theEngine.m_overlays = CViewOverlays();
    theEngine.m_pWorkPane = nullptr;
    theEngine.DestroyContext();
    gl::ReleaseDeviceContext(dc);
    XDestroyWindow(screen.display, window);
}
void BM_PlaybackFrame200kTriangles(benchmark::State& state) { PlaybackFrame200kTriangles(state, false); }
BENCHMARK(BM_PlaybackFrame200kTriangles)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void BM_PlaybackFrame200kTrianglesWithOverlays(benchmark::State& state) { PlaybackFrame200kTriangles(state, true); }
BENCHMARK(BM_PlaybackFrame200kTrianglesWithOverlays)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
