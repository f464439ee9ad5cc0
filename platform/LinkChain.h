// Where a chain of symbolic links leads, for files that are replaced by
// renaming a new file over them: the rename must land on the file the
// links lead to, beside it, so that the links themselves stay.
#pragma once

#include <string>

namespace platform {

// The file that path leads to through symbolic links (path itself when it
// is no link), whether that file exists or not: a dangling link leads to
// the missing file it names. A relative link is read from its own folder.
// Only the last name of each step is followed; folders on the way may be
// links, the file lands in the same place through them. When a link was
// followed, the target's folder is given as realpath gives it (when it
// exists), so messages name the file plainly. Returns 0, or the
// errno that stopped the walk (ELOOP for a chain of more than 40 links or
// a circle).
int ResolveLinkChain(const std::string& path, std::string* target);

}  // namespace platform
