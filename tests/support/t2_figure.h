#pragma once
// Figure T-2 of the Technician pool (a power supply with ten numbered parts): where its
// labels lie in the drawing, for the tests that check the labels can be read wherever
// the figure is shown.
#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "platform/png_image.h"

namespace praxo::testing {

// Each label's box in the drawing cropped to its lines, 1407 x 483 pixels (right and
// bottom exclusive).
struct Label {
    const char* name;
    int left, top, right, bottom;
};
inline std::vector<Label> t2Labels() {
    return {
        {"1", 110, 257, 125, 290}, {"2", 175, 0, 199, 33},       {"3", 295, 0, 319, 34},    {"4", 496, 108, 520, 140},
        {"5", 728, 7, 752, 41},    {"6", 791, 280, 815, 314},    {"7", 974, 186, 996, 218}, {"8", 971, 304, 995, 338},
        {"9", 1151, 5, 1175, 39},  {"10", 1179, 198, 1226, 232},
    };
}
constexpr int T2_CROP_WIDTH = 1407, T2_CROP_HEIGHT = 483;

// The labels' places scale with the drawing's lines, whatever margins its crop kept:
// the lines' rectangle in the drawing, and pixels of it per pixel of the table above.
struct LabelPlaces {
    int inkLeft = 0, inkTop = 0;
    double fx = 1, fy = 1;
};
inline LabelPlaces t2Places(const RgbImage& drawing) {
    std::vector<std::uint8_t> ink = inkColours(drawing);
    int inkLeft = drawing.width, inkTop = drawing.height, inkRight = 0, inkBottom = 0;
    for (int y = 0; y < drawing.height; ++y)
        for (int x = 0; x < drawing.width; ++x)
            if (ink[static_cast<std::size_t>(y) * drawing.width + x] != 0) {
                inkLeft = std::min(inkLeft, x);
                inkTop = std::min(inkTop, y);
                inkRight = std::max(inkRight, x + 1);
                inkBottom = std::max(inkBottom, y + 1);
            }
    if (inkLeft >= inkRight) throw std::runtime_error("the drawing has no lines");
    return {inkLeft, inkTop, double(inkRight - inkLeft) / T2_CROP_WIDTH, double(inkBottom - inkTop) / T2_CROP_HEIGHT};
}
inline LabelPlaces t2Places(const std::filesystem::path& png) { return t2Places(readPng(png)); }

}  // namespace praxo::testing
