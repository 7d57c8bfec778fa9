#include "platform/graphics_view.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <stdexcept>

#include <sixel.h>

#include "core/cp437.h"
#include "platform/png_image.h"

namespace praxo {

namespace {

// The same on a side of `size` pixels standing for `points` points: fractions of points
// map onto whole pixels, at least one.
std::pair<int, int> fineSpan(double from, double to, double points, int size) {
    int a = std::clamp(static_cast<int>(std::floor(from * size / points)), 0, size - 1);
    int b = std::clamp(static_cast<int>(std::ceil(to * size / points)), a + 1, size);
    return {a, b};
}

// A rectangle of screen points; a figure's frame has fractions of points.
struct Window {
    double left = 0, top = 0, width = 0, height = 0;
};
Window windowOf(const ViewWindow& w) { return {double(w.left), double(w.top), double(w.width), double(w.height)}; }

// Counts the colours (0-3) under each cell of a grid of across x down cells laid over
// a window of the screen: from the screen's points, or, with `useDetail`, from the detail
// where the cell's middle falls inside it.
constexpr int DETAIL_INK_SHARE = 5;

class ViewSampler {
public:
    ViewSampler(const GraphicsScreen& g, Window window, int across, int down, bool useDetail)
        : g_(g), window_(window), detail_(useDetail ? g.view().detail.get() : nullptr), across_(across), down_(down) {}

    std::array<int, 4> counts(int i, int j) const {
        std::array<int, 4> counts{};
        if (detail_ != nullptr && fromDetail(i, j, counts)) return counts;
        auto [x0, x1] = pointSpan(window_.left, window_.width, i, across_);
        auto [y0, y1] = pointSpan(window_.top, window_.height, j, down_);
        for (int y = std::max(y0, 0); y < y1 && y < g_.height(); ++y)
            for (int x = std::max(x0, 0); x < x1 && x < g_.width(); ++x) {
                int v = g_.point(x, y);
                if (v > 0) ++counts[static_cast<std::size_t>(std::min(v, 3))];
            }
        return counts;
    }

private:
    // The points cell `index` of `count` covers on a side from `from`, `size` points long:
    // at least one, so a grid finer than the points repeats them.
    static std::pair<int, int> pointSpan(double from, double size, int index, int count) {
        int a = static_cast<int>(std::floor(from + double(index) * size / count));
        int b = static_cast<int>(std::floor(from + double(index + 1) * size / count));
        return {a, std::max(b, a + 1)};
    }

    bool fromDetail(int i, int j, std::array<int, 4>& counts) const {
        const PictureDetail& d = *detail_;
        const double x0 = window_.left + double(i) * window_.width / across_;
        const double x1 = window_.left + double(i + 1) * window_.width / across_;
        const double y0 = window_.top + double(j) * window_.height / down_;
        const double y1 = window_.top + double(j + 1) * window_.height / down_;
        const double mx = (x0 + x1) / 2, my = (y0 + y1) / 2;
        if (d.width <= 0 || d.height <= 0 || mx < d.left || mx >= d.right || my < d.top || my >= d.bottom) return false;
        auto [px0, px1] = fineSpan(x0 - d.left, x1 - d.left, d.right - d.left, d.width);
        auto [py0, py1] = fineSpan(y0 - d.top, y1 - d.top, d.bottom - d.top, d.height);
        for (int y = py0; y < py1; ++y)
            for (int x = px0; x < px1; ++x) ++counts[static_cast<std::size_t>(std::min<int>(d.at(x, y), 3))];
        // A dot covering many pixels is lit when lines fill a fifth of it: strokes keep
        // their gaps (a digit's holes stay open), and a line no thinner than a fifth of
        // a dot lights at least one of the dots it crosses.
        const int ink = counts[1] + counts[2] + counts[3];
        if (ink * DETAIL_INK_SHARE < (px1 - px0) * (py1 - py0)) counts = {};
        counts[0] = 0;
        return true;
    }

    const GraphicsScreen& g_;
    Window window_;
    const PictureDetail* detail_;
    int across_;
    int down_;
};

// What an image shows: of a figure, its frame at zoom 1 and a half or a quarter of each of
// its sides around the view's centre, kept inside it, when zoomed; else the view's window.
Window imageWindow(const GraphicsScreen& g) {
    const PictureView& v = g.view();
    const FigureFrame& f = v.frame;
    if (f.empty()) return windowOf(g.viewWindow());
    const int zoom = std::max(v.zoom, 1);
    const double width = (f.right - f.left) / zoom, height = (f.bottom - f.top) / zoom;
    const double left = zoom == 1 ? f.left : std::clamp(v.centreX - width / 2, f.left, f.right - width);
    const double top = zoom == 1 ? f.top : std::clamp(v.centreY - height / 2, f.top, f.bottom - height);
    return {left, top, width, height};
}

// Braille dot bits by column (0-1) and row (0-3) within a cell.
constexpr std::array<std::array<int, 4>, 2> BRAILLE_BITS{{{0x01, 0x02, 0x04, 0x40}, {0x08, 0x10, 0x20, 0x80}}};

// Bright ANSI colours for the four-colour screen's palette (cyan, magenta, white) and
// for a lit Hercules point.
int ansiForeground(GraphicsMode mode, int colour) {
    if (mode == GraphicsMode::HERCULES) return 97;
    switch (colour) {
        case 1: return 96;
        case 2: return 95;
        default: return 97;
    }
}

std::string cursorTo(int row, int column) { return "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H"; }

// Overlay text in bright white on black, like the graphics mode's own text.
void appendOverlay(std::string& out, const TextScreen& overlay, int columns, int rows) {
    for (const OverlayRun& run : overlayRuns(overlay, columns, rows)) {
        out += cursorTo(run.row, run.column);
        out += "\x1b[0;97;40m";
        out += run.text;
    }
}

std::string base64(std::string_view bytes) {
    static constexpr char DIGITS[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size()) v |= static_cast<unsigned char>(bytes[i + 2]);
        out += DIGITS[(v >> 18) & 63];
        out += DIGITS[(v >> 12) & 63];
        out += i + 1 < bytes.size() ? DIGITS[(v >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? DIGITS[v & 63] : '=';
    }
    return out;
}

int sixelWrite(char* data, int size, void* priv) {
    static_cast<std::string*>(priv)->append(data, static_cast<std::size_t>(size));
    return size;
}

}  // namespace

std::vector<GraphicsCell> brailleCells(const GraphicsScreen& g, int columns, int rows) {
    std::vector<GraphicsCell> cells(static_cast<std::size_t>(std::max(columns, 0) * std::max(rows, 0)));
    if (g.width() == 0 || g.height() == 0 || columns <= 0 || rows <= 0) return cells;
    // Braille keeps the screen's own points at zoom 1: its dots are coarser than the
    // detail's strokes, which the ink share would thin out.
    const ViewSampler sampler(g, windowOf(g.viewWindow()), 2 * columns, 4 * rows, g.view().zoom > 1);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            int bits = 0;
            std::array<int, 4> counts{};
            for (int dc = 0; dc < 2; ++dc)
                for (int dr = 0; dr < 4; ++dr) {
                    std::array<int, 4> dot = sampler.counts(2 * c + dc, 4 * r + dr);
                    if (dot[1] + dot[2] + dot[3] == 0) continue;
                    bits |= BRAILLE_BITS[static_cast<std::size_t>(dc)][static_cast<std::size_t>(dr)];
                    for (std::size_t v = 1; v < 4; ++v) counts[v] += dot[v];
                }
            if (bits == 0) continue;
            GraphicsCell& cell = cells[static_cast<std::size_t>(r * columns + c)];
            cell.text.clear();
            appendUtf8(cell.text, static_cast<char32_t>(0x2800 + bits));
            cell.colour = 1;
            for (int v = 2; v <= 3; ++v)
                if (counts[static_cast<std::size_t>(v)] >= counts[static_cast<std::size_t>(cell.colour)])
                    cell.colour = v;
        }
    }
    return cells;
}

std::vector<OverlayRun> overlayRuns(const TextScreen& overlay, int columns, int rows) {
    std::vector<OverlayRun> runs;
    if (columns <= 0 || rows <= 0) return runs;
    for (int r = 1; r <= SCREEN_ROWS; ++r) {
        int first = 0, last = 0;
        for (int c = 1; c <= SCREEN_COLUMNS; ++c) {
            if (overlay.cell(r, c).ch == ' ' || overlay.cell(r, c).ch == 0) continue;
            if (first == 0) first = c;
            last = c;
        }
        if (first == 0) continue;
        // Rows 1 to 24 over the picture, row 25 on the terminal's last row below it.
        int row = r == SCREEN_ROWS ? rows : 1 + (r - 1) * pictureRows(rows) / (SCREEN_ROWS - 1);
        int column = 1 + (first - 1) * columns / SCREEN_COLUMNS;
        int length = std::min(last - first + 1, columns - column + 1);
        runs.push_back({row, column, overlay.text(r, first, length)});
    }
    return runs;
}

int pictureRows(int rows) { return std::max(rows - 1, 1); }

std::string brailleFrame(const GraphicsScreen& g, const TextScreen& overlay, int columns, int rows) {
    const int shown = pictureRows(rows);
    std::vector<GraphicsCell> cells = brailleCells(g, columns, shown);
    std::string out = "\x1b[0;40m\x1b[2J";
    for (int r = 0; r < shown; ++r) {
        out += cursorTo(r + 1, 1);
        int inForce = -1;
        for (int c = 0; c < columns; ++c) {
            const GraphicsCell& cell = cells[static_cast<std::size_t>(r * columns + c)];
            int fg = cell.colour == 0 ? 37 : ansiForeground(g.mode(), cell.colour);
            if (fg != inForce && cell.colour != 0) {
                out += "\x1b[0;" + std::to_string(fg) + ";40m";
                inForce = fg;
            }
            out += cell.text;
        }
    }
    appendOverlay(out, overlay, columns, rows);
    out += "\x1b[0m";
    return out;
}

std::vector<unsigned char> viewPixels(const GraphicsScreen& g, int width, int height) {
    std::vector<unsigned char> pixels(static_cast<std::size_t>(std::max(width, 0)) *
                                      static_cast<std::size_t>(std::max(height, 0)));
    if (g.width() == 0 || g.height() == 0 || width <= 0 || height <= 0) return pixels;
    const ViewSampler sampler(g, imageWindow(g), width, height, true);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::array<int, 4> counts = sampler.counts(x, y);
            int v = counts[3] > 0 ? 3 : counts[2] > 0 ? 2 : counts[1] > 0 ? 1 : 0;
            pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] =
                static_cast<unsigned char>(v);
        }
    return pixels;
}

namespace {

// The screen's colours as sixel and PNG palettes take them; with fewer than `limit` (a
// terminal's colour registers, 0: any number), black and white only.
std::vector<Rgb> paletteOf(const GraphicsScreen& g, int limit) {
    std::vector<Rgb> table;
    if (g.mode() == GraphicsMode::CGA)
        table.assign(CGA_DEFAULT_PALETTE.begin(), CGA_DEFAULT_PALETTE.end());
    else
        table.assign(HERCULES_PALETTE.begin(), HERCULES_PALETTE.end());
    if (limit > 0 && limit < static_cast<int>(table.size())) table = {Rgb{}, Rgb{0xFF, 0xFF, 0xFF}};
    return table;
}

std::string encodeSixel(std::vector<unsigned char> pixels, int width, int height, const std::vector<Rgb>& table) {
    if (width <= 0 || height <= 0) throw std::runtime_error("no image to encode");
    const auto last = static_cast<unsigned char>(table.size() - 1);
    for (unsigned char& p : pixels) p = std::min(p, last);
    std::vector<unsigned char> palette;
    palette.reserve(3 * table.size());
    for (const Rgb& c : table) {
        palette.push_back(c.r);
        palette.push_back(c.g);
        palette.push_back(c.b);
    }
    std::string out;
    sixel_output_t* output = nullptr;
    sixel_dither_t* dither = nullptr;
    SIXELSTATUS status = sixel_output_new(&output, sixelWrite, &out, nullptr);
    if (SIXEL_SUCCEEDED(status)) status = sixel_dither_new(&dither, static_cast<int>(table.size()), nullptr);
    if (SIXEL_SUCCEEDED(status)) {
        sixel_dither_set_palette(dither, palette.data());
        sixel_dither_set_pixelformat(dither, SIXEL_PIXELFORMAT_PAL8);
        status = sixel_encode(pixels.data(), width, height, 0, dither, output);
    }
    if (dither) sixel_dither_unref(dither);
    if (output) sixel_output_unref(output);
    if (SIXEL_FAILED(status)) throw std::runtime_error("sixel encoding failed");
    return out;
}

// The view as the image `layout` describes: black around the picture.
std::vector<unsigned char> layoutPixels(const GraphicsScreen& g, const ImageLayout& layout) {
    std::vector<unsigned char> image(static_cast<std::size_t>(layout.width) * static_cast<std::size_t>(layout.height));
    const std::vector<unsigned char> picture = viewPixels(g, layout.pictureWidth, layout.pictureHeight);
    for (int y = 0; y < layout.pictureHeight; ++y)
        std::copy_n(picture.begin() + static_cast<std::ptrdiff_t>(y) * layout.pictureWidth, layout.pictureWidth,
                    image.begin() + static_cast<std::ptrdiff_t>(layout.pictureTop + y) * layout.width +
                        layout.pictureLeft);
    return image;
}

// The terminal cleared black, the cursor where the image goes.
std::string imageFrameStart(const ImageLayout& layout) { return "\x1b[0;40m\x1b[2J" + cursorTo(1, layout.leftColumn); }

}  // namespace

std::string sixelImage(const GraphicsScreen& g, int width, int height) {
    if (g.width() == 0 || g.height() == 0) throw std::runtime_error("no graphics screen to encode");
    return encodeSixel(viewPixels(g, width, height), width, height, paletteOf(g, 0));
}

TerminalPixels terminalPixels(int columns, int rows, int pixelWidth, int pixelHeight, const TerminalReplies& replies) {
    TerminalPixels p;
    if (columns > 0 && rows > 0 && pixelWidth >= columns && pixelHeight >= rows) {
        // Some terminals count their inner border in: whole pixels per cell drop it.
        p.cellWidth = pixelWidth / columns;
        p.cellHeight = pixelHeight / rows;
    } else if (replies.cellWidth > 0 && replies.cellHeight > 0) {
        p.cellWidth = replies.cellWidth;
        p.cellHeight = replies.cellHeight;
    }
    p.maxImageWidth = replies.maxImageWidth;
    p.maxImageHeight = replies.maxImageHeight;
    p.colours = replies.colours;
    return p;
}

ImageLayout imageLayout(int columns, int rows, const TerminalPixels& pixels, double shape) {
    const int cw = std::max(pixels.cellWidth, 1), ch = std::max(pixels.cellHeight, 1);
    // The last row stays free: an image reaching it would scroll the terminal.
    int across = std::max(columns, 1), down = pictureRows(std::max(rows, 2));
    if (pixels.maxImageWidth > 0) across = std::clamp(pixels.maxImageWidth / cw, 1, across);
    if (pixels.maxImageHeight > 0) down = std::clamp(pixels.maxImageHeight / ch, 1, down);
    if (!(shape > 0)) shape = 4.0 / 3.0;
    const int areaWidth = across * cw, areaHeight = down * ch;
    ImageLayout l;
    l.pictureWidth = areaWidth;
    l.pictureHeight = static_cast<int>(std::lround(areaWidth / shape));
    if (l.pictureHeight > areaHeight) {
        l.pictureHeight = areaHeight;
        l.pictureWidth = std::min(areaWidth, static_cast<int>(std::lround(areaHeight * shape)));
    }
    l.pictureWidth = std::max(l.pictureWidth, 1);
    l.pictureHeight = std::max(l.pictureHeight, 1);
    // The whole area, black around the picture: what the text screen left there is gone
    // even on a terminal that keeps cells under an image as they were drawn.
    l.columns = across;
    l.rows = down;
    l.width = areaWidth;
    l.height = areaHeight;
    l.pictureLeft = (l.width - l.pictureWidth) / 2;
    l.pictureTop = 0;
    l.leftColumn = 1 + (std::max(columns, 1) - l.columns) / 2;
    return l;
}

double imageShape(const GraphicsScreen& g) {
    const FigureFrame& f = g.view().frame;
    return f.empty() ? 4.0 / 3.0 : f.shape;
}

std::string sixelFrame(const GraphicsScreen& g, const TextScreen& overlay, int columns, int rows,
                       const TerminalPixels& pixels) {
    if (g.width() == 0 || g.height() == 0) throw std::runtime_error("no graphics screen to encode");
    if (pixels.colours == 1) throw std::runtime_error("one colour register: no lines to draw");
    const ImageLayout layout = imageLayout(columns, rows, pixels, imageShape(g));
    std::string out = imageFrameStart(layout);
    out += encodeSixel(layoutPixels(g, layout), layout.width, layout.height, paletteOf(g, pixels.colours));
    appendOverlay(out, overlay, columns, rows);
    out += "\x1b[0m";
    return out;
}

std::string kittyFrame(const GraphicsScreen& g, const TextScreen& overlay, int columns, int rows,
                       const TerminalPixels& pixels) {
    const ImageLayout layout = imageLayout(columns, rows, pixels, imageShape(g));
    const std::vector<unsigned char> indices = layoutPixels(g, layout);
    const std::vector<Rgb> table = paletteOf(g, 0);
    RgbImage image{layout.width, layout.height, std::vector<std::uint8_t>(indices.size() * 3)};
    for (std::size_t i = 0; i < indices.size(); ++i) {
        const Rgb& c = table[std::min<std::size_t>(indices[i], table.size() - 1)];
        image.rgb[3 * i] = c.r;
        image.rgb[3 * i + 1] = c.g;
        image.rgb[3 * i + 2] = c.b;
    }
    std::string data = base64(encodePng(image));
    std::string out = std::string(KITTY_DELETE_IMAGES) + imageFrameStart(layout);
    // The PNG in pieces of at most 4096 characters; below the text (z -1), answers
    // suppressed (q 2), the cursor left where it is (C 1), on exactly the cells the
    // layout gives it (c, r), whatever the terminal's real cell size.
    constexpr std::size_t CHUNK = 4096;
    for (std::size_t at = 0; at < data.size() || at == 0; at += CHUNK) {
        bool last = at + CHUNK >= data.size();
        out += "\x1b_G";
        if (at == 0)
            out += "a=T,f=100,q=2,C=1,z=-1,c=" + std::to_string(layout.columns) + ",r=" + std::to_string(layout.rows) +
                   ",";
        out += last ? "m=0;" : "m=1;";
        out.append(data, at, CHUNK);
        out += "\x1b\\";
    }
    appendOverlay(out, overlay, columns, rows);
    out += "\x1b[0m";
    return out;
}

TerminalReplies parseTerminalReplies(std::string_view bytes) {
    TerminalReplies replies;
    std::size_t i = 0;
    while (i < bytes.size()) {
        if (bytes.substr(i, 3) == "\x1b_G") {
            // A kitty graphics answer, up to the string terminator.
            std::size_t end = bytes.find("\x1b\\", i + 3);
            if (end != std::string_view::npos) {
                std::string_view answer = bytes.substr(i + 3, end - i - 3);
                if (answer.starts_with("i=31;") && answer.substr(5) == "OK") replies.kitty = true;
                i = end + 2;
                continue;
            }
        }
        if (bytes[i] == '\x1b' && i + 1 < bytes.size() && bytes[i + 1] == '[') {
            // A control sequence: parameters, then the final byte.
            std::size_t j = i + 2;
            bool privateMark = j < bytes.size() && bytes[j] == '?';
            if (privateMark) ++j;
            std::size_t start = j;
            while (j < bytes.size() && ((bytes[j] >= '0' && bytes[j] <= '9') || bytes[j] == ';')) ++j;
            if (j < bytes.size()) {
                std::string_view params = bytes.substr(start, j - start);
                std::vector<int> values;
                int value = 0;
                bool any = false;
                for (char ch : params) {
                    if (ch == ';') {
                        values.push_back(any ? value : 0);
                        value = 0;
                        any = false;
                    } else {
                        value = std::min(value * 10 + (ch - '0'), 1000000);
                        any = true;
                    }
                }
                values.push_back(any ? value : 0);
                if (privateMark && bytes[j] == 'c') {
                    replies.answered = true;
                    replies.sixel = std::find(values.begin() + 1, values.end(), 4) != values.end();
                    i = j + 1;
                    continue;
                }
                if (!privateMark && bytes[j] == 't' && values.size() == 3 && (values[0] == 4 || values[0] == 6)) {
                    (values[0] == 4 ? replies.pixelHeight : replies.cellHeight) = values[1];
                    (values[0] == 4 ? replies.pixelWidth : replies.cellWidth) = values[2];
                    i = j + 1;
                    continue;
                }
                // XTSMGRAPHICS: item 1 the colour registers, item 2 the largest sixel
                // image; status 0 is success, any other says nothing.
                if (privateMark && bytes[j] == 'S' && values.size() >= 3) {
                    if (values[0] == 1 && values[1] == 0) replies.colours = values[2];
                    if (values[0] == 2 && values[1] == 0 && values.size() == 4) {
                        replies.maxImageWidth = values[2];
                        replies.maxImageHeight = values[3];
                    }
                    i = j + 1;
                    continue;
                }
            }
        }
        replies.otherInput += bytes[i];
        ++i;
    }
    return replies;
}

}  // namespace praxo
