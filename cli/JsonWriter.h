// A small streaming JSON writer: the `--info --json` output is an interface
// that scripts parse, so numbers are written locale-independently in the
// shortest form that reads back to the same float, and text is escaped.
#pragma once

#include <cstdio>
#include <string>

class JsonWriter {
public:
    explicit JsonWriter(std::FILE* out);
    ~JsonWriter();  // flushes

    void BeginObject();
    void EndObject();
    void BeginArray();
    void EndArray();
    // The key of the next value inside an object.
    void Key(const char* key);
    // Text, which must be valid UTF-8.
    void String(const std::string& text);
    void Null();
    void Boolean(bool value);
    void Integer(long long value);
    // The shortest decimal that reads back to the same float; null when the
    // value is not finite.
    void Number(float value);
    // Flushes the buffered text.
    void Flush();

private:
    void BeforeValue();
    void Quoted(const std::string& text);
    void Put(const char* text, size_t length);
    void Put(char c);

    std::FILE* m_out;
    std::string m_buffer;
    bool m_first;        // no value yet at the current level
    bool m_afterKey;     // the next value completes a key
};
