// What the engine bridge needs of the key toolbar's frame bar. The toolbar
// implements it and hands itself to theEngine.m_pFrameBar when it makes the
// bar.
#pragma once

class CFrameBarLink {
public:
    virtual ~CFrameBarLink() = default;

    // Sets the bar's range to min ... max (both included), repainting the
    // bar when redraw is set. The bar clamps its position into the range.
    virtual void SetRange(int min, int max, bool redraw) = 0;
};
