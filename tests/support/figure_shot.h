#pragma once
// A screenshot of the figure view of T-2 on a real terminal, measured: how wide the drawing
// is on the terminal, and whether its labels are drawn as strokes a learner can read.
#include <string>
#include <vector>

#include "platform/png_image.h"

namespace praxo::testing {

// Where the character cells lie in a terminal window's screenshot: the cells fill it but for
// a border or padding of less than a cell, which terminals share out on both sides.
struct TextArea {
    int left = 0, top = 0, cellWidth = 0, cellHeight = 0, columns = 80, rows = 25;
    int width() const { return columns * cellWidth; }
    int rowTop(int row) const { return top + (row - 1) * cellHeight; }  // row 1-based
};
TextArea textAreaOf(const RgbImage& shot, int columns = 80, int rows = 25);

// A pixel the terminal lit: text or a line of the drawing, not the black paper.
bool lit(const RgbImage& shot, int x, int y);
// A pixel of the drawing: white or grey, as the view draws a figure's lines; the coloured
// text of another screen left around the figure is not.
bool drawn(const RgbImage& shot, int x, int y);

// How the screenshot differs from the figure view, one line each: black paper, "Press any
// key to return to question" at row 23 and the key line at row 24, both from column 4,
// row 25 empty (unless `judgeLastRow` is false). Empty when it shows the view.
std::vector<std::string> viewFaults(const RgbImage& shot, const TextArea& area, bool judgeLastRow = true);

// Which of the screens on the way to the figure the screenshot shows: "title" (the title
// picture), "question" (a question with a figure), "figure" (the figure view) or "other".
std::string screenOf(const RgbImage& shot, const TextArea& area);

struct LabelShot {
    std::string name;
    int left = 0, top = 0, right = 0, bottom = 0;  // where the label should be, in pixels
    int height = 0;                                 // the lit rows' extent in that box
    double match = 0;  // best overlap (intersection over union) with the drawing's label
};
struct FigureShot {
    int spanLeft = 0, spanRight = 0, spanTop = 0, spanBottom = 0;  // the drawing's pixels
    int areaWidth = 0;
    double spanPercent() const { return 100.0 * (spanRight - spanLeft) / areaWidth; }
    std::vector<LabelShot> labels;
    double meanMatch() const {
        double sum = 0;
        for (const LabelShot& l : labels) sum += l.match;
        return labels.empty() ? 0 : sum / labels.size();
    }
};
// The drawing in the picture rows (1 to 22) and each of T-2's labels, placed by mapping the
// lines' rectangle of `drawing` (T-2.png) onto that of the screenshot.
FigureShot measureT2(const RgbImage& shot, const TextArea& area, const RgbImage& drawing);

// What the view must show at 1x.
constexpr double LEAST_SPAN_PERCENT = 80;
constexpr int LEAST_LABEL_PIXELS = 6;
// The labels' match taken together: labels drawn from the drawing (on xterm, and here at
// half or a quarter of ink) match at 0.86 to 0.93, a picture of 320 x 200 enlarged, whose
// labels are blobs of the digits' size, at 0.68 to 0.69. One label alone varies more
// (0.81 to 0.98 and 0.61 to 0.77).
constexpr double LEAST_LABEL_MATCH = 0.78;
// The checks of the drawing that fail, one line each; empty when all pass.
std::vector<std::string> failedChecks(const FigureShot& shot);

// Groups of touching lit pixels in the picture rows, the digits among them where no
// mapping can place the labels (a zoomed view shows only part of the drawing).
struct Component {
    int left, top, right, bottom, pixels;
};
std::vector<Component> components(const RgbImage& shot, const TextArea& area);

}  // namespace praxo::testing
