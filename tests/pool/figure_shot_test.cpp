// The screenshot reader and the measure of T-2's figure view that the end-to-end test on
// real terminals relies on: screenshots in each layout xwd writes, and views of T-2 drawn
// here as a terminal would draw them, well and badly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/png_image.h"
#include "support/figure_shot.h"
#include "support/xwd_image.h"

using namespace praxo;
using namespace praxo::testing;

namespace {

void put32(std::string& out, std::uint32_t v) {
    for (int shift : {24, 16, 8, 0}) out += static_cast<char>(v >> shift & 0xFF);
}

// An image as xwd writes it: header and colour map big-endian, pixels in `msbFirst` order,
// `bits` a pixel (8: a colour map of the image's colours), lines padded to 4 bytes.
std::string xwdOf(const RgbImage& image, int bits, bool msbFirst) {
    struct Masks {
        std::uint32_t red, green, blue;
    };
    const Masks masks = bits == 16 ? Masks{0xF800, 0x07E0, 0x001F} : Masks{0xFF0000, 0x00FF00, 0x0000FF};
    std::vector<std::uint32_t> palette;  // 8 bits: 0xRRGGBB of each index
    auto pixelOf = [&](const std::uint8_t* p) -> std::uint32_t {
        if (bits == 8) {
            const std::uint32_t rgb = std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2];
            auto at = std::find(palette.begin(), palette.end(), rgb);
            if (at == palette.end()) at = palette.insert(palette.end(), rgb);
            return static_cast<std::uint32_t>(at - palette.begin());
        }
        if (bits == 16) return std::uint32_t(p[0] >> 3) << 11 | std::uint32_t(p[1] >> 2) << 5 | (p[2] >> 3);
        return std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2];
    };
    const int bytes = bits / 8, perLine = (image.width * bytes + 3) / 4 * 4;
    std::string pixels;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const std::uint32_t v = pixelOf(image.at(x, y));
            for (int i = 0; i < bytes; ++i)
                pixels += static_cast<char>(v >> (8 * (msbFirst ? bytes - 1 - i : i)) & 0xFF);
        }
        pixels.append(static_cast<std::size_t>(perLine - image.width * bytes), '\x55');
    }
    const std::string name = "praxo-xterm";
    std::string out;
    const std::uint32_t header[25] = {
        static_cast<std::uint32_t>(100 + name.size() + 1), 7, 2, static_cast<std::uint32_t>(bits == 32 ? 24 : bits),
        static_cast<std::uint32_t>(image.width), static_cast<std::uint32_t>(image.height), 0, msbFirst ? 1u : 0u, 32,
        msbFirst ? 1u : 0u, 32, static_cast<std::uint32_t>(bits), static_cast<std::uint32_t>(perLine),
        bits == 8 ? 3u : 4u,  // PseudoColor, TrueColor
        bits == 8 ? 0 : masks.red, bits == 8 ? 0 : masks.green, bits == 8 ? 0 : masks.blue, 8,
        static_cast<std::uint32_t>(bits == 8 ? 256 : 0), static_cast<std::uint32_t>(palette.size()),
        static_cast<std::uint32_t>(image.width), static_cast<std::uint32_t>(image.height), 0, 0, 0};
    for (std::uint32_t v : header) put32(out, v);
    out += name + '\0';
    for (std::size_t i = 0; i < palette.size(); ++i) {
        put32(out, static_cast<std::uint32_t>(i));
        for (int shift : {16, 8, 0}) {
            out += static_cast<char>(palette[i] >> shift & 0xFF);
            out += static_cast<char>(palette[i] >> shift & 0xFF);
        }
        out += "\x07";
        out += '\0';
    }
    return out + pixels;
}

RgbImage blank(int width, int height, std::uint8_t r = 0, std::uint8_t g = 0, std::uint8_t b = 0) {
    RgbImage image{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 3)};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            image.at(x, y)[0] = r, image.at(x, y)[1] = g, image.at(x, y)[2] = b;
        }
    return image;
}

void fill(RgbImage& image, int x0, int y0, int x1, int y1, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            image.at(x, y)[0] = r, image.at(x, y)[1] = g, image.at(x, y)[2] = b;
        }
}

// The figure view on 80 x 25 cells of 10 x 20 pixels: the view's two lines of text (a block
// in each cell they fill) under T-2 drawn `width` pixels wide at (10, 10). `coarse` > 1
// draws it at that many times fewer pixels first and enlarges it, as a terminal enlarges a
// small picture.
RgbImage figureView(const RgbImage& drawing, int width, int coarse = 1) {
    RgbImage shot = blank(800, 500);
    for (auto [row, last] : {std::pair{23, 38}, std::pair{24, 47}})
        for (int column = 4; column <= last; ++column)
            fill(shot, (column - 1) * 10 + 2, (row - 1) * 20 + 5, column * 10 - 2, row * 20 - 5, 220, 220, 220);
    const std::vector<std::uint8_t> ink = inkColours(drawing);
    const double scale = double(width) / drawing.width / coarse;  // small pixels per pixel of the drawing
    const int smallWidth = static_cast<int>(drawing.width * scale), smallHeight = static_cast<int>(drawing.height * scale);
    for (int sy = 0; sy < smallHeight; ++sy)
        for (int sx = 0; sx < smallWidth; ++sx) {
            // Lit at half the pixel's area in ink.
            const int px0 = static_cast<int>(sx / scale), px1 = std::max(px0 + 1, static_cast<int>((sx + 1) / scale));
            const int py0 = static_cast<int>(sy / scale), py1 = std::max(py0 + 1, static_cast<int>((sy + 1) / scale));
            int inked = 0, all = 0;
            for (int py = py0; py < std::min(py1, drawing.height); ++py)
                for (int px = px0; px < std::min(px1, drawing.width); ++px, ++all)
                    inked += ink[static_cast<std::size_t>(py) * drawing.width + px] != 0;
            if (2 * inked >= all && all > 0)
                fill(shot, 10 + sx * coarse, 10 + sy * coarse, 10 + (sx + 1) * coarse, 10 + (sy + 1) * coarse, 255, 255,
                     255);
        }
    return shot;
}

const RgbImage& t2() {
    static const RgbImage drawing = readPng(std::string(PRAXO_DATA_DIR) + "/T-2.png");
    return drawing;
}

}  // namespace

TEST(FigureShot, ScreenshotsReadInEveryLayoutXwdWrites) {
    RgbImage image = blank(3, 2);
    const std::uint8_t colours[6][3] = {{0, 0, 0}, {255, 255, 255}, {248, 0, 0}, {0, 252, 0}, {0, 0, 248}, {200, 100, 48}};
    for (int i = 0; i < 6; ++i) std::copy_n(colours[i], 3, image.at(i % 3, i / 3));
    struct Case {
        int bits;
        bool msbFirst;
    };
    for (Case c : {Case{32, false}, Case{32, true}, Case{24, false}, Case{24, true}, Case{16, false}, Case{16, true},
                   Case{8, false}}) {
        SCOPED_TRACE(std::to_string(c.bits) + " bits, " + (c.msbFirst ? "MSB" : "LSB") + " first");
        const std::string file = xwdOf(image, c.bits, c.msbFirst);
        const RgbImage read = readXwd(file);
        ASSERT_EQ(read.width, 3);
        ASSERT_EQ(read.height, 2);
        // 16 bits keep 5, 6 and 5 of each channel's 8, spread again over 0 to 255.
        RgbImage want = image;
        if (c.bits == 16)
            for (std::size_t i = 0; i < want.rgb.size(); ++i) {
                const int kept = i % 3 == 1 ? 6 : 5, top = (1 << kept) - 1;
                want.rgb[i] = static_cast<std::uint8_t>((want.rgb[i] >> (8 - kept)) * 255 / top);
            }
        EXPECT_EQ(read.rgb, want.rgb);
        EXPECT_THROW(readXwd(file.substr(0, file.size() - 1)), std::runtime_error);
    }
}

TEST(FigureShot, T2FittedToTheViewPassesAndANarrowOrEnlargedOneFails) {
    // Drawn from the drawing across 760 of 800 pixels: every check passes.
    const RgbImage good = figureView(t2(), 760);
    const TextArea area = textAreaOf(good);
    EXPECT_EQ(area.cellWidth, 10);
    EXPECT_EQ(area.cellHeight, 20);
    EXPECT_EQ(screenOf(good, area), "figure");
    const FigureShot f = measureT2(good, area, t2());
    EXPECT_GE(f.spanPercent(), 90);
    ASSERT_EQ(f.labels.size(), 10u);
    for (const LabelShot& l : f.labels) EXPECT_GE(l.height, 15) << "label " << l.name;
    EXPECT_EQ(failedChecks(f), std::vector<std::string>{});

    // A third of the width: too narrow, labels too small or blobs, and nothing else wrong.
    const std::vector<std::string> narrow = failedChecks(measureT2(figureView(t2(), 270), area, t2()));
    ASSERT_FALSE(narrow.empty());
    EXPECT_NE(narrow[0].find("spans"), std::string::npos) << narrow[0];
    for (const std::string& why : narrow)
        EXPECT_TRUE(why.find("spans") != std::string::npos || why.find("high") != std::string::npos ||
                    why.find("blobs") != std::string::npos)
            << why;

    // As wide, but a picture of 2.5 times fewer pixels enlarged: the labels are blobs of
    // the right size, and each is told from strokes.
    const FigureShot blobs = measureT2(figureView(t2(), 760, 5), area, t2());
    EXPECT_GE(blobs.spanPercent(), 80);
    for (const LabelShot& l : blobs.labels) EXPECT_GE(l.height, LEAST_LABEL_PIXELS) << "label " << l.name;
    EXPECT_LT(blobs.meanMatch(), LEAST_LABEL_MATCH);
    EXPECT_EQ(failedChecks(blobs).size(), 1u);
}

TEST(FigureShot, OtherScreensAreNotTheFigureView) {
    const RgbImage good = figureView(t2(), 760);
    const TextArea area = textAreaOf(good);
    ASSERT_EQ(viewFaults(good, area), std::vector<std::string>{});

    // The question's blue screen left around the figure.
    RgbImage leftover = good;
    fill(leftover, 0, 300, 800, 440, 0, 0, 170);
    EXPECT_FALSE(viewFaults(leftover, area).empty());
    EXPECT_NE(screenOf(leftover, area), "figure");

    // Text at row 25, or row 23 longer than the view's line.
    RgbImage extra = good;
    fill(extra, 100, 485, 300, 495, 220, 220, 220);
    EXPECT_EQ(viewFaults(extra, area).size(), 1u);
    RgbImage longer = good;
    fill(longer, 400, 445, 600, 455, 220, 220, 220);
    EXPECT_EQ(viewFaults(longer, area).size(), 1u);
    EXPECT_EQ(screenOf(longer, area), "other");
}
