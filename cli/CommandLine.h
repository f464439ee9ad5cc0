// The `anvara` command line, parsed into what to do. Parsing never touches a
// file: it only decides whether the words make sense.
#pragma once

#include <string>
#include <vector>

enum class Verb { Window, Info, Render, GlInfo, Check, Thumbnail, Help, Version };

struct CameraOption {
    float angleX = 0, angleY = 0, x = 0, y = 0, z = 5;
};

struct CommandLine {
    Verb verb = Verb::Window;
    std::string file;        // the window's FILE, --info's FILE, --render's MODEL (the first one) or
                             // --thumbnail's MODEL
    std::vector<std::string> files;  // every FILE or MODEL, in the order given (--check, --output-dir)
    std::string motion;      // --motion KEY
    bool hasFrame = false;
    float frame = 0;         // --frame F
    bool json = false;       // --json
    int width = 640;         // --size WxH
    int height = 480;
    bool hasCamera = false;
    CameraOption camera;     // --camera AX,AY,X,Y,Z
    std::string output;      // --output PNG, or --thumbnail's PNG
    std::string outputDir;   // --render --output-dir DIR
    bool offscreen = false;  // --gl-info --offscreen
    bool strict = false;     // --check --strict
    int jobs = 0;            // --check --jobs N; 0: one per core
    int thumbnailSize = 0;   // --thumbnail's SIZE
};

// Parses argv (argv[0] is the program). On wrong usage returns false with a
// one-line reason in *error.
bool ParseCommandLine(int argc, const char* const* argv, CommandLine* out, std::string* error);

// True for a file name ending in ".key", in any letter case.
bool IsMotionFileName(const std::string& path);

// The picture a model gets in --render --output-dir's folder: the model's
// file name without its folder and extension, then ".png"
// ("models/hero.v2.mby" gives "hero.v2.png"; a name starting with its only
// dot keeps it: ".mby" gives ".mby.png").
std::string BatchPictureName(const std::string& model);

// The usage text of --help.
const char* UsageText();

// The largest width or height --size accepts.
constexpr int kMaxImageSide = 16384;

// The largest SIZE --thumbnail accepts: the largest thumbnail the desktop's
// thumbnail folders hold (xx-large, 1024 pixels).
constexpr int kMaxThumbnailSize = 1024;

// The most worker processes --jobs accepts.
constexpr int kMaxJobs = 256;
