// Starting the window program, `anvara-window`, which is installed beside
// `anvara`: the command-line verbs stay free of Qt and start quickly.
#pragma once

// Replaces this process with anvara-window, passing the arguments on. Returns
// only when that fails, with the exit status to use (after one line on
// standard error).
int StartWindowProgram(int argc, char** argv);
