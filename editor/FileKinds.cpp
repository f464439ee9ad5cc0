/*
 * Decides a path's kind by its exact trailing bytes, so case counts letter by letter.
 */
#include "FileKinds.h"

namespace {

// A suffix longer than the text matches nothing, which also keeps the compare's start offset
// valid.
bool EndsWith(const std::string& text, const char* suffix) {
    const std::string::size_type length = std::char_traits<char>::length(suffix);
    return text.size() >= length && text.compare(text.size() - length, length, suffix) == 0;
}

}  // namespace

bool IsModelFileName(const std::string& path) { return EndsWith(path, ".mby") || EndsWith(path, ".MBY"); }

bool IsMotionFileName(const std::string& path) { return EndsWith(path, ".key") || EndsWith(path, ".KEY"); }
