// `anvara`: the headless verbs, and the window program otherwise.
#include <csignal>
#include <cstdio>
#include <exception>
#include <new>
#include <string>

#include "CheckCommand.h"
#include "CommandLine.h"
#include "GlInfo.h"
#include "InfoCommand.h"
#include "RenderCommand.h"
#include "TerminalText.h"
#include "ThumbnailCommand.h"
#include "WindowLauncher.h"

#ifndef ANVARA_VERSION
#define ANVARA_VERSION "0.0.0"
#endif

namespace {

int RunVerb(const CommandLine& line) {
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
        case Verb::Check:
            return RunCheck(line, stdout, stderr);
        case Verb::Thumbnail:
            return RunThumbnail(line, stderr);
        case Verb::Window:
            break;
    }
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    CommandLine line;
    std::string error;
    if (!ParseCommandLine(argc, argv, &line, &error)) {
        std::fprintf(stderr, "anvara: %s\n%s", Shown(error).c_str(), UsageText());
        return 2;
    }
    if (line.verb == Verb::Window) return StartWindowProgram(argc, argv);
    // A reader of standard output that goes away (`anvara ... | head`) makes
    // the next write fail with a reason instead of ending the program.
    std::signal(SIGPIPE, SIG_IGN);
    // No verb ends with an exception: whatever escapes a verb is one line.
    const std::string file = line.file.empty() ? std::string() : Shown(line.file) + ": ";
    try {
        const int status = RunVerb(line);
        if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
            std::fprintf(stderr, "anvara: standard output cannot be written\n");
            return 1;
        }
        return status;
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "anvara: %snot enough memory\n", file.c_str());
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "anvara: %s%s\n", file.c_str(), Shown(failure.what()).c_str());
    }
    return 1;
}
