/*
 * Keeps a key's values as slots in first-set order, plus a map from name to slot position whose
 * hash and equality ignore ASCII case. Removing a value marks its slot dead without moving the
 * others, so map entries stay valid. Compact drops the dead slots and renumbers the map, which At
 * needs so that an order number equals a slot position.
 */
#include "RegistryValues.h"

namespace platform {

namespace {

// Only A to Z change; bytes from 0x80 up pass through, so non-ASCII letters must match exactly.
char FoldAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::size_t RegistryValues::FoldedHash::operator()(const std::string& name) const {
    // FNV-1a over the folded bytes: no folded copy of the name is made.
    std::size_t hash = 14695981039346656037ull;
    for (char c : name) {
        hash ^= static_cast<unsigned char>(FoldAscii(c));
        hash *= 1099511628211ull;
    }
    return hash;
}

// Folds exactly as FoldedHash does, so names that compare equal also hash equal, e.g. Count and
// COUNT.
bool RegistryValues::FoldedEqual::operator()(const std::string& a, const std::string& b) const {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
    }
    return true;
}

const RegistryValue* RegistryValues::Find(const std::string& name) const {
    const auto it = m_index.find(name);
    return it == m_index.end() ? nullptr : &m_slots[it->second].value;
}

void RegistryValues::Set(RegistryValue value) {
    // Only a new name enters the map, pointing at the slot that push_back adds next; a known name
    // keeps its map key and slot, so its first spelling stays.
    const auto placed = m_index.try_emplace(value.name, m_slots.size());
    if (!placed.second) {
        RegistryValue& kept = m_slots[placed.first->second].value;
        kept.type = value.type;
        kept.data = std::move(value.data);
        return;
    }
    m_slots.push_back(Slot{std::move(value), true});
}

bool RegistryValues::Remove(const std::string& name) {
    const auto it = m_index.find(name);
    if (it == m_index.end()) return false;
    Slot& slot = m_slots[it->second];
    slot.live = false;
    slot.value = RegistryValue();
    m_index.erase(it);
    ++m_removed;
    // Compacting once the dead outnumber the living keeps each removal's
    // share of the work constant.
    if (m_removed > m_slots.size() / 2) Compact();
    return true;
}

void RegistryValues::Clear() {
    m_slots.clear();
    m_index.clear();
    m_removed = 0;
}

const RegistryValue& RegistryValues::At(std::size_t index) const {
    if (m_removed) Compact();
    return m_slots[index].value;
}

void RegistryValues::Compact() const {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < m_slots.size(); ++i) {
        if (!m_slots[i].live) continue;
        // Slots A, dead, C become A, C, and C's map entry moves from 2 to 1; the moved-from slots
        // left at the tail are cut off by the resize below.
        if (kept != i) m_slots[kept] = std::move(m_slots[i]);
        m_index[m_slots[kept].value.name] = kept;
        ++kept;
    }
    m_slots.resize(kept);
    m_removed = 0;
}

}  // namespace platform
