#pragma once

#include <string>

namespace devbo
{

// Small generated product pictures (PNG), so the catalogue has images without files on disk.
class PngImage
{
public:
    // A square picture in the given hue; `variant` changes the motif (0 front, 1 side).
    static std::string productPicture(int hue, int variant, int size = 160);
    static std::string encodeRgb(const std::string &rgb, int width, int height);
};

} // namespace devbo
