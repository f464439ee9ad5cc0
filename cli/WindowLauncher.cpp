/*
 * Replaces this process with anvara-window from the running executable's own folder, passing on
 * every argument after the program name. The folder comes from the /proc/self/exe link, so it does
 * not depend on the current directory or PATH.
 */
#include "WindowLauncher.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The folder this executable was started from.
std::string OwnFolder() {
    std::vector<char> path(4096);
    // readlink does not report truncation, so a result that fills the whole buffer may be cut
    // short; the buffer doubles until the path fits.
    for (;;) {
        const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
        if (length < 0) return ".";
        if (static_cast<size_t>(length) < path.size()) {
            std::string self(path.data(), static_cast<size_t>(length));
            const size_t slash = self.rfind('/');
            return slash == std::string::npos ? "." : self.substr(0, slash);
        }
        path.resize(path.size() * 2);
    }
}

}  // namespace

int StartWindowProgram(int argc, char** argv) {
    const std::string program = OwnFolder() + "/anvara-window";
    if (access(program.c_str(), X_OK) != 0) {
        std::fprintf(stderr,
                     "anvara: the window program is missing (no %s); build it with "
                     "'cmake --build build --target anvara-window', or use a headless verb (anvara --help)\n",
                     program.c_str());
        return 1;
    }
    std::vector<char*> arguments;
    arguments.push_back(const_cast<char*>(program.c_str()));
    for (int i = 1; i < argc; ++i) arguments.push_back(argv[i]);
    arguments.push_back(nullptr);
    execv(program.c_str(), arguments.data());
    // Reached only when execv failed, with errno set.
    std::fprintf(stderr, "anvara: cannot start %s: %s\n", program.c_str(), std::strerror(errno));
    return 1;
}
