// The settings store's text file: every input is either refused with a
// reason or read into keys and values that, written out again and read
// back, are the same keys and values. Any difference is a crash.
#include <cstdint>
#include <string>

#include "platform/RegistryFormat.h"

using platform::RegistryTree;

namespace {

bool SameValues(const RegistryTree& a, const RegistryTree& b) {
    if (a.size() != b.size()) return false;
    for (auto x = a.begin(), y = b.begin(); x != a.end(); ++x, ++y) {
        if (x->first != y->first || x->second.path != y->second.path) return false;
        const auto& xs = x->second.values;
        const auto& ys = y->second.values;
        if (xs.Size() != ys.Size()) return false;
        for (std::size_t i = 0; i < xs.Size(); ++i) {
            const platform::RegistryValue& x = xs.At(i);
            const platform::RegistryValue& y = ys.At(i);
            if (x.name != y.name || x.type != y.type || x.data != y.data) return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    RegistryTree tree;
    std::string reason;
    if (!platform::ParseRegistryText(text, &tree, &reason)) {
        if (reason.empty()) __builtin_trap();  // every refusal has a reason
        return 0;
    }
    const std::string written = platform::FormatRegistryText(tree);
    RegistryTree again;
    if (!platform::ParseRegistryText(written, &again, &reason)) __builtin_trap();  // what is written reads back
    if (!SameValues(tree, again)) __builtin_trap();
    if (platform::FormatRegistryText(again) != written) __builtin_trap();
    return 0;
}
