/*
 * Finds the sample files under the folder the build passes in as ANVARA_SAMPLES_DIR. Paths are
 * inspected with lstat, so a link is reported as itself and is not followed.
 */
#include "Files.h"

#include <sys/stat.h>

#include <fstream>
#include <iterator>

std::string SamplesFolder() { return ANVARA_SAMPLES_DIR; }

std::string SamplePath(const std::string& name) { return SamplesFolder() + "/" + name; }

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened leaves the stream failed, so the iterator range is empty and so
    // is the result.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool Exists(const std::string& path) {
    struct stat status;
    return lstat(path.c_str(), &status) == 0;
}

mode_t TypeOf(const std::string& path) {
    struct stat status;
    return lstat(path.c_str(), &status) == 0 ? (status.st_mode & S_IFMT) : 0;
}
