// Names read from files are bytes written on Korean Windows systems: code
// page 949 or, in newer files, UTF-8. The program works in UTF-8 throughout.
#pragma once

#include <string>

namespace platform {

bool IsValidUtf8(const std::string& bytes);

// Decodes code page 949 (Unified Hangul Code) into UTF-8. Bytes that decode
// to nothing become U+FFFD.
std::string Cp949ToUtf8(const std::string& bytes);

// A name as the program shows it: the bytes themselves when they are valid
// UTF-8, otherwise their code page 949 reading.
std::string DecodeName(const std::string& bytes);

}  // namespace platform
