// Stand-ins for the window parts the engine bridge talks to: the work pane
// shared with the view's suite (FakeWorkPane), a frame bar that remembers its
// ranges, and a window that collects the messages posted to it.
#pragma once

#include <QObject>

#include <cstdint>
#include <string>
#include <vector>

#include "editor/FrameBarLink.h"
#include "tests/support/FakeWorkPane.h"

class FakeFrameBar : public CFrameBarLink {
public:
    struct Range {
        int min, max;
        bool redraw;
    };
    void SetRange(int min, int max, bool redraw) override { ranges.push_back({min, max, redraw}); }
    std::vector<Range> ranges;
};

// A posted message as it arrived: the message and its two parameters.
struct Received {
    unsigned message;
    long long wParam;  // as the signed frame number it carries
    long long lParam;
    bool operator==(const Received& other) const {
        return message == other.message && wParam == other.wParam && lParam == other.lParam;
    }
};

class MessageWindow : public QObject {
public:
    // Delivers what was posted to this window and returns it (and forgets it).
    std::vector<Received> Take();

protected:
    bool event(QEvent* event) override;

private:
    std::vector<Received> m_received;
};
