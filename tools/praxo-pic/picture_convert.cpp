#include "picture_convert.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/failure.h"
#include "platform/files.h"

namespace praxo::pic {

const std::uint8_t PALETTE[4][3] = {{0x00, 0x00, 0x00}, {0x55, 0xFF, 0xFF}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0xFF}};

namespace {

constexpr int HEADER_BYTES = 7;
constexpr int ODD_BANK = 8192;

int memoryOffset(int line, int byteColumn) { return ODD_BANK * (line % 2) + 80 * (line / 2) + byteColumn; }

[[noreturn]] void notAPicture(const std::string& why) { throw ConvertError("not a picture file: " + why); }

}  // namespace

std::vector<std::uint8_t> screenColours(const RgbImage& image, const ToPictureOptions& options) {
    if (image.width <= 0 || image.height <= 0) throw ConvertError("the image is empty");
    std::vector<std::uint8_t> colours(static_cast<std::size_t>(SCREEN_WIDTH) * SCREEN_HEIGHT, 0);
    int areaX = 0, areaY = 0, areaW = SCREEN_WIDTH, areaH = SCREEN_HEIGHT;
    if (options.figureArea) {
        areaX = FIGURE_LEFT;
        areaY = FIGURE_TOP;
        areaW = FIGURE_RIGHT - FIGURE_LEFT + 1;
        areaH = FIGURE_BOTTOM - FIGURE_TOP + 1;
    }
    // Fit into the area measured in square units: each line is 1.2 units high, so the
    // screen's 200 lines fill a 4:3 monitor.
    double s = std::min(double(areaW) / image.width, (areaH * 6 / 5.0) / image.height);
    int outW = std::clamp(static_cast<int>(std::lround(image.width * s)), 1, areaW);
    int outH = std::clamp(static_cast<int>(std::lround(image.height * s / 1.2)), 1, areaH);
    int offX = areaX + (areaW - outW) / 2, offY = areaY + (areaH - outH) / 2;
    const std::array<int, 3> paper = paperColour(image);
    const int threshold = std::clamp(options.thresholdPercent, 1, 100) * 255 / 100;

    for (int ty = 0; ty < outH; ++ty) {
        int y0 = static_cast<int>(static_cast<long long>(ty) * image.height / outH);
        int y1 = std::max(y0 + 1, static_cast<int>(static_cast<long long>(ty + 1) * image.height / outH));
        for (int tx = 0; tx < outW; ++tx) {
            int x0 = static_cast<int>(static_cast<long long>(tx) * image.width / outW);
            int x1 = std::max(x0 + 1, static_cast<int>(static_cast<long long>(tx + 1) * image.width / outW));
            int best = -1;
            const std::uint8_t* strongest = nullptr;
            for (int y = y0; y < y1 && y < image.height; ++y)
                for (int x = x0; x < x1 && x < image.width; ++x) {
                    int k = inkStrength(image.at(x, y), paper);
                    if (k > best) {
                        best = k;
                        strongest = image.at(x, y);
                    }
                }
            if (strongest && best >= threshold)
                colours[static_cast<std::size_t>(offY + ty) * SCREEN_WIDTH + offX + tx] = lineColour(strongest);
        }
    }
    return colours;
}

std::string pictureFile(const std::vector<std::uint8_t>& colours) {
    if (colours.size() != static_cast<std::size_t>(SCREEN_WIDTH) * SCREEN_HEIGHT)
        throw ConvertError("internal: screen colours must be 320 x 200");
    std::string file = {'\xFD', '\x00', '\xB8', '\x00', '\x00', '\x00', '\x40'};  // 16384 image bytes
    file.resize(HEADER_BYTES + IMAGE_BYTES, '\0');
    for (int y = 0; y < SCREEN_HEIGHT; ++y)
        for (int x = 0; x < SCREEN_WIDTH; ++x) {
            int v = colours[static_cast<std::size_t>(y) * SCREEN_WIDTH + x] & 3;
            auto& b = file[static_cast<std::size_t>(HEADER_BYTES + memoryOffset(y, x / 4))];
            b = static_cast<char>(static_cast<std::uint8_t>(b) | (v << (6 - 2 * (x % 4))));
        }
    return file;
}

std::vector<std::uint8_t> coloursFromPicture(std::string_view file) {
    if (file.size() < HEADER_BYTES) notAPicture("shorter than its 7-byte header");
    auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(file[i]); };
    if (byte(0) != 0xFD) notAPicture("it does not start with the byte FD hex");
    int segment = byte(1) | (byte(2) << 8), offset = byte(3) | (byte(4) << 8), length = byte(5) | (byte(6) << 8);
    if (segment != 0xB800 || offset != 0) notAPicture("it is not an image of the graphics screen memory (B800:0000)");
    if (length > IMAGE_BYTES) notAPicture("its header announces more than 16384 image bytes");
    if (file.size() < static_cast<std::size_t>(HEADER_BYTES + length)) notAPicture("shorter than its header says");
    std::vector<std::uint8_t> colours(static_cast<std::size_t>(SCREEN_WIDTH) * SCREEN_HEIGHT, 0);
    for (int y = 0; y < SCREEN_HEIGHT; ++y)
        for (int x = 0; x < SCREEN_WIDTH; ++x) {
            int at = memoryOffset(y, x / 4);
            if (at >= length) continue;  // past the image: blank screen memory
            colours[static_cast<std::size_t>(y) * SCREEN_WIDTH + x] =
                static_cast<std::uint8_t>((byte(static_cast<std::size_t>(HEADER_BYTES + at)) >> (6 - 2 * (x % 4))) & 3);
        }
    return colours;
}

RgbImage imageFromColours(const std::vector<std::uint8_t>& colours, int scale) {
    if (scale < 1 || scale > 16) throw ConvertError("the scale must be 1 to 16");
    RgbImage image;
    image.width = SCREEN_WIDTH * scale;
    image.height = SCREEN_HEIGHT * scale;
    image.rgb.resize(static_cast<std::size_t>(image.width) * image.height * 3);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            int v = colours[static_cast<std::size_t>(y / scale) * SCREEN_WIDTH + x / scale] & 3;
            std::copy_n(PALETTE[v], 3, image.at(x, y));
        }
    return image;
}

std::string readPictureFile(const std::filesystem::path& path) {
    try {
        return readFileAt(path, PICTURE_FILE_MAX_BYTES);
    } catch (const Failure& f) {
        throw ConvertError("cannot read " + path.string() + ": " + describeFileFailure(f));
    }
}

void writeOutputFile(const std::filesystem::path& path, std::string_view bytes) {
    try {
        writeOutputAt(path, bytes);
    } catch (const Failure& f) {
        throw ConvertError("cannot write " + path.string() + ": " + describeFileFailure(f));
    }
}

}  // namespace praxo::pic
