// The item data of a colour row of the material tree: the material colour it
// edits and the row's swatch in the tree's image list. The bridge allocates
// one per colour row; the material tree owns it from then on.
#pragma once

struct CColourRecord {
    float* colour;   // a material's red, green, blue, alpha; not owned
    int imageIndex;  // the row's swatch
};
