// The names pictures of a model get: MODEL-FRAME.png, then MODEL-FRAME-2.png,
// MODEL-FRAME-3.png and on while a name is taken.
#pragma once

#include <string>

// The name of the number-th picture of model (a path; its folders and its
// last extension are left out) at frame: "hero-12.png" for number 1,
// "hero-12-2.png" for 2. A model without a name gives "model".
std::string PictureName(const std::string& modelPath, int frame, int number);
