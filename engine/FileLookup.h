// Finding a file named inside a model file. Models were made on Windows, where
// names are case-insensitive, folders are separated by backslashes, and text
// is code page 949.
#pragma once

#include <string>

// The path of the file name names, relative to folder (or the current
// directory when folder is empty) unless name is absolute. A backslash is a
// folder separator. When the exact path does not exist, each component is
// matched case-insensitively against its folder's entries, and a code page
// 949 component is also tried as UTF-8. Empty when nothing matches.
std::string FindFile(const std::string& folder, const std::string& name);
