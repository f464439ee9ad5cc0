// The values of one registry key, found by name without regard to ASCII case
// and kept in the order they were first set. Finding, setting and removing
// a value cost the same however many values the key holds, so a key bloated
// to tens of thousands of values still loads, saves and answers at once.
#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/RegistryTypes.h"

namespace platform {

struct RegistryValue {
    std::string name;
    DWORD type = REG_NONE;
    std::string data;
};

class RegistryValues {
public:
    // The value called name, or null.
    const RegistryValue* Find(const std::string& name) const;

    // A new name goes last; a name already there keeps its place and its
    // first spelling, and takes the new type and data.
    void Set(RegistryValue value);

    // False when there is no value called name.
    bool Remove(const std::string& name);

    void Clear();

    std::size_t Size() const { return m_slots.size() - m_removed; }

    // The index-th value in order; index < Size(). The first call after
    // removals closes their gaps once; the calls after it cost nothing.
    const RegistryValue& At(std::size_t index) const;

    // Calls visit on every value, in order.
    template <typename Visit>
    void ForEach(Visit visit) const {
        for (const Slot& slot : m_slots) {
            if (slot.live) visit(slot.value);
        }
    }

private:
    struct FoldedHash {
        std::size_t operator()(const std::string& name) const;
    };
    struct FoldedEqual {
        bool operator()(const std::string& a, const std::string& b) const;
    };
    struct Slot {
        RegistryValue value;
        bool live;
    };

    // Drops the removed slots and renumbers the index. Order and contents
    // stay as they are, which is why a const call may do it.
    void Compact() const;

    // Removed values stay as dead slots until they are the majority (or an
    // index is asked for), so a removal never shifts the values after it.
    mutable std::vector<Slot> m_slots;
    mutable std::unordered_map<std::string, std::size_t, FoldedHash, FoldedEqual> m_index;  // name -> slot
    mutable std::size_t m_removed = 0;
};

}  // namespace platform
