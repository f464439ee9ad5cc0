/*
 * Shown decodes bytes as names are decoded, then escapes control characters one at a time.
 * PrintRefusal and PrintWarnings pass both the file and the text through it, and Refuse adds the
 * exit status 1.
 */
#include "TerminalText.h"

#include "platform/TextEncoding.h"

std::string Shown(const std::string& bytes) {
    const std::string text = platform::DecodeName(bytes);
    std::string shown;
    shown.reserve(text.size());
    char escape[8];
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7f) {
            std::snprintf(escape, sizeof escape, "\\x%02x", c);
            shown += escape;
        } else if (c == 0xc2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(text[i + 1]) <= 0x9f) {
            // The decoded text is UTF-8, where C2 80 to C2 9F are the C1 controls.
            std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned char>(text[i + 1]));
            shown += escape;
            ++i;
        } else {
            shown += text[i];
        }
    }
    return shown;
}

void PrintRefusal(std::FILE* out, const std::string& file, const std::string& reason) {
    std::fprintf(out, "anvara: %s: %s\n", Shown(file).c_str(), Shown(reason).c_str());
}

int Refuse(std::FILE* out, const std::string& file, const std::string& reason) {
    PrintRefusal(out, file, reason);
    return 1;
}

void PrintWarnings(std::FILE* out, const std::string& file, const std::vector<std::string>& warnings) {
    for (const std::string& warning : warnings)
        std::fprintf(out, "anvara: %s: warning: %s\n", Shown(file).c_str(), Shown(warning).c_str());
}
