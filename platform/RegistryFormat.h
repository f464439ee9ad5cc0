// The registry's contents in memory, the changes one program makes to them,
// and the text file they are kept in.
//
// The file is UTF-8 text. Its first line (after any comment lines starting
// with ';' and blank lines) is "Anvara registry 1". Then each key has a line
// "[HKEY_CURRENT_USER\Software\Taldo]" with its full path, followed by its
// values, one per line:
//     "MBY" = sz:"/home/me/models"
//     "Count" = dword:0000002a
//     "Size" = qword:0000000100000000
//     "Blob" = binary:01,02,ff
//     "Other" = hex(7):41,00,00
// Names and texts are quoted with the escapes \\ \" \n \r \t and \xHH (any
// other control byte, and bytes that are not UTF-8). The default value has
// the name "". sz and expand_sz hold a text whose stored form ends with one
// zero byte; any value that does not fit its type's short form is written
// as hex(type) bytes.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/RegistryTypes.h"
#include "platform/RegistryValues.h"

namespace platform {

struct RegistryKeyData {
    std::string path;        // as first created, e.g. "HKEY_CURRENT_USER\Software"
    RegistryValues values;   // in the order they were first set
};

// Every key by its folded full path (names compare without regard to ASCII
// case). A key's parents are always present.
typedef std::map<std::string, RegistryKeyData> RegistryTree;

// One change a program made, replayed onto the file's newest contents when
// it saves (and when it reads the file again).
struct RegistryChange {
    // ClearValues removes every value of the key and keeps its subkeys.
    enum Kind { CreateKey, DeleteKey, SetValue, DeleteValue, ClearValues } kind;
    std::string path;  // the key, as written by the program
    RegistryValue value;  // SetValue: name, type, data; DeleteValue: name
};

// The name as the store compares it: ASCII letters in lower case.
std::string FoldRegistryName(const std::string& name);

// True for the two roots the store keeps ("HKEY_CURRENT_USER", "HKEY_CLASSES_ROOT").
bool IsRegistryRoot(const std::string& name);

// Applies one change. Creating a key or setting a value creates the key's
// missing parents; deleting a key that has subkeys, or something that is not
// there, changes nothing; clearing a key that is not there succeeds with
// nothing to clear. Returns the result code the change had.
LONG ApplyRegistryChange(RegistryTree* tree, const RegistryChange& change);

// The immediate subkeys of the key with folded path, in folded-name order.
std::vector<const RegistryKeyData*> RegistrySubkeys(const RegistryTree& tree, const std::string& foldedPath);

std::string FormatRegistryText(const RegistryTree& tree);

// Reads text into tree; false with a reason ("line 7: unknown type \"sx\"")
// when it is not a registry file as FormatRegistryText writes them.
bool ParseRegistryText(const std::string& text, RegistryTree* tree, std::string* reason);

}  // namespace platform
