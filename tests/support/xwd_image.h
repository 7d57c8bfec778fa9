#pragma once
// Screenshots as xwd writes them (X Window Dump): the tests that look at a real terminal's
// window read them here, without an image library. The header and the colour map are
// big-endian whatever machine wrote them; the pixels are in the order the header names.
#include <cstdint>
#include <stdexcept>
#include <string>

#include "platform/png_image.h"

namespace praxo::testing {

inline RgbImage readXwd(const std::string& file) {
    auto fail = [](const std::string& why) -> RgbImage { throw std::runtime_error("not a screenshot xwd can write: " + why); };
    auto card32 = [&](std::size_t at) {
        std::uint32_t v = 0;
        for (std::size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(file[at + i]);
        return v;
    };
    auto card16 = [&](std::size_t at) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(file[at]) << 8 | static_cast<unsigned char>(file[at + 1]));
    };
    if (file.size() < 100) return fail("shorter than its header");
    std::uint32_t h[25];
    for (std::size_t i = 0; i < 25; ++i) h[i] = card32(4 * i);
    const std::uint32_t headerSize = h[0], version = h[1], format = h[2], width = h[4], height = h[5];
    const bool msbFirst = h[7] == 1;
    const std::uint32_t bitsPerPixel = h[11], bytesPerLine = h[12], ncolours = h[19];
    const std::uint32_t masks[3] = {h[14], h[15], h[16]};
    if (version != 7) return fail("version " + std::to_string(version));
    if (format != 2) return fail("not a ZPixmap");
    if (bitsPerPixel != 8 && bitsPerPixel != 16 && bitsPerPixel != 24 && bitsPerPixel != 32)
        return fail(std::to_string(bitsPerPixel) + " bits a pixel");
    if (width == 0 || height == 0 || width > 16384 || height > 16384) return fail("size");
    if (headerSize < 100 || bytesPerLine < width * (bitsPerPixel / 8)) return fail("header");
    const std::size_t coloursAt = headerSize, pixelsAt = coloursAt + std::size_t{12} * ncolours;
    if (file.size() < pixelsAt + std::size_t{bytesPerLine} * height) return fail("shorter than its pixels");

    RgbImage image{static_cast<int>(width), static_cast<int>(height),
                   std::vector<std::uint8_t>(std::size_t{width} * height * 3)};
    const std::size_t bytes = bitsPerPixel / 8;
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x) {
            const std::size_t at = pixelsAt + std::size_t{y} * bytesPerLine + x * bytes;
            std::uint32_t pixel = 0;
            for (std::size_t i = 0; i < bytes; ++i) {
                const std::uint32_t b = static_cast<unsigned char>(file[at + i]);
                pixel |= msbFirst ? b << (8 * (bytes - 1 - i)) : b << (8 * i);
            }
            std::uint8_t* out = image.at(static_cast<int>(x), static_cast<int>(y));
            if (bitsPerPixel == 8) {
                // A colour map: the entry that names the pixel, 16 bits a channel.
                std::size_t i = 0;
                while (i < ncolours && card32(coloursAt + 12 * i) != pixel) ++i;
                if (i == ncolours) return fail("pixel " + std::to_string(pixel) + " not in the colour map");
                for (std::size_t c = 0; c < 3; ++c) out[c] = static_cast<std::uint8_t>(card16(coloursAt + 12 * i + 4 + 2 * c) >> 8);
                continue;
            }
            for (std::size_t c = 0; c < 3; ++c) {
                std::uint32_t mask = masks[c];
                if (mask == 0) return fail("no colour masks");
                int shift = 0;
                while (!(mask & 1)) {
                    mask >>= 1;
                    ++shift;
                }
                out[c] = static_cast<std::uint8_t>(((pixel >> shift) & mask) * 255 / mask);
            }
        }
    return image;
}

}  // namespace praxo::testing
