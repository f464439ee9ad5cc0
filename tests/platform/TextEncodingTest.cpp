// Names in code page 949 become UTF-8, one converter serving every name a
// thread decodes: what one name leaves behind must never reach the next.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "platform/TextEncoding.h"

namespace {

TEST(TextEncoding, EachNameIsDecodedOnItsOwn) {
    const struct {
        std::string bytes;
        std::string shown;
    } rows[] = {
        {"\xB8\xF6", "\xEB\xAA\xB8"},                     // 몸
        {"\xB8", "\xEF\xBF\xBD"},                         // a lead byte cut off: U+FFFD
        {"\xB8\xD3\xB8\xAE", "\xEB\xA8\xB8\xEB\xA6\xAC"},  // 머리, right after the cut-off one
        {"a\xFF" "b", "a\xEF\xBF\xBD" "b"},                // a byte that is no character
        {"", ""},
        {"skin", "skin"},
    };
    for (int round = 0; round < 2; ++round)
        for (const auto& row : rows) EXPECT_EQ(platform::Cp949ToUtf8(row.bytes), row.shown) << row.shown;
    // Another thread has a converter of its own.
    std::string other;
    std::thread([&] { other = platform::Cp949ToUtf8("\xB8\xF6"); }).join();
    EXPECT_EQ(other, "\xEB\xAA\xB8");
    EXPECT_EQ(platform::DecodeName("\xEB\xAA\xB8"), "\xEB\xAA\xB8");  // already UTF-8
}

}  // namespace
