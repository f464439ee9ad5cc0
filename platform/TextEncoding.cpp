#include "TextEncoding.h"

#include <iconv.h>

#include <cerrno>

namespace platform {

namespace {

const char kReplacement[] = "\xEF\xBF\xBD";  // U+FFFD

// One converter for each thread, opened at its first use: opening one costs
// many times what converting a name does, and a model may hold thousands of
// names. Closed when its thread ends.
class Cp949Converter {
public:
    Cp949Converter() : m_converter(iconv_open("UTF-8", "CP949")) {}
    ~Cp949Converter() {
        if (Opened()) iconv_close(m_converter);
    }
    Cp949Converter(const Cp949Converter&) = delete;
    Cp949Converter& operator=(const Cp949Converter&) = delete;

    bool Opened() const { return m_converter != reinterpret_cast<iconv_t>(-1); }
    // The converter, back in its initial state.
    iconv_t Fresh() {
        iconv(m_converter, nullptr, nullptr, nullptr, nullptr);
        return m_converter;
    }

private:
    iconv_t m_converter;
};

}  // namespace

bool IsValidUtf8(const std::string& bytes) {
    size_t i = 0;
    const size_t n = bytes.size();
    while (i < n) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        int extra;
        unsigned min;
        unsigned codePoint;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1, min = 0x80, codePoint = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2, min = 0x800, codePoint = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3, min = 0x10000, codePoint = c & 0x07;
        } else {
            return false;
        }
        if (n - i - 1 < static_cast<size_t>(extra)) return false;
        for (int k = 1; k <= extra; ++k) {
            const auto follow = static_cast<unsigned char>(bytes[i + k]);
            if ((follow & 0xC0) != 0x80) return false;
            codePoint = (codePoint << 6) | (follow & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        if (codePoint < min || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) return false;
        i += static_cast<size_t>(extra) + 1;
    }
    return true;
}

std::string Cp949ToUtf8(const std::string& bytes) {
    thread_local Cp949Converter cp949;
    if (!cp949.Opened()) {
        // No converter: keep ASCII, mark everything else.
        std::string ascii;
        for (char c : bytes) ascii += (static_cast<unsigned char>(c) < 0x80) ? std::string(1, c) : kReplacement;
        return ascii;
    }
    iconv_t converter = cp949.Fresh();
    std::string out;
    char buffer[256];
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = bytes.size();
    while (inLeft > 0) {
        char* outPtr = buffer;
        size_t outLeft = sizeof buffer;
        const size_t result = iconv(converter, &in, &inLeft, &outPtr, &outLeft);
        out.append(buffer, static_cast<size_t>(outPtr - buffer));
        if (result != static_cast<size_t>(-1)) continue;
        if (errno == E2BIG) continue;
        // An invalid or cut-off sequence: one replacement per bad lead byte.
        out += kReplacement;
        ++in;
        --inLeft;
    }
    return out;
}

std::string DecodeName(const std::string& bytes) {
    return IsValidUtf8(bytes) ? bytes : Cp949ToUtf8(bytes);
}

}  // namespace platform
