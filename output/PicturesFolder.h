// The user's pictures folder, where a picture saved without a dialog goes:
// the XDG pictures directory, as the desktop's user-dirs.dirs names it, or
// ~/Pictures when it names none.
#pragma once

#include <string>

// The pictures folder for a user whose home is home and whose configuration
// folder is configHome (empty: home/.config): XDG_PICTURES_DIR from
// configHome/user-dirs.dirs ("$HOME/..." or an absolute path, in double
// quotes, backslash escapes as the shell reads them), else home/Pictures. A
// value naming the home folder itself (the desktop's way of switching a
// folder off), a relative one and a file that cannot be read all count as
// none. Touches nothing but that file.
std::string PicturesFolder(const std::string& home, const std::string& configHome);

// The same for this process: HOME (else the password entry's home) and
// XDG_CONFIG_HOME. Empty when no home folder can be found.
std::string PicturesFolder();

// Makes folder and its missing parents (mode 0777 less the umask). False,
// with a one-line reason, when it cannot, or when folder or a parent exists
// but is not a folder.
bool MakeFolders(const std::string& folder, std::string* reason);
