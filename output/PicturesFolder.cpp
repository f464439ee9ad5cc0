/*
 * Works out the user's pictures folder and makes a chain of folders. The overload without
 * arguments finds the home folder in HOME or, failing that, in the password database, and hands it
 * with XDG_CONFIG_HOME to the two-argument PicturesFolder. That one reads XDG_PICTURES_DIR from
 * user-dirs.dirs through FromUserDirs, which unquotes each value with Unquote, and falls back to
 * home + "/Pictures". MakeFolders is separate and makes each folder of a path in turn.
 */
#include "PicturesFolder.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

namespace {

// The text between the double quotes that open and close value, with the
// shell's backslash escapes undone; false when it is not quoted so.
bool Unquote(const std::string& value, std::string* text) {
    // Needs an opening quote and room for a closing one.
    if (value.size() < 2 || value.front() != '"') return false;
    text->clear();
    for (std::size_t i = 1; i < value.size(); ++i) {
        const char c = value[i];
        // The first unescaped quote ends the text; only spaces, tabs and carriage returns may
        // follow, so "a" # x is refused.
        if (c == '"') return value.find_first_not_of(" \t\r", i + 1) == std::string::npos;
        // A backslash takes the next character whatever it is, so \" adds a quote instead of
        // closing; a backslash at the very end is kept as itself.
        if (c == '\\' && i + 1 < value.size()) {
            *text += value[++i];
        } else {
            *text += c;
        }
    }
    return false;
}

std::string Trimmed(const std::string& path) {
    std::string trimmed = path;
    while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
    return trimmed;
}

// XDG_PICTURES_DIR as the file gives it, made absolute; empty for none. The
// last assignment counts, as it does when the shell reads the file.
std::string FromUserDirs(const std::string& file, const std::string& home) {
    std::ifstream in(file);
    std::string line, found;
    const std::string name = "XDG_PICTURES_DIR=";
    while (std::getline(in, line)) {
        const std::size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line.compare(start, name.size(), name) != 0) continue;
        std::string text;
        if (!Unquote(line.substr(start + name.size()), &text)) continue;
        // "$HOME" counts only alone or before a slash: "$HOME/Bilder" becomes home + "/Bilder",
        // while "$HOMEX" or any relative value clears what an earlier line set.
        if (text.rfind("$HOME", 0) == 0 && (text.size() == 5 || text[5] == '/'))
            found = home + text.substr(5);
        else if (!text.empty() && text[0] == '/')
            found = text;
        else
            found.clear();
    }
    // A value that is the home folder itself counts as none, so "/home/u/" with home "/home/u"
    // falls back to Pictures.
    if (!found.empty() && Trimmed(found) == Trimmed(home)) return std::string();
    return found;
}

}  // namespace

std::string PicturesFolder(const std::string& home, const std::string& configHome) {
    // A relative XDG_CONFIG_HOME is ignored, as is an empty one.
    const std::string config = configHome.empty() || configHome[0] != '/' ? home + "/.config" : configHome;
    const std::string named = FromUserDirs(config + "/user-dirs.dirs", home);
    return named.empty() ? home + "/Pictures" : Trimmed(named);
}

std::string PicturesFolder() {
    std::string home;
    if (const char* variable = std::getenv("HOME"); variable && variable[0] == '/') {
        home = variable;
    } else {
        // Should 16384 bytes be too small, the call fails and home stays empty.
        std::vector<char> buffer(16384);
        passwd entry{};
        passwd* result = nullptr;
        if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &result) == 0 && result && result->pw_dir)
            home = result->pw_dir;
    }
    if (home.empty()) return std::string();
    const char* config = std::getenv("XDG_CONFIG_HOME");
    return PicturesFolder(Trimmed(home), config ? config : "");
}

bool MakeFolders(const std::string& folder, std::string* reason) {
    if (folder.empty()) {
        *reason = "is not a folder name";
        return false;
    }
    // Each prefix up to a separator, then the whole path.
    for (std::size_t end = folder.find('/', 1);; end = folder.find('/', end + 1)) {
        const std::string part = end == std::string::npos ? folder : folder.substr(0, end);
        // EEXIST is also what an existing file gives, so the stat below is what proves each part
        // is a folder.
        if (!part.empty() && mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) {
            *reason = part + ": cannot be made (" + std::strerror(errno) + ")";
            return false;
        }
        struct stat status;
        if (!part.empty() && (stat(part.c_str(), &status) != 0 || !S_ISDIR(status.st_mode))) {
            *reason = part + ": is not a folder";
            return false;
        }
        // The loop ends only here, after the whole path, or on a failure above.
        if (end == std::string::npos) return true;
    }
}
