// A key's values against the plainest possible model of them (a list
// searched from the front), through long random runs of sets, removals,
// clears and look-ups: the index and the lazily closed gaps must never
// show.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/RegistryFormat.h"
#include "platform/RegistryValues.h"

using namespace platform;

namespace {

// What the values must look like from outside.
class PlainValues {
public:
    const RegistryValue* Find(const std::string& name) const {
        for (const RegistryValue& value : m_values) {
            if (FoldRegistryName(value.name) == FoldRegistryName(name)) return &value;
        }
        return nullptr;
    }
    void Set(const RegistryValue& value) {
        for (RegistryValue& kept : m_values) {
            if (FoldRegistryName(kept.name) == FoldRegistryName(value.name)) {
                kept.type = value.type;
                kept.data = value.data;
                return;
            }
        }
        m_values.push_back(value);
    }
    bool Remove(const std::string& name) {
        for (auto it = m_values.begin(); it != m_values.end(); ++it) {
            if (FoldRegistryName(it->name) == FoldRegistryName(name)) {
                m_values.erase(it);
                return true;
            }
        }
        return false;
    }
    void Clear() { m_values.clear(); }
    const std::vector<RegistryValue>& All() const { return m_values; }

private:
    std::vector<RegistryValue> m_values;
};

std::string Describe(const RegistryValue* value) {
    return value ? value->name + "=" + value->data + "/" + std::to_string(value->type) : "<none>";
}

void ExpectSame(const PlainValues& plain, const RegistryValues& values, bool byIndex, int step) {
    ASSERT_EQ(plain.All().size(), values.Size()) << "step " << step;
    std::vector<std::string> visited;
    values.ForEach([&](const RegistryValue& value) { visited.push_back(Describe(&value)); });
    std::vector<std::string> expected;
    for (const RegistryValue& value : plain.All()) expected.push_back(Describe(&value));
    ASSERT_EQ(expected, visited) << "step " << step;
    if (!byIndex) return;
    for (std::size_t i = 0; i < plain.All().size(); ++i) {
        ASSERT_EQ(Describe(&plain.All()[i]), Describe(&values.At(i))) << "step " << step << " index " << i;
    }
}

TEST(RegistryValues, BehaveAsAPlainListThroughRandomChanges) {
    std::mt19937 random(4177);
    // Few names in many spellings, so that sets and removals meet the same
    // value again and again, and gaps pile up before they are closed.
    const std::vector<std::string> stems = {"tga0", "tga1", "tga2", "mby", "key", "", "x\xc3\xa9", "long name 7"};
    const auto spelling = [&](const std::string& stem) {
        std::string name = stem;
        for (char& c : name) {
            if (c >= 'a' && c <= 'z' && random() % 2) c = static_cast<char>(c - 'a' + 'A');
        }
        return name;
    };
    for (int run = 0; run < 20; ++run) {
        PlainValues plain;
        RegistryValues values;
        for (int step = 0; step < 2000; ++step) {
            const std::string name = spelling(stems[random() % stems.size()]) + std::to_string(random() % (run + 2));
            const unsigned op = random() % 100;
            if (op < 45) {
                const RegistryValue value{name, static_cast<DWORD>(random() % 5), std::to_string(step)};
                plain.Set(value);
                values.Set(value);
            } else if (op < 85) {
                ASSERT_EQ(plain.Remove(name), values.Remove(name)) << name;
            } else if (op < 86) {
                plain.Clear();
                values.Clear();
            } else {
                ASSERT_EQ(Describe(plain.Find(name)), Describe(values.Find(name))) << "step " << step;
            }
            // Looking by index only now and then leaves gaps to pile up in between.
            ASSERT_NO_FATAL_FAILURE(ExpectSame(plain, values, op % 7 == 0, step));
        }
    }
}

}  // namespace
