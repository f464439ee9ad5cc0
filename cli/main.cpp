// `anvara`: the headless verbs, and the window program otherwise.
#include <cstdio>
#include <string>

#include "CommandLine.h"
#include "GlInfo.h"
#include "InfoCommand.h"
#include "RenderCommand.h"
#include "WindowLauncher.h"

#ifndef ANVARA_VERSION
#define ANVARA_VERSION "0.0.0"
#endif

int main(int argc, char** argv) {
    CommandLine line;
    std::string error;
    if (!ParseCommandLine(argc, argv, &line, &error)) {
        std::fprintf(stderr, "anvara: %s\n%s", error.c_str(), UsageText());
        return 2;
    }
    switch (line.verb) {
        case Verb::Help:
            std::fputs(UsageText(), stdout);
            return 0;
        case Verb::Version:
            std::printf("anvara %s\n", ANVARA_VERSION);
            return 0;
        case Verb::GlInfo:
            return RunGlInfo(line.offscreen, stdout, stderr);
        case Verb::Info:
            return RunInfo(line, stdout, stderr);
        case Verb::Render:
            return RunRender(line, stderr);
        case Verb::Window:
            break;
    }
    return StartWindowProgram(argc, argv);
}
