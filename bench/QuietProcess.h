// A program run as a whole process for a benchmark, as a file manager or a
// script runs it: no shell, its output and errors thrown away, nothing
// collected that would add to the time measured.
#pragma once

#include <string>
#include <vector>

// Runs arguments[0] with arguments to its end; true when it exits 0.
bool Spawn(const std::vector<std::string>& arguments);
