// The floor a model load is measured against: a file read whole, with one
// read() loop, into fresh anonymous memory on which huge pages are advised.
// No parsing, no checking: what a load cannot go below on this machine,
// since it must bring the same bytes into the same kind of memory.
#pragma once

#include <string>

// Reads path whole as above and lets the memory go; false when it cannot be
// opened, read or given memory.
bool BareReadIntoHugePages(const std::string& path);
