/*
 * Draws simple product pictures and packs them as PNG in memory, using zlib for compression and
 * checksums. productPicture fills a square buffer of three bytes per pixel with colours from hsv,
 * then encodeRgb compresses the rows and writes them out through chunk and put32.
 */
#include "png_image.h"

#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <zlib.h>

namespace devbo
{
namespace
{

// PNG stores its integers with the highest byte first; shifting gives that order whatever the
// machine's own byte order is.
void put32(std::string &out, std::uint32_t v)
{
    out.push_back(static_cast<char>(v >> 24));
    out.push_back(static_cast<char>(v >> 16));
    out.push_back(static_cast<char>(v >> 8));
    out.push_back(static_cast<char>(v));
}

// The length counts the data alone, while the checksum covers the type and the data, which is why
// the two are joined first.
void chunk(std::string &out, const char *type, const std::string &data)
{
    put32(out, static_cast<std::uint32_t>(data.size()));
    const std::string typed = std::string(type, 4) + data;
    out += typed;
    put32(out, static_cast<std::uint32_t>(
                   crc32(0, reinterpret_cast<const Bytef *>(typed.data()), typed.size())));
}

void hsv(double h, double s, double v, unsigned char rgb[3])
{
    const double c = v * s;
    const double x = c * (1 - std::fabs(std::fmod(h / 60.0, 2) - 1));
    const double m = v - c;
    double r = 0, g = 0, b = 0;
    if (h < 60) {
        r = c, g = x;
    } else if (h < 120) {
        r = x, g = c;
    } else if (h < 180) {
        g = c, b = x;
    } else if (h < 240) {
        g = x, b = c;
    } else if (h < 300) {
        r = x, b = c;
    } else {
        r = c, b = x;
    }
    rgb[0] = static_cast<unsigned char>((r + m) * 255);
    rgb[1] = static_cast<unsigned char>((g + m) * 255);
    rgb[2] = static_cast<unsigned char>((b + m) * 255);
}

} // namespace

// rgb must hold width * height * 3 bytes, rows from top to bottom. A buffer that ends early is not
// always noticed: append copies what is left and throws only if a row starts past the end.
std::string PngImage::encodeRgb(const std::string &rgb, int width, int height)
{
    std::string raw;
    raw.reserve(static_cast<std::size_t>(height) * (width * 3 + 1));
    for (int y = 0; y < height; ++y) {
        // Each row needs its own filter byte, so a 160 pixel row takes 481 bytes.
        raw.push_back('\0'); // filter: none
        raw.append(rgb, static_cast<std::size_t>(y) * width * 3,
                   static_cast<std::size_t>(width) * 3);
    }
    // compressBound gives the largest size the result can need. compress2 then overwrites
    // packedSize with the real size, and the resize below cuts the unused tail off.
    uLongf packedSize = compressBound(raw.size());
    std::string packed(packedSize, '\0');
    if (compress2(reinterpret_cast<Bytef *>(packed.data()), &packedSize,
                  reinterpret_cast<const Bytef *>(raw.data()), raw.size(), 6) != Z_OK) {
        throw std::runtime_error("PNG compression failed");
    }
    packed.resize(packedSize);

    // The explicit lengths here and in the header matter: a literal read as a C string would end
    // at its first zero byte.
    std::string png("\x89PNG\r\n\x1a\n", 8);
    std::string header;
    put32(header, static_cast<std::uint32_t>(width));
    put32(header, static_cast<std::uint32_t>(height));
    header += std::string("\x08\x02\x00\x00\x00", 5); // 8-bit RGB
    chunk(png, "IHDR", header);
    chunk(png, "IDAT", packed);
    chunk(png, "IEND", {});
    return png;
}

std::string PngImage::productPicture(int hue, int variant, int size)
{
    unsigned char background[3], motif[3], shade[3];
    hsv(hue % 360, 0.25, 0.97, background);
    hsv(hue % 360, 0.65, 0.80, motif);
    hsv(hue % 360, 0.70, 0.55, shade);
    std::string rgb(static_cast<std::size_t>(size) * size * 3, '\0');
    const double c = size / 2.0;
    const double radius = size * 0.32;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const unsigned char *colour = background;
            // Measures from the pixel's centre, which keeps the motif symmetric: at size 160,
            // columns 79 and 80 lie at -0.5 and 0.5.
            const double dx = x + 0.5 - c, dy = y + 0.5 - c;
            // Variant 0 is a disc, any other value a wide rectangle. At size 160 the radius is
            // 51.2, so the rectangle reaches 51.2 sideways and 35.84 up and down, and its shaded
            // part starts 17.92 below the centre.
            const bool inside = variant == 0
                                    ? dx * dx + dy * dy <= radius * radius
                                    : std::fabs(dx) <= radius && std::fabs(dy) <= radius * 0.7;
            if (inside) {
                colour = (dy > radius * 0.35) ? shade : motif;
            }
            const std::size_t at = (static_cast<std::size_t>(y) * size + x) * 3;
            rgb[at] = static_cast<char>(colour[0]);
            rgb[at + 1] = static_cast<char>(colour[1]);
            rgb[at + 2] = static_cast<char>(colour[2]);
        }
    }
    return encodeRgb(rgb, size, size);
}

} // namespace devbo
