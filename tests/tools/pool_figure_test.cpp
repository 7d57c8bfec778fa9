// Imported figures are fitted to the part of the picture a written test prints.
#include <gtest/gtest.h>

#include "picture_convert.h"
#include "pool_import.h"
#include "support/fake_platform.h"

namespace praxo::poolimport {
namespace {

TEST(ImportFigures, ADrawingFilledToItsEdgesStaysInsideThePrintedArea) {
    testing::TempDir dir;
    // White paper with a black frame along every edge: the worst case for cutting.
    pic::RgbImage image;
    image.width = 400;
    image.height = 250;
    image.rgb.assign(static_cast<std::size_t>(image.width) * image.height * 3, 255);
    for (int x = 0; x < image.width; ++x)
        for (int y : {0, 1, image.height - 2, image.height - 1}) std::fill_n(image.at(x, y), 3, 0);
    for (int y = 0; y < image.height; ++y)
        for (int x : {0, 1, image.width - 2, image.width - 1}) std::fill_n(image.at(x, y), 3, 0);
    pic::writePng(dir.path() / "t-1.png", image);

    convertFigure(dir.path() / "t-1.png", dir.path(), "T-1");
    std::vector<std::uint8_t> colours = pic::coloursFromPicture(dir.read("T-1.pic"));
    int lit = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            if (colours[static_cast<std::size_t>(y) * 320 + x] == 0) continue;
            ++lit;
            EXPECT_TRUE(x >= 18 && x <= 300 && y >= 15 && y <= 185) << "lit point at " << x << "," << y;
            if (!(x >= 18 && x <= 300 && y >= 15 && y <= 185)) return;
        }
    EXPECT_GT(lit, 500);  // the frame is there
}

}  // namespace
}  // namespace praxo::poolimport
