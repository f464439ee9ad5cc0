/*
 * Builds JSON text in an in-memory buffer and writes it to the stream once the buffer reaches 64
 * KiB, on Flush, or in the destructor. Comma placement comes from two flags: m_first marks a level
 * with no value yet, and m_afterKey marks a value that follows its key and therefore takes no
 * comma. Nothing checks nesting, so callers must pair each Begin with its End and give a Key
 * before every value inside an object.
 */
#include "JsonWriter.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace {

// 65536 bytes.
const size_t kFlushSize = 1 << 16;

}  // namespace

JsonWriter::JsonWriter(std::FILE* out) : m_out(out), m_first(true), m_afterKey(false) {}

JsonWriter::~JsonWriter() { Flush(); }

void JsonWriter::Flush() {
    if (!m_buffer.empty()) std::fwrite(m_buffer.data(), 1, m_buffer.size(), m_out);
    m_buffer.clear();
}

void JsonWriter::Put(const char* text, size_t length) {
    m_buffer.append(text, length);
    if (m_buffer.size() >= kFlushSize) Flush();
}

void JsonWriter::Put(char c) { Put(&c, 1); }

// For {"a": 1, "b": 2}: Key "a" finds m_first set and writes no comma, 1 follows a key, then Key
// "b" finds m_first clear and writes ", ".
void JsonWriter::BeforeValue() {
    if (m_afterKey) {
        m_afterKey = false;
        return;
    }
    if (!m_first) Put(", ", 2);
    m_first = false;
}

void JsonWriter::BeginObject() {
    BeforeValue();
    Put('{');
    // The new level starts empty, so its first value gets no leading comma.
    m_first = true;
}

void JsonWriter::EndObject() {
    Put('}');
    // The closed container counts as a value of the outer level, so the next sibling gets a comma.
    m_first = false;
}

void JsonWriter::BeginArray() {
    BeforeValue();
    Put('[');
    m_first = true;
}

void JsonWriter::EndArray() {
    Put(']');
    m_first = false;
}

void JsonWriter::Key(const char* key) {
    BeforeValue();
    Quoted(key);
    Put(": ", 2);
    m_afterKey = true;
}

void JsonWriter::String(const std::string& text) {
    BeforeValue();
    Quoted(text);
}

void JsonWriter::Quoted(const std::string& text) {
    Put('"');
    for (unsigned char c : text) {
        switch (c) {
            case '"': Put("\\\"", 2); break;
            case '\\': Put("\\\\", 2); break;
            case '\n': Put("\\n", 2); break;
            case '\r': Put("\\r", 2); break;
            case '\t': Put("\\t", 2); break;
            case '\b': Put("\\b", 2); break;
            case '\f': Put("\\f", 2); break;
            default:
                if (c < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                    Put(escaped, 6);
                } else {
                    Put(static_cast<char>(c));
                }
        }
    }
    Put('"');
}

void JsonWriter::Null() {
    BeforeValue();
    Put("null", 4);
}

void JsonWriter::Boolean(bool value) {
    BeforeValue();
    if (value)
        Put("true", 4);
    else
        Put("false", 5);
}

void JsonWriter::Integer(long long value) {
    BeforeValue();
    char text[24];
    // 24 characters hold any long long, whose longest form is 20 characters with the sign.
    const auto result = std::to_chars(text, text + sizeof text, value);
    Put(text, static_cast<size_t>(result.ptr - text));
}

void JsonWriter::Number(float value) {
    // JSON has no literal for NaN or infinity, so those become null.
    if (!std::isfinite(value)) {
        Null();
        return;
    }
    BeforeValue();
    char text[32];
    // to_chars with no format or precision writes the shortest text that reads back to the same
    // float, independent of locale.
    const auto result = std::to_chars(text, text + sizeof text, value);
    Put(text, static_cast<size_t>(result.ptr - text));
}
