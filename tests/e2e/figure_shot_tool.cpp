// figure-shot: measures a screenshot (xwd) of the figure view of T-2 on a real terminal,
// for tests/e2e/test_figure_terminals.sh.
//   figure-shot screen SHOT.xwd        which screen the shot shows (figure-shot.h screenOf)
//   figure-shot check SHOT.xwd T-2.png the 1x checks: the view and the drawing measured,
//                                      exit 1 when a check fails
//   figure-shot parts SHOT.xwd         the lit parts of digit size, for a zoomed view
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "support/figure_shot.h"
#include "support/xwd_image.h"

using namespace praxo;
using namespace praxo::testing;

namespace {

RgbImage readShot(const char* path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error(std::string("cannot read ") + path);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return readXwd(bytes.str());
}

int run(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (argc < 3 || (mode == "check" && argc < 4) || (mode != "screen" && mode != "check" && mode != "parts")) {
        std::fprintf(stderr,
                     "usage: figure-shot screen|parts SHOT.xwd | figure-shot check SHOT.xwd T-2.png [--no-row-25]\n");
        return 2;
    }
    const RgbImage shot = readShot(argv[2]);
    const TextArea area = textAreaOf(shot);
    if (mode == "screen") {
        std::printf("%s\n", screenOf(shot, area).c_str());
        return 0;
    }
    std::printf("window %d x %d, cells %d x %d from (%d, %d)\n", shot.width, shot.height, area.cellWidth,
                area.cellHeight, area.left, area.top);
    // --no-row-25: the terminal's own text says what row 25 holds (see the test script).
    const bool judgeLastRow = !(mode == "check" && argc > 4 && std::string(argv[4]) == "--no-row-25");
    auto failed = viewFaults(shot, area, judgeLastRow);
    if (mode == "parts") {
        for (const std::string& why : failed) std::printf("not the figure view: %s\n", why.c_str());
        // Digits stand alone: parts between a quarter and three cells high, no wider than high.
        for (const Component& c : components(shot, area)) {
            const int w = c.right - c.left, h = c.bottom - c.top;
            if (h * 4 >= area.cellHeight && h <= 3 * area.cellHeight && w <= h)
                std::printf("part at (%d, %d): %d x %d pixels, %d lit\n", c.left, c.top, w, h, c.pixels);
        }
        return 0;
    }
    const FigureShot f = measureT2(shot, area, readPng(argv[3]));
    std::printf("drawing: x %d-%d, y %d-%d: spans %d of %d pixels (%.1f %%)\n", f.spanLeft, f.spanRight, f.spanTop,
                f.spanBottom, f.spanRight - f.spanLeft, f.areaWidth, f.spanPercent());
    for (const LabelShot& l : f.labels)
        std::printf("label %-2s box (%d, %d)-(%d, %d): %2d pixels high, match %.2f\n", l.name.c_str(), l.left, l.top,
                    l.right, l.bottom, l.height, l.match);
    std::printf("labels' match taken together: %.2f\n", f.meanMatch());
    for (const std::string& why : failedChecks(f)) failed.push_back(why);
    for (const std::string& why : failed) std::printf("FAIL: %s\n", why.c_str());
    return failed.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "figure-shot: %s\n", e.what());
        return 2;
    }
}
