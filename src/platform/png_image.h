#pragma once
// Drawings as PNG files: reading and writing them, and telling their lines from the
// paper they are drawn on. Used by the picture tools and by the figure viewer, which
// shows a figure's drawing at full resolution where one lies beside its picture file.
#include <array>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace praxo {

// An image that cannot be read, written or converted; the message says why, for the user.
struct ImageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// 8-bit RGB, row by row, no padding.
struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;  // 3 bytes a pixel
    std::uint8_t* at(int x, int y) { return &rgb[(static_cast<std::size_t>(y) * width + x) * 3]; }
    const std::uint8_t* at(int x, int y) const { return &rgb[(static_cast<std::size_t>(y) * width + x) * 3]; }
};

// PNG files (any bit depth and colour type; transparency is laid on white paper).
// Images of more than 64 Mi pixels are refused.
RgbImage readPng(const std::filesystem::path& path);
// Writes to an output path of a command line (files.h writeOutputAt).
void writePng(const std::filesystem::path& path, const RgbImage& image);
// The PNG file of an image, in memory.
std::string encodePng(const RgbImage& image);

// The paper: the colour met most often along the image's border.
std::array<int, 3> paperColour(const RgbImage& image);
// How far a pixel lies from the paper, 0-255.
int inkStrength(const std::uint8_t* pixel, const std::array<int, 3>& paper);
// The four-colour screen's colour for a line pixel: 3 (white) for black, grey or white
// ink, 2 (magenta) for red to yellow and purple, 1 (cyan) for green to blue.
std::uint8_t lineColour(const std::uint8_t* pixel);

// How far (in %) a pixel must differ from the paper to count as a line, unless told.
constexpr int DEFAULT_INK_THRESHOLD_PERCENT = 35;
// Every pixel in the screen's colours: 0 for paper, otherwise its line colour.
std::vector<std::uint8_t> inkColours(const RgbImage& image, int thresholdPercent = DEFAULT_INK_THRESHOLD_PERCENT);

}  // namespace praxo
