// The `anvara` command line, parsed into what to do. Parsing never touches a
// file: it only decides whether the words make sense.
#pragma once

#include <string>

enum class Verb { Window, Info, Render, GlInfo, Help, Version };

struct CameraOption {
    float angleX = 0, angleY = 0, x = 0, y = 0, z = 5;
};

struct CommandLine {
    Verb verb = Verb::Window;
    std::string file;        // the window's FILE, --info's FILE or --render's MODEL
    std::string motion;      // --motion KEY
    bool hasFrame = false;
    float frame = 0;         // --frame F
    bool json = false;       // --json
    int width = 640;         // --size WxH
    int height = 480;
    bool hasCamera = false;
    CameraOption camera;     // --camera AX,AY,X,Y,Z
    std::string output;      // --output PNG
    bool offscreen = false;  // --gl-info --offscreen
};

// Parses argv (argv[0] is the program). On wrong usage returns false with a
// one-line reason in *error.
bool ParseCommandLine(int argc, const char* const* argv, CommandLine* out, std::string* error);

// True for a file name ending in ".key", in any letter case.
bool IsMotionFileName(const std::string& path);

// The usage text of --help.
const char* UsageText();

// The largest width or height --size accepts.
constexpr int kMaxImageSide = 16384;
