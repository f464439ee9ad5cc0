/*
 * Converts between the registry tree held in memory and its text form, and applies single changes
 * to that tree. The tree is a map keyed by the lower-cased full key path, and adding a key through
 * EnsureKey also adds each missing ancestor. FormatRegistryText writes a header line, then one
 * [path] line per key followed by quoted name = type:data lines. ParseRegistryText reads the same
 * form back line by line through Parser and ParseValue, stopping with a line-numbered reason at
 * the first bad line. Quote escapes control bytes and malformed UTF-8, so the written file is
 * UTF-8 text.
 */
#include "RegistryFormat.h"

#include <cstdio>

#include "platform/TextEncoding.h"

namespace platform {

namespace {

// The first line that is not blank or a comment must equal this, apart from spaces and tabs around
// it.
const char kHeader[] = "Anvara registry 1";

// Splits at every backslash and keeps empty parts. Two backslashes in a row give an empty part,
// and an empty path gives one empty part; ValidKeyPath rejects both.
std::vector<std::string> SplitPath(const std::string& path) {
    std::vector<std::string> parts;
    std::string::size_type start = 0;
    for (;;) {
        const std::string::size_type end = path.find('\\', start);
        parts.push_back(path.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) return parts;
        start = end + 1;
    }
}

// Returns the key for path, creating it and any missing ancestor. The map is keyed by the folded
// form, while each created key keeps the spelling given in path.
RegistryKeyData& EnsureKey(RegistryTree* tree, const std::string& path) {
    // Most changes go to a key that is there: one look-up, not one per parent.
    const auto found = tree->find(FoldRegistryName(path));
    if (found != tree->end()) return found->second;
    std::string display;
    RegistryTree::iterator it = tree->end();
    // For a new key Root\A\B, the entries Root, Root\A and Root\A\B are found or made in turn. An
    // existing ancestor keeps its earlier spelling, and the iterator ends on the last part.
    for (const std::string& part : SplitPath(path)) {
        if (!display.empty()) display += '\\';
        display += part;
        it = tree->find(FoldRegistryName(display));
        if (it == tree->end()) it = tree->emplace(FoldRegistryName(display), RegistryKeyData{display, {}}).first;
    }
    return it->second;
}

// Length of the well-formed UTF-8 sequence at text[i], or 0 when the bytes
// there are not one (overlong forms, surrogates and values past U+10FFFF
// included).
std::size_t Utf8SequenceLength(const std::string& text, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80) return 1;
    std::size_t length;
    // The second byte's range is narrowed to refuse overlong forms after 0xE0 and 0xF0, UTF-16
    // surrogates after 0xED, and values past U+10FFFF after 0xF4.
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is not well-formed.
    if (text.size() - i < length) return 0;
    if (byte(i + 1) < low || byte(i + 1) > high) return 0;
    for (std::size_t k = 2; k < length; ++k) {
        if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
    }
    return length;
}

std::string Quote(const std::string& text) {
    std::string out = "\"";
    // Walks the text by UTF-8 sequences. Backslash, quote, newline, carriage return and tab get
    // letter escapes. Other controls, DEL and any byte that starts no well-formed sequence become
    // \x and two lowercase hex digits. Example: a lone 0xC3 byte followed by 'a' becomes \xc3a.
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const std::size_t length = Utf8SequenceLength(text, i);
        if (c == '\\' || c == '"') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c == 0x7F || length == 0) {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
            out += escaped;
        } else {
            // A valid sequence advances i by its whole length; each escape above advances it by
            // one byte.
            out.append(text, i, length);
            i += length;
            continue;
        }
        ++i;
    }
    return out + '"';
}

// Example: the bytes 01 and AB give "01,ab", and empty data gives an empty string.
std::string HexBytes(const std::string& data) {
    std::string out;
    for (std::size_t i = 0; i < data.size(); ++i) {
        char byte[4];
        std::snprintf(byte, sizeof byte, i ? ",%02x" : "%02x", static_cast<unsigned char>(data[i]));
        out += byte;
    }
    return out;
}

std::string HexNumber(const std::string& data) {
    std::string out;
    // Bytes are printed last first, so little-endian data 78 56 34 12 gives "12345678".
    for (std::size_t i = data.size(); i-- > 0;) {
        char byte[3];
        std::snprintf(byte, sizeof byte, "%02x", static_cast<unsigned char>(data[i]));
        out += byte;
    }
    return out;
}

std::string FormatValue(const RegistryValue& value) {
    const std::string& data = value.data;
    // Only a string whose single NUL is its last byte is written as quoted text, since parsing
    // adds that NUL back. A string with no terminator or with an inner NUL falls through to the
    // hex(n) form, which keeps its bytes exactly.
    const bool text = (value.type == REG_SZ || value.type == REG_EXPAND_SZ) && !data.empty() &&
                      data.find('\0') == data.size() - 1;
    if (text) {
        return (value.type == REG_SZ ? "sz:" : "expand_sz:") + Quote(data.substr(0, data.size() - 1));
    }
    // A DWORD or QWORD of the wrong size also falls through to hex(n).
    if (value.type == REG_DWORD && data.size() == 4) return "dword:" + HexNumber(data);
    if (value.type == REG_QWORD && data.size() == 8) return "qword:" + HexNumber(data);
    if (value.type == REG_BINARY) return "binary:" + HexBytes(data);
    return "hex(" + std::to_string(value.type) + "):" + HexBytes(data);
}

// Reads the file's text one line at a time; every helper fails with a reason.
class Parser {
public:
    // m_line is held by reference, so the line must outlive the parser.
    Parser(const std::string& line, std::size_t number) : m_line(line), m_number(number) {}

    bool Fail(const std::string& what, std::string* reason) const {
        *reason = "line " + std::to_string(m_number) + ": " + what;
        return false;
    }

    // AtEnd skips spaces and tabs before it checks, so it moves the cursor.
    bool AtEnd() {
        SkipSpaces();
        return m_at == m_line.size();
    }
    void SkipSpaces() {
        while (m_at < m_line.size() && (m_line[m_at] == ' ' || m_line[m_at] == '\t')) ++m_at;
    }
    bool Take(char c) {
        if (m_at < m_line.size() && m_line[m_at] == c) {
            ++m_at;
            return true;
        }
        return false;
    }
    // Letters, digits, '_', '(' and ')' up to the ':' that ends a type tag.
    bool TypeTag(std::string* tag) {
        // The tag is everything from the cursor to the next colon, whatever it holds; ParseValue
        // then compares it with the known tags.
        const std::string::size_type colon = m_line.find(':', m_at);
        if (colon == std::string::npos) return false;
        *tag = m_line.substr(m_at, colon - m_at);
        m_at = colon + 1;
        return true;
    }

    bool Quoted(std::string* out, std::string* reason) {
        if (!Take('"')) return Fail("a quoted text was expected", reason);
        out->clear();
        while (m_at < m_line.size()) {
            const char c = m_line[m_at++];
            if (c == '"') return true;
            // A raw control byte, even a tab, is refused inside quotes; such bytes appear only as
            // escapes, which is how Quote writes them.
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return Fail("a control character inside quotes", reason);
            if (c != '\\') {
                *out += c;
                continue;
            }
            // A backslash that ends the line leaves the loop and is reported as unclosed quotes.
            if (m_at == m_line.size()) break;
            const char e = m_line[m_at++];
            if (e == '\\' || e == '"') {
                *out += e;
            } else if (e == 'n') {
                *out += '\n';
            } else if (e == 'r') {
                *out += '\r';
            } else if (e == 't') {
                *out += '\t';
            } else if (e == 'x') {
                int byte;
                if (!HexDigits(2, &byte)) return Fail("\\x needs two hex digits", reason);
                *out += static_cast<char>(byte);
            } else {
                return Fail(std::string("unknown escape \\") + e, reason);
            }
        }
        return Fail("the quotes are not closed", reason);
    }

    // Reads exactly count hex digits of either case. On failure the cursor stays past the digits
    // already read.
    bool HexDigits(int count, int* value) {
        *value = 0;
        for (int k = 0; k < count; ++k) {
            if (m_at >= m_line.size()) return false;
            const char c = m_line[m_at];
            int digit;
            if (c >= '0' && c <= '9') digit = c - '0';
            else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
            else return false;
            *value = *value * 16 + digit;
            ++m_at;
        }
        return true;
    }

    // count*2 hex digits, most significant first, stored least significant first.
    bool Number(int bytes, std::string* data) {
        // Example: for dword 12345678 the first pair, 12, goes to byte 3 and the last pair, 78, to
        // byte 0, the inverse of HexNumber.
        data->assign(static_cast<std::size_t>(bytes), '\0');
        for (int k = bytes - 1; k >= 0; --k) {
            int byte;
            if (!HexDigits(2, &byte)) return false;
            (*data)[static_cast<std::size_t>(k)] = static_cast<char>(byte);
        }
        return true;
    }

    bool Bytes(std::string* data) {
        data->clear();
        // An empty list, as HexBytes writes for empty data, is accepted. Otherwise pairs are split
        // by commas with no spaces around them.
        if (AtEnd()) return true;
        do {
            int byte;
            if (!HexDigits(2, &byte)) return false;
            *data += static_cast<char>(byte);
        } while (Take(','));
        return true;
    }

private:
    const std::string& m_line;
    std::size_t m_number;
    // Cursor into m_line; each helper advances it past what it consumed.
    std::size_t m_at = 0;
};

// The first part must name one of the two roots in any letter case, and no part may be empty or
// hold a control character. A trailing backslash, for example, makes an empty last part and is
// refused.
bool ValidKeyPath(const std::string& path) {
    const std::vector<std::string> parts = SplitPath(path);
    if (!IsRegistryRoot(parts.front())) return false;
    for (const std::string& part : parts) {
        if (part.empty()) return false;
        for (char c : part) {
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
        }
    }
    return true;
}

bool ParseValue(Parser& parser, RegistryValue* value, std::string* reason) {
    if (!parser.Quoted(&value->name, reason)) return false;
    parser.SkipSpaces();
    if (!parser.Take('=')) return parser.Fail("'=' was expected after the value name", reason);
    parser.SkipSpaces();
    std::string tag;
    if (!parser.TypeTag(&tag)) return parser.Fail("a type such as sz: was expected", reason);
    bool ok;
    if (tag == "sz" || tag == "expand_sz") {
        value->type = tag == "sz" ? REG_SZ : REG_EXPAND_SZ;
        if (!parser.Quoted(&value->data, reason)) return false;
        // The terminating NUL is stored in the data, which FormatValue expects and strips again.
        value->data += '\0';
        ok = true;
    } else if (tag == "dword") {
        value->type = REG_DWORD;
        ok = parser.Number(4, &value->data);
    } else if (tag == "qword") {
        value->type = REG_QWORD;
        ok = parser.Number(8, &value->data);
    } else if (tag == "binary") {
        value->type = REG_BINARY;
        ok = parser.Bytes(&value->data);
    } else if (tag.size() > 5 && tag.size() <= 15 && tag.compare(0, 4, "hex(") == 0 && tag.back() == ')') {
        unsigned long long type = 0;
        for (std::size_t k = 4; k + 1 < tag.size(); ++k) {
            if (tag[k] < '0' || tag[k] > '9') return parser.Fail("unknown type \"" + tag + "\"", reason);
            type = type * 10 + static_cast<unsigned>(tag[k] - '0');
        }
        if (type > 0xFFFFFFFFull) return parser.Fail("unknown type \"" + tag + "\"", reason);
        value->type = static_cast<DWORD>(type);
        ok = parser.Bytes(&value->data);
    } else {
        return parser.Fail("unknown type \"" + tag + "\"", reason);
    }
    if (!ok) return parser.Fail("the " + tag + " data is malformed", reason);
    // After the data only spaces and tabs may follow, so a trailing comment on a value line is an
    // error.
    if (!parser.AtEnd()) return parser.Fail("unexpected text after the value", reason);
    return true;
}

}  // namespace

// Only ASCII A-Z are lowered; every other byte, including those of UTF-8 sequences, is kept, so
// non-ASCII letters compare case-sensitively.
std::string FoldRegistryName(const std::string& name) {
    std::string folded = name;
    for (char& c : folded) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return folded;
}

bool IsRegistryRoot(const std::string& name) {
    const std::string folded = FoldRegistryName(name);
    return folded == "hkey_current_user" || folded == "hkey_classes_root";
}

// Returns ERROR_SUCCESS, ERROR_FILE_NOT_FOUND when a value or key to delete is missing,
// ERROR_ACCESS_DENIED for a root or a key with subkeys, and ERROR_INVALID_PARAMETER for an unknown
// kind.
LONG ApplyRegistryChange(RegistryTree* tree, const RegistryChange& change) {
    switch (change.kind) {
    case RegistryChange::CreateKey:
        // CreateKey and SetValue both make any missing parent keys as well.
        EnsureKey(tree, change.path);
        return ERROR_SUCCESS;
    case RegistryChange::SetValue:
        EnsureKey(tree, change.path).values.Set(change.value);
        return ERROR_SUCCESS;
    case RegistryChange::DeleteValue: {
        const auto key = tree->find(FoldRegistryName(change.path));
        if (key == tree->end()) return ERROR_FILE_NOT_FOUND;
        return key->second.values.Remove(change.value.name) ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
    }
    case RegistryChange::ClearValues: {
        const auto key = tree->find(FoldRegistryName(change.path));
        // Clearing the values of a missing key succeeds without creating it.
        if (key != tree->end()) key->second.values.Clear();
        return ERROR_SUCCESS;
    }
    case RegistryChange::DeleteKey: {
        const std::string folded = FoldRegistryName(change.path);
        const auto key = tree->find(folded);
        if (key == tree->end()) return ERROR_FILE_NOT_FOUND;
        // A key with subkeys, like a root, is deleted only once it is empty.
        if (IsRegistryRoot(folded) || !RegistrySubkeys(*tree, folded).empty()) return ERROR_ACCESS_DENIED;
        tree->erase(key);
        return ERROR_SUCCESS;
    }
    }
    return ERROR_INVALID_PARAMETER;
}

std::vector<const RegistryKeyData*> RegistrySubkeys(const RegistryTree& tree, const std::string& foldedPath) {
    std::vector<const RegistryKeyData*> subkeys;
    const std::string prefix = foldedPath + '\\';
    // Folded paths that share a prefix sort together, so lower_bound on "path\" finds the first
    // descendant and the loop stops at the first entry without that prefix. Only entries with no
    // further backslash are direct children; foldedPath must already be folded.
    for (auto it = tree.lower_bound(prefix); it != tree.end() && it->first.compare(0, prefix.size(), prefix) == 0; ++it) {
        if (it->first.find('\\', prefix.size()) == std::string::npos) subkeys.push_back(&it->second);
    }
    return subkeys;
}

std::string FormatRegistryText(const RegistryTree& tree) {
    std::string text = std::string(kHeader) + "\n"
        "; The program's settings: each [key] line is followed by its values.\n";
    // Keys come out in folded-path order whatever order they were added in, each under its display
    // path, and a key with no values still gets its [path] line.
    for (const auto& entry : tree) {
        text += "\n[" + entry.second.path + "]\n";
        entry.second.values.ForEach([&text](const RegistryValue& value) {
            text += Quote(value.name);
            text += " = ";
            text += FormatValue(value);
            text += '\n';
        });
    }
    return text;
}

bool ParseRegistryText(const std::string& text, RegistryTree* tree, std::string* reason) {
    // A failure returns at the first bad line and leaves the keys read so far in tree;
    // ReadRegistryFile clears them.
    tree->clear();
    // The whole text must be UTF-8 first, so any other bytes can only come in through \x escapes.
    if (!IsValidUtf8(text)) {
        *reason = "the file is not UTF-8 text";
        return false;
    }
    bool headerSeen = false;
    RegistryKeyData* key = nullptr;  // the key the lines now read belong to
    std::size_t number = 0;
    // Lines are split at '\n' and a trailing '\r' is dropped, so CRLF files read the same.
    // Numbering starts at 1 and counts blank lines.
    for (std::string::size_type start = 0; start < text.size();) {
        std::string::size_type end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        Parser parser(line, number);
        // Blank lines and lines whose first non-blank character is ';' are skipped everywhere,
        // also before the header.
        if (parser.AtEnd()) continue;
        const std::string::size_type first = line.find_first_not_of(" \t");
        if (line[first] == ';') continue;
        if (!headerSeen) {
            if (line.substr(first, line.find_last_not_of(" \t") + 1 - first) != kHeader) {
                return parser.Fail(std::string("\"") + kHeader + "\" was expected", reason);
            }
            headerSeen = true;
            continue;
        }
        if (line[first] == '[') {
            const std::string::size_type last = line.find_last_not_of(" \t");
            if (line[last] != ']') return parser.Fail("a key line must end with ']'", reason);
            // Spaces and tabs outside the brackets are dropped, but any inside them stay part of
            // the path and are checked by ValidKeyPath.
            const std::string path = line.substr(first + 1, last - first - 1);
            if (!ValidKeyPath(path)) return parser.Fail("\"" + path + "\" is not a key path", reason);
            // A key line seen twice reopens the same key, so values from both places land in one
            // key.
            key = &EnsureKey(tree, path);
            continue;
        }
        if (line[first] == '"') {
            if (!key) return parser.Fail("a value before any key", reason);
            RegistryValue value;
            parser.SkipSpaces();
            if (!ParseValue(parser, &value, reason)) return false;
            key->values.Set(std::move(value));
            continue;
        }
        return parser.Fail("not a key, a value or a comment", reason);
    }
    // A file of only blank lines and comments gets the no-header reason; only a zero-length text
    // is called empty.
    if (!headerSeen) {
        *reason = text.empty() ? "the file is empty" : "the file has no header line";
        return false;
    }
    return true;
}

}  // namespace platform
