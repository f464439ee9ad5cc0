// Runs a program to its end and collects what it wrote: the command-line
// tests drive `anvara` as users and scripts do.
#pragma once

#include <string>
#include <vector>

struct ProcessResult {
    int status = -1;  // the exit status, or -1 when it did not exit normally
    std::string out;
    std::string err;
};

// Runs program with arguments; environment entries "NAME=value" are added,
// and "NAME" alone (no '=') removes a variable. A non-empty workingDirectory
// is where the program starts.
ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& arguments,
                         const std::vector<std::string>& environment = {},
                         const std::string& workingDirectory = std::string());
