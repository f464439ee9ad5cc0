// The program's message box. What it shows depends on the sink installed:
// by default one line on standard error (the command line); the window
// installs a dialog; tests and `anvara --info` install a sink that records.
#pragma once

#include <functional>
#include <string>

namespace platform {

// Button and icon styles, with the values the original program passes.
constexpr unsigned MB_OK = 0x00000000;
constexpr unsigned MB_ICONERROR = 0x00000010;
constexpr unsigned MB_ICONWARNING = 0x00000030;
constexpr unsigned MB_ICONMASK = 0x000000F0;

// Result of a box closed with its OK button.
constexpr int IDOK = 1;

typedef std::function<int(const std::string& text, const std::string& caption, unsigned style)> MessageBoxSink;

// Shows text under caption and returns the button that closed the box.
int ShowMessageBox(const char* text, const char* caption, unsigned style);

// Replaces the sink and returns the previous one. An empty sink restores the
// default (standard error).
MessageBoxSink SetMessageBoxSink(MessageBoxSink sink);

// Installs a sink for as long as it lives, then puts the previous one back.
class ScopedMessageBoxSink {
public:
    explicit ScopedMessageBoxSink(MessageBoxSink sink) : m_previous(SetMessageBoxSink(std::move(sink))) {}
    ~ScopedMessageBoxSink() { SetMessageBoxSink(std::move(m_previous)); }
    ScopedMessageBoxSink(const ScopedMessageBoxSink&) = delete;
    ScopedMessageBoxSink& operator=(const ScopedMessageBoxSink&) = delete;

private:
    MessageBoxSink m_previous;
};

}  // namespace platform
