// Which file names the window opens as what: a name ending exactly in ".mby"
// or ".MBY" is a model, ".key" or ".KEY" a motion; any other spelling is
// neither. Loading, dropping files and stepping through a folder's models
// all go by these two.
#pragma once

#include <string>

bool IsModelFileName(const std::string& path);
bool IsMotionFileName(const std::string& path);
