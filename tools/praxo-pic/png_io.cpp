#include <png.h>

#include <cstring>

#include "picture_convert.h"

namespace praxo::pic {

namespace {

// Larger images are refused rather than read into memory.
constexpr long long MAX_PIXELS = 64LL * 1024 * 1024;

}  // namespace

RgbImage readPng(const std::filesystem::path& path) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str()))
        throw ConvertError("cannot read " + path.string() + " as PNG: " + png.message);
    if (static_cast<long long>(png.width) * png.height > MAX_PIXELS) {
        png_image_free(&png);
        throw ConvertError(path.string() + " is too large (" + std::to_string(png.width) + " x " +
                           std::to_string(png.height) + " pixels)");
    }
    png.format = PNG_FORMAT_RGB;
    RgbImage image;
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    image.rgb.resize(PNG_IMAGE_SIZE(png));
    png_color paper{255, 255, 255};  // transparent parts are paper
    if (!png_image_finish_read(&png, &paper, image.rgb.data(), 0, nullptr)) {
        std::string message = png.message;
        png_image_free(&png);
        throw ConvertError("cannot read " + path.string() + " as PNG: " + message);
    }
    return image;
}

void writePng(const std::filesystem::path& path, const RgbImage& image) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGB;
    if (!png_image_write_to_file(&png, path.c_str(), 0, image.rgb.data(), 0, nullptr))
        throw ConvertError("cannot write " + path.string() + ": " + png.message);
}

}  // namespace praxo::pic
