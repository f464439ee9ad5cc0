#include "PictureName.h"

std::string PictureName(const std::string& modelPath, int frame, int number) {
    // Files made on Windows name their folders with backslashes too.
    const std::size_t separator = modelPath.find_last_of("/\\");
    std::string base = separator == std::string::npos ? modelPath : modelPath.substr(separator + 1);
    const std::size_t dot = base.rfind('.');
    // ".hidden" is a name, not an extension.
    if (dot != std::string::npos && dot > 0) base.erase(dot);
    if (base.empty()) base = "model";
    std::string name = base + "-" + std::to_string(frame);
    if (number > 1) name += "-" + std::to_string(number);
    return name + ".png";
}
