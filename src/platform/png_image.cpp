#include "platform/png_image.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

#include "core/failure.h"
#include "platform/files.h"

namespace praxo {

namespace {

// Larger images are refused rather than read into memory.
constexpr long long MAX_PIXELS = 64LL * 1024 * 1024;
// A PNG file larger than this is refused before it is read.
constexpr std::int64_t MAX_PNG_FILE_BYTES = 256LL * 1024 * 1024;

png_image describe(const RgbImage& image) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGB;
    return png;
}

}  // namespace

RgbImage readPng(const std::filesystem::path& path) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    // Read first (bounded, never from a FIFO), then decoded from memory.
    std::string bytes;
    try {
        bytes = readFileAt(path, MAX_PNG_FILE_BYTES);
    } catch (const Failure& f) {
        throw ImageError("cannot read " + path.string() + ": " + describeFileFailure(f));
    }
    if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size()))
        throw ImageError("cannot read " + path.string() + " as PNG: " + png.message);
    if (static_cast<long long>(png.width) * png.height > MAX_PIXELS) {
        png_image_free(&png);
        throw ImageError(path.string() + " is too large (" + std::to_string(png.width) + " x " +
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
        throw ImageError("cannot read " + path.string() + " as PNG: " + message);
    }
    return image;
}

void writePng(const std::filesystem::path& path, const RgbImage& image) {
    std::string bytes;
    try {
        bytes = encodePng(image);
    } catch (const ImageError& e) {
        throw ImageError("cannot write " + path.string() + ": " + e.what());
    }
    try {
        writeOutputAt(path, bytes);
    } catch (const Failure& f) {
        throw ImageError("cannot write " + path.string() + ": " + describeFileFailure(f));
    }
}

std::string encodePng(const RgbImage& image) {
    png_image png = describe(image);
    png_alloc_size_t size = 0;
    if (!png_image_write_get_memory_size(png, size, 0, image.rgb.data(), 0, nullptr))
        throw ImageError(std::string("cannot encode a PNG: ") + png.message);
    std::string out(size, '\0');
    png = describe(image);
    if (!png_image_write_to_memory(&png, out.data(), &size, 0, image.rgb.data(), 0, nullptr))
        throw ImageError(std::string("cannot encode a PNG: ") + png.message);
    out.resize(size);
    return out;
}

std::array<int, 3> paperColour(const RgbImage& image) {
    std::map<std::array<int, 3>, int> seen;
    auto count = [&](int x, int y) {
        const std::uint8_t* p = image.at(x, y);
        ++seen[{p[0], p[1], p[2]}];
    };
    for (int x = 0; x < image.width; ++x) {
        count(x, 0);
        count(x, image.height - 1);
    }
    for (int y = 0; y < image.height; ++y) {
        count(0, y);
        count(image.width - 1, y);
    }
    if (seen.empty()) return {255, 255, 255};
    return std::max_element(seen.begin(), seen.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
}

int inkStrength(const std::uint8_t* p, const std::array<int, 3>& paper) {
    return std::max({std::abs(p[0] - paper[0]), std::abs(p[1] - paper[1]), std::abs(p[2] - paper[2])});
}

std::uint8_t lineColour(const std::uint8_t* p) {
    int r = p[0], g = p[1], b = p[2];
    int hi = std::max({r, g, b}), lo = std::min({r, g, b});
    if (hi - lo < 80) return 3;
    double hue;
    if (hi == r)
        hue = 60.0 * std::fmod((g - b) / double(hi - lo) + 6.0, 6.0);
    else if (hi == g)
        hue = 60.0 * ((b - r) / double(hi - lo) + 2.0);
    else
        hue = 60.0 * ((r - g) / double(hi - lo) + 4.0);
    return (hue < 75.0 || hue >= 270.0) ? 2 : 1;
}

std::vector<std::uint8_t> inkColours(const RgbImage& image, int thresholdPercent) {
    std::vector<std::uint8_t> colours(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height),
                                      0);
    if (colours.empty()) return colours;
    const std::array<int, 3> paper = paperColour(image);
    const int threshold = std::clamp(thresholdPercent, 1, 100) * 255 / 100;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (inkStrength(image.at(x, y), paper) >= threshold)
                colours[static_cast<std::size_t>(y) * image.width + x] = lineColour(image.at(x, y));
    return colours;
}

}  // namespace praxo
