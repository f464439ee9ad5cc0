// A private configuration folder for a test: XDG_CONFIG_HOME points into a
// new temporary folder and the registry store is pointed back at its default
// file there, so no test ever reads or writes the user's own settings.
#pragma once

#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/Registry.h"

class TempConfig {
public:
    // base: the folder to make the temporary folder in; empty for $TMPDIR
    // (default /tmp).
    explicit TempConfig(const std::string& base = "") {
        const char* tmp = std::getenv("TMPDIR");
        const std::string folder = !base.empty() ? base : tmp && *tmp ? tmp : "/tmp";
        std::string pattern = folder + "/anvara-config-XXXXXX";
        if (!mkdtemp(&pattern[0])) std::abort();
        m_root = pattern;
        setenv("XDG_CONFIG_HOME", m_root.c_str(), 1);
        platform::SetRegistryFile("");
    }
    ~TempConfig() {
        platform::SetRegistryFile("");
        nftw(m_root.c_str(), Remove, 16, FTW_DEPTH | FTW_PHYS);
    }
    TempConfig(const TempConfig&) = delete;
    TempConfig& operator=(const TempConfig&) = delete;

    // A memory-backed folder when the system has one (fsync costs nothing
    // there), else the usual place: for tests that save thousands of times
    // and are about locking, not about reaching the disk.
    static std::string MemoryFolder() {
        struct stat status;
        return stat("/dev/shm", &status) == 0 && S_ISDIR(status.st_mode) && access("/dev/shm", W_OK) == 0
                   ? "/dev/shm"
                   : "";
    }

    const std::string& Root() const { return m_root; }
    std::string Folder() const { return m_root + "/anvara"; }
    std::string File() const { return Folder() + "/registry"; }

    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static void Write(const std::string& path, const std::string& text) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << text;
    }

private:
    static int Remove(const char* path, const struct stat*, int, struct FTW*) {
        std::remove(path);
        return 0;
    }
    std::string m_root;
};
