// The order in which people expect numbered file names: runs of digits
// compare by their value ("a2" before "a10"), other characters without
// regard to case, and names that still tie compare character by character,
// so that no two different names are ever equal.
#pragma once

#include <QString>

// True when a comes before b. Digit runs of any length compare by value
// (leading zeros do not count until the final tie-break).
bool NaturalLess(const QString& a, const QString& b);
