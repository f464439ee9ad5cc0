/*
 * Resolves a file name stored in a model to a path that exists on this system. FindFile first
 * tries the name as given, with backslashes turned into slashes. Failing that it walks the name's
 * components from folder, keeping each component that exists as spelled and otherwise asking
 * MatchEntry for a folder entry that matches it ignoring case, or matches its code page 949 text
 * converted to UTF-8. A single unmatched component makes the result empty.
 */
#include "FileLookup.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <vector>

#include "platform/TextEncoding.h"

namespace {

bool Exists(const std::string& path) {
    struct stat status;
    return stat(path.c_str(), &status) == 0;
}

// An empty folder leaves the name relative to the current directory, and a trailing slash is not
// doubled: "a/" and "b" give "a/b".
std::string Join(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    if (folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

// The entry of folder that component names, ignoring letter case and trying
// the component's code page 949 reading; empty when none does.
std::string MatchEntry(const std::string& folder, const std::string& component) {
    // Only text that is not valid UTF-8 is converted; otherwise decoded stays empty and only the
    // case-insensitive match is tried.
    const std::string decoded =
        platform::IsValidUtf8(component) ? std::string() : platform::Cp949ToUtf8(component);
    if (!decoded.empty() && Exists(Join(folder, decoded))) return decoded;

    DIR* directory = opendir(folder.empty() ? "." : folder.c_str());
    if (!directory) return std::string();
    std::string match;
    // The first matching entry wins; readdir's order is unspecified, so with two entries differing
    // only in case either may be chosen.
    while (const dirent* entry = readdir(directory)) {
        const char* name = entry->d_name;
        if (strcasecmp(name, component.c_str()) == 0 || (!decoded.empty() && strcasecmp(name, decoded.c_str()) == 0)) {
            match = name;
            break;
        }
    }
    closedir(directory);
    return match;
}

}  // namespace

std::string FindFile(const std::string& folder, const std::string& name) {
    if (name.empty()) return std::string();
    std::string path = name;
    for (char& c : path)
        if (c == '\\') c = '/';
    const bool absolute = !path.empty() && path[0] == '/';
    const std::string exact = absolute ? path : Join(folder, path);
    if (Exists(exact)) return exact;

    std::vector<std::string> components;
    size_t start = 0;
    // The <= takes the piece after the last slash, and empty pieces are dropped: "a//b/" yields
    // "a" and "b".
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        if (slash == std::string::npos) slash = path.size();
        if (slash > start) components.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    // An absolute name is walked from the root, a relative one from folder.
    std::string found = absolute ? "/" : folder;
    for (const std::string& component : components) {
        const std::string direct = Join(found, component);
        if (Exists(direct)) {
            found = direct;
            continue;
        }
        const std::string entry = MatchEntry(found, component);
        if (entry.empty()) return std::string();
        found = Join(found, entry);
    }
    // A name made only of slashes has no components and finds nothing.
    return components.empty() ? std::string() : found;
}
