/*
 * Holds the picture memory of two emulated adapters and answers what a display should show of it.
 * Drawing and reading go through the current mode: width() and height() give its bounds, and they
 * are 0 in text mode, so setPoint() and point() reject all coordinates there. Changes to the
 * pixels, mode or view raise generation_, which a display compares to decide on repainting.
 */
#include "platform/graphics.h"

#include <algorithm>

#include "core/failure.h"

namespace praxo {

GraphicsScreen::GraphicsScreen() : hercules_(static_cast<std::size_t>(HERCULES_WIDTH) * HERCULES_HEIGHT, 0) {}

void GraphicsScreen::setMode(GraphicsMode mode) {
    // Checked before anything changes, so a refused mode leaves the picture and view as they were.
    if ((mode == GraphicsMode::CGA && !cgaPresent) || (mode == GraphicsMode::HERCULES && !herculesPresent))
        throw Failure{FAIL_ILLEGAL_FUNCTION_CALL};
    // Both memories are wiped whichever mode is entered, so an image must be loaded after this
    // call.
    mode_ = mode;
    cga_.fill(0);
    std::fill(hercules_.begin(), hercules_.end(), 0);
    view_ = PictureView{};
    ++generation_;
}

void GraphicsScreen::setView(PictureView view) {
    view.zoom = std::clamp(view.zoom, 1, 4);
    view_ = std::move(view);
    ++generation_;
}

ViewWindow GraphicsScreen::viewWindow() const {
    const int w = width(), h = height();
    if (view_.zoom <= 1) return {0, 0, w, h};
    const int ww = w / view_.zoom, wh = h / view_.zoom;
    // The centre gives way at the edges: on the CGA at zoom 2, centreX 300 asks for left 220 but
    // gets 160, the last that fits.
    return {std::clamp(view_.centreX - ww / 2, 0, w - ww), std::clamp(view_.centreY - wh / 2, 0, h - wh), ww, wh};
}

double GraphicsScreen::shapeOf(double w, double h) const {
    if (width() == 0 || height() == 0 || h <= 0) return 0;
    // 100 x 100 CGA points give 0.3125 / 0.5 * 4 / 3, about 0.83: taller than wide.
    return (w / width()) / (h / height()) * 4.0 / 3.0;
}

int GraphicsScreen::width() const {
    switch (mode_) {
        case GraphicsMode::CGA: return CGA_WIDTH;
        case GraphicsMode::HERCULES: return HERCULES_WIDTH;
        default: return 0;
    }
}

int GraphicsScreen::height() const {
    switch (mode_) {
        case GraphicsMode::CGA: return CGA_HEIGHT;
        case GraphicsMode::HERCULES: return HERCULES_HEIGHT;
        default: return 0;
    }
}

void GraphicsScreen::clear() {
    if (mode_ == GraphicsMode::CGA) cga_.fill(0);
    if (mode_ == GraphicsMode::HERCULES) std::fill(hercules_.begin(), hercules_.end(), 0);
    ++generation_;
}

void GraphicsScreen::setPoint(int x, int y, int colour) {
    if (x < 0 || y < 0 || x >= width() || y >= height()) return;
    if (mode_ == GraphicsMode::CGA) {
        std::uint8_t& b = cga_[static_cast<std::size_t>(cgaMemoryOffset(y, x / 4))];
        // The leftmost point sits in the top two bits: x = 5 is byte 1, shift 4.
        int shift = 6 - 2 * (x % 4);
        b = static_cast<std::uint8_t>((b & ~(3 << shift)) | ((colour & 3) << shift));
    } else {
        hercules_[static_cast<std::size_t>(y) * HERCULES_WIDTH + x] = colour != 0 ? 1 : 0;
    }
    ++generation_;
}

int GraphicsScreen::point(int x, int y) const {
    if (x < 0 || y < 0 || x >= width() || y >= height()) return -1;
    if (mode_ == GraphicsMode::CGA)
        return (cga_[static_cast<std::size_t>(cgaMemoryOffset(y, x / 4))] >> (6 - 2 * (x % 4))) & 3;
    return hercules_[static_cast<std::size_t>(y) * HERCULES_WIDTH + x];
}

void GraphicsScreen::loadCgaImage(std::string_view image) {
    std::size_t n = std::min(image.size(), cga_.size());
    std::copy_n(reinterpret_cast<const std::uint8_t*>(image.data()), n, cga_.begin());
    ++generation_;
}

Rgb GraphicsScreen::rgbAt(int x, int y) const {
    int c = point(x, y);
    // Covers -1 as well as 0, so the palette index below is never negative.
    if (c <= 0) return {};
    return mode_ == GraphicsMode::CGA ? CGA_DEFAULT_PALETTE[static_cast<std::size_t>(c)] : HERCULES_PALETTE[1];
}

}  // namespace praxo
