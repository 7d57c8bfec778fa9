#pragma once
// Converting between ordinary images and picture files: memory images of the
// 320 x 200 four-colour screen (7-byte header FD, segment B800, offset 0, length,
// then even scan lines from image byte 0 and odd ones from byte 8192).
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/png_image.h"

namespace praxo::pic {

// A conversion that cannot be done; the message says why, for the user.
using ConvertError = praxo::ImageError;

// Images and PNG files (platform/png_image.h).
using praxo::readPng;
using praxo::RgbImage;
using praxo::writePng;

constexpr int SCREEN_WIDTH = 320;
constexpr int SCREEN_HEIGHT = 200;
constexpr int IMAGE_BYTES = 16384;
// A picture file: its 7-byte header and at most the whole screen memory.
constexpr std::int64_t PICTURE_FILE_MAX_BYTES = 7 + IMAGE_BYTES;

// The screen's default palette: black, cyan, magenta, white.
extern const std::uint8_t PALETTE[4][3];

// The part of the screen a figure fits into with ToPictureOptions::figureArea: what a
// written test prints (points 18-300 across, 15-185 down) less the rows where the figure
// viewer writes its return text (176 on), and one point less on the right and bottom
// because the point-by-point renderers draw the picture one point right and down.
constexpr int FIGURE_LEFT = 18;
constexpr int FIGURE_TOP = 15;
constexpr int FIGURE_RIGHT = 299;
constexpr int FIGURE_BOTTOM = 174;

struct ToPictureOptions {
    // How far (0-100 %) a pixel must differ from the paper to count as a line.
    int thresholdPercent = DEFAULT_INK_THRESHOLD_PERCENT;
    // Fit into the figure area above instead of the whole screen.
    bool figureArea = false;
};

// Screen colours (0-3) for an image: scaled to fit 320 x 200 (or the figure area) keeping
// its proportions as the screen shows them (its pixels are 1.2 times as tall as wide on a
// 4:3 monitor), centred. The paper (the colour most common along the border) becomes the black
// background; lines become white, reddish ones magenta and bluish or greenish ones cyan.
// Each screen point takes the strongest line pixel of the area it covers, so lines
// thinner than a point stay visible.
std::vector<std::uint8_t> screenColours(const RgbImage& image, const ToPictureOptions& options = {});

// The picture file for 320 x 200 screen colours (7 + 16384 bytes).
std::string pictureFile(const std::vector<std::uint8_t>& colours);

// Screen colours (320 x 200) of a picture file; throws ConvertError when it is not one
// (no FD marker, another segment or offset, more than 16384 image bytes, or shorter
// than its header says).
std::vector<std::uint8_t> coloursFromPicture(std::string_view file);

// Screen colours as an RGB image in the default palette, each point `scale` x `scale` pixels.
RgbImage imageFromColours(const std::vector<std::uint8_t>& colours, int scale = 1);

// A picture file's bytes; refused beyond PICTURE_FILE_MAX_BYTES or when no regular file.
std::string readPictureFile(const std::filesystem::path& path);
// Writes `bytes` to the output path of the command line (files.h writeOutputAt).
void writeOutputFile(const std::filesystem::path& path, std::string_view bytes);

}  // namespace praxo::pic
