#include "support/figure_shot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <map>

#include "support/t2_figure.h"

namespace praxo::testing {

namespace {

constexpr int PICTURE_ROWS = 22;  // rows 23 to 25 hold the view's text

// The columns of a band of rows that differ from the band's background (its most common
// colour), as [first, last]; first > last when none. Text on any background.
std::pair<int, int> textColumns(const RgbImage& shot, const TextArea& a, int y0, int y1) {
    auto colourAt = [&](int x, int y) {
        const std::uint8_t* p = shot.at(x, y);
        return std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2];
    };
    std::map<std::uint32_t, int> counts;
    for (int y = y0; y < y1; ++y)
        for (int x = a.left; x < a.left + a.width(); ++x) ++counts[colourAt(x, y)];
    std::uint32_t background = 0;
    int most = 0;
    for (auto [colour, n] : counts)
        if (n > most) most = n, background = colour;
    int first = a.left + a.width(), last = a.left - 1;
    for (int y = y0; y < y1; ++y)
        for (int x = a.left; x < a.left + a.width(); ++x) {
            const std::uint32_t c = colourAt(x, y);
            int differs = 0;
            for (int shift : {16, 8, 0})
                differs = std::max(differs, std::abs(int(c >> shift & 0xFF) - int(background >> shift & 0xFF)));
            if (differs >= 96) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
        }
    return {first, last};
}

// The drawing's ink, pixel by pixel: 1 for a line, 0 for paper and outside.
class Ink {
public:
    explicit Ink(const RgbImage& drawing) : width_(drawing.width), height_(drawing.height), ink_(inkColours(drawing)) {}
    int at(int x, int y) const {
        return x >= 0 && y >= 0 && x < width_ && y < height_ && ink_[std::size_t(y) * width_ + x] != 0;
    }

private:
    int width_, height_;
    std::vector<std::uint8_t> ink_;
};

}  // namespace

TextArea textAreaOf(const RgbImage& shot, int columns, int rows) {
    TextArea a;
    a.columns = columns;
    a.rows = rows;
    a.cellWidth = shot.width / columns;
    a.cellHeight = shot.height / rows;
    a.left = (shot.width - a.width()) / 2;
    a.top = (shot.height - rows * a.cellHeight) / 2;
    return a;
}

bool lit(const RgbImage& shot, int x, int y) {
    const std::uint8_t* p = shot.at(x, y);
    return std::max({p[0], p[1], p[2]}) >= 96;
}

bool drawn(const RgbImage& shot, int x, int y) {
    const std::uint8_t* p = shot.at(x, y);
    const int low = std::min({p[0], p[1], p[2]}), high = std::max({p[0], p[1], p[2]});
    return low >= 96 && high - low <= 64;
}

std::vector<std::string> viewFaults(const RgbImage& shot, const TextArea& a, bool judgeLastRow) {
    if (a.cellWidth < 4 || a.cellHeight < 8) return {"the window is too small for 80 x 25 cells"};
    std::vector<std::string> faults;
    long dark = 0;
    for (int y = a.top; y < a.rowTop(a.rows + 1); ++y)
        for (int x = a.left; x < a.left + a.width(); ++x) {
            const std::uint8_t* p = shot.at(x, y);
            dark += std::max({p[0], p[1], p[2]}) < 48 || drawn(shot, x, y);
        }
    const long all = long(a.width()) * a.rows * a.cellHeight;
    // A drawing's lines and the view's text take up a few % of the window.
    if (dark < 0.9 * all)
        faults.push_back("the paper is not black: " + std::to_string(100 - 100 * dark / all) +
                         " % of the window is neither black nor the drawing's white");
    // The text's lit columns lie in its cells: a cell's glyph may leave its edges dark.
    struct Line {
        int row, firstColumn, lastColumn;
    };
    for (Line line : {Line{23, 4, 38}, Line{24, 4, 47}, Line{25, 0, 0}}) {
        auto [first, last] = textColumns(shot, a, a.rowTop(line.row), a.rowTop(line.row + 1));
        const int firstColumn = (first - a.left) / a.cellWidth + 1, lastColumn = (last - a.left) / a.cellWidth + 1;
        if (line.firstColumn == 0 && first <= last && judgeLastRow)
            faults.push_back("row 25 is not empty: lit from column " + std::to_string(firstColumn) + " to " +
                             std::to_string(lastColumn));
        if (line.firstColumn != 0 && (first > last || firstColumn != line.firstColumn || lastColumn != line.lastColumn))
            faults.push_back("row " + std::to_string(line.row) + " is not the view's text: " +
                             (first > last ? std::string("nothing lit")
                                           : "lit from column " + std::to_string(firstColumn) + " to " +
                                                 std::to_string(lastColumn)) +
                             ", not " + std::to_string(line.firstColumn) + " to " + std::to_string(line.lastColumn));
    }
    return faults;
}

std::string screenOf(const RgbImage& shot, const TextArea& a) {
    if (viewFaults(shot, a).empty()) return "figure";
    auto columnOf = [&](int x) { return (x - a.left) / a.cellWidth + 1; };
    // The title picture's "Press any key to begin - H for help", centred on row 25.
    auto [first, last] = textColumns(shot, a, a.rowTop(25), a.rowTop(26));
    if (first <= last && columnOf(first) == 23 && columnOf(last) == 57) return "title";
    // "Press F to View associated Figure" on red in row 21 of the question's box.
    int redFirst = a.left + a.width(), redLast = -1;
    for (int y = a.rowTop(21); y < a.rowTop(22); ++y)
        for (int x = a.left; x < a.left + 64 * a.cellWidth; ++x) {
            const std::uint8_t* p = shot.at(x, y);
            if (p[0] > 150 && p[1] < 60 && p[2] < 60) {
                redFirst = std::min(redFirst, x);
                redLast = std::max(redLast, x);
            }
        }
    if (redFirst <= redLast && columnOf(redFirst) == 10 && columnOf(redLast) == 42) return "question";
    return "other";
}

FigureShot measureT2(const RgbImage& shot, const TextArea& a, const RgbImage& drawing) {
    FigureShot f;
    f.areaWidth = a.width();
    const int pictureBottom = a.rowTop(PICTURE_ROWS + 1);
    f.spanLeft = a.left + a.width(), f.spanTop = pictureBottom;
    for (int y = a.top; y < pictureBottom; ++y)
        for (int x = a.left; x < a.left + a.width(); ++x)
            if (drawn(shot, x, y)) {
                f.spanLeft = std::min(f.spanLeft, x);
                f.spanRight = std::max(f.spanRight, x + 1);
                f.spanTop = std::min(f.spanTop, y);
                f.spanBottom = std::max(f.spanBottom, y + 1);
            }
    if (f.spanRight <= f.spanLeft) {
        f.spanRight = f.spanLeft;
        return f;
    }

    // Screen pixels per pixel of the drawing, from the lines' rectangles of both.
    const LabelPlaces places = t2Places(drawing);
    const double inkWidth = places.fx * T2_CROP_WIDTH, inkHeight = places.fy * T2_CROP_HEIGHT;
    const double sx = (f.spanRight - f.spanLeft) / inkWidth, sy = (f.spanBottom - f.spanTop) / inkHeight;
    auto screenX = [&](double lx) { return f.spanLeft + lx * places.fx * sx; };
    auto screenY = [&](double ly) { return f.spanTop + ly * places.fy * sy; };
    auto drawingX = [&](double x) { return places.inkLeft + (x - f.spanLeft) / sx; };
    auto drawingY = [&](double y) { return places.inkTop + (y - f.spanTop) / sy; };
    const Ink ink(drawing);

    for (const Label& label : t2Labels()) {
        LabelShot l;
        l.name = label.name;
        l.left = static_cast<int>(std::floor(screenX(label.left)));
        l.top = static_cast<int>(std::floor(screenY(label.top)));
        l.right = static_cast<int>(std::ceil(screenX(label.right)));
        l.bottom = static_cast<int>(std::ceil(screenY(label.bottom)));
        // A margin for the placement's rounding, narrow enough to keep the lines near a label out.
        const int x0 = std::max(a.left, l.left - 2), x1 = std::min(a.left + a.width(), l.right + 2);
        const int y0 = std::max(a.top, l.top - 2), y1 = std::min(pictureBottom, l.bottom + 2);
        int first = -1, last = -1;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (drawn(shot, x, y)) {
                    if (first < 0) first = y;
                    last = y;
                }
        l.height = first < 0 ? 0 : last - first + 1;

        // The label as the drawing has it, resampled to these pixels (the share of ink at
        // 4 x 4 points in each) and laid a pixel or two either way; a renderer may light a
        // pixel at a quarter of ink, at half, or between.
        const int w = x1 - x0 + 4, h = y1 - y0 + 4;  // two pixels more on each side, for the shifts
        std::vector<int> inked(static_cast<std::size_t>(w) * h, 0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int qy = 0; qy < 4; ++qy)
                    for (int qx = 0; qx < 4; ++qx)
                        inked[std::size_t(y) * w + x] += ink.at(static_cast<int>(std::floor(drawingX(x0 - 2 + x + (qx + 0.5) / 4))),
                                                                static_cast<int>(std::floor(drawingY(y0 - 2 + y + (qy + 0.5) / 4))));
        for (int least : {4, 6, 8})  // of 16 points
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -2; dx <= 2; ++dx) {
                    int both = 0, either = 0;
                    for (int y = y0; y < y1; ++y)
                        for (int x = x0; x < x1; ++x) {
                            const bool want = inked[std::size_t(y - y0 + 2 - dy) * w + (x - x0 + 2 - dx)] >= least;
                            const bool got = drawn(shot, x, y);
                            both += want && got;
                            either += want || got;
                        }
                    if (either > 0) l.match = std::max(l.match, double(both) / either);
                }
        f.labels.push_back(l);
    }
    return f;
}

std::vector<std::string> failedChecks(const FigureShot& f) {
    std::vector<std::string> failed;
    if (f.spanPercent() < LEAST_SPAN_PERCENT)
        failed.push_back("the drawing spans " + std::to_string(f.spanRight - f.spanLeft) + " of " +
                         std::to_string(f.areaWidth) + " pixels, under " + std::to_string(int(LEAST_SPAN_PERCENT)) + " %");
    for (const LabelShot& l : f.labels)
        if (l.height < LEAST_LABEL_PIXELS)
            failed.push_back("label " + l.name + " is " + std::to_string(l.height) + " pixels high, under " +
                             std::to_string(LEAST_LABEL_PIXELS));
    char match[80];
    std::snprintf(match, sizeof match, "the labels are blobs, not strokes (match %.2f, under %.2f)", f.meanMatch(),
                  LEAST_LABEL_MATCH);
    if (!f.labels.empty() && f.meanMatch() < LEAST_LABEL_MATCH) failed.push_back(match);
    return failed;
}

std::vector<Component> components(const RgbImage& shot, const TextArea& a) {
    const int x0 = a.left, y0 = a.top, w = a.width(), h = PICTURE_ROWS * a.cellHeight;
    std::vector<char> seen(std::size_t(w) * h, 0);
    std::vector<Component> out;
    std::vector<std::pair<int, int>> stack;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (seen[std::size_t(y) * w + x] || !drawn(shot, x0 + x, y0 + y)) continue;
            Component c{x, y, x + 1, y + 1, 0};
            stack.assign(1, {x, y});
            seen[std::size_t(y) * w + x] = 1;
            while (!stack.empty()) {
                auto [cx, cy] = stack.back();
                stack.pop_back();
                ++c.pixels;
                c.left = std::min(c.left, cx), c.right = std::max(c.right, cx + 1);
                c.top = std::min(c.top, cy), c.bottom = std::max(c.bottom, cy + 1);
                for (int ny = cy - 1; ny <= cy + 1; ++ny)
                    for (int nx = cx - 1; nx <= cx + 1; ++nx)
                        if (nx >= 0 && ny >= 0 && nx < w && ny < h && !seen[std::size_t(ny) * w + nx] &&
                            drawn(shot, x0 + nx, y0 + ny)) {
                            seen[std::size_t(ny) * w + nx] = 1;
                            stack.push_back({nx, ny});
                        }
            }
            c.left += x0, c.right += x0, c.top += y0, c.bottom += y0;
            out.push_back(c);
        }
    return out;
}

}  // namespace praxo::testing
