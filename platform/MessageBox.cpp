/*
 * Every message box goes through one replaceable sink kept in a function-local static; by default
 * it prints "caption: text" on standard error and answers IDOK.
 */
#include "MessageBox.h"

#include <cstdio>

namespace platform {

namespace {

int WriteToStandardError(const std::string& text, const std::string& caption, unsigned /*style*/) {
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    return IDOK;
}

MessageBoxSink& CurrentSink() {
    static MessageBoxSink sink = WriteToStandardError;
    return sink;
}

}  // namespace

int ShowMessageBox(const char* text, const char* caption, unsigned style) {
    return CurrentSink()(text ? text : "", caption ? caption : "", style);
}

MessageBoxSink SetMessageBoxSink(MessageBoxSink sink) {
    MessageBoxSink previous = std::move(CurrentSink());
    // An empty sink falls back to the standard-error writer, so ShowMessageBox never calls an
    // empty function.
    CurrentSink() = sink ? std::move(sink) : MessageBoxSink(WriteToStandardError);
    return previous;
}

}  // namespace platform
