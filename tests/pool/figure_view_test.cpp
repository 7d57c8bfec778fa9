// The figure view: zoom and pan keys, and whether the labels of a real figure can be
// read on an 80 x 25 terminal in braille.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/graphics_view.h"
#include "platform/png_image.h"
#include "pool/picture.h"
#include "support/fake_platform.h"
#include "support/t2_figure.h"

using namespace praxo;
using praxo::testing::Label;
using praxo::testing::LabelPlaces;
using praxo::testing::t2Labels;
using praxo::testing::t2Places;
namespace fs = std::filesystem;

namespace {

constexpr int COLUMNS = 80, ROWS = 25;
constexpr int DOTS_ACROSS = 2 * COLUMNS, DOTS_DOWN = 4 * ROWS;

// Braille cells back into dots: dots[y][x], 160 x 100 for 80 x 25 cells.
using Dots = std::vector<std::vector<bool>>;
Dots dotsOf(const std::vector<GraphicsCell>& cells) {
    static constexpr std::array<std::array<int, 4>, 2> BITS{{{0x01, 0x02, 0x04, 0x40}, {0x08, 0x10, 0x20, 0x80}}};
    Dots dots(DOTS_DOWN, std::vector<bool>(DOTS_ACROSS, false));
    for (int r = 0; r < ROWS; ++r)
        for (int c = 0; c < COLUMNS; ++c) {
            const std::string& t = cells[static_cast<std::size_t>(r * COLUMNS + c)].text;
            if (t == " ") continue;
            EXPECT_EQ(t.size(), 3u);
            // U+2800 + bits in UTF-8: E2, A0 + (bits >> 6), 80 + (bits & 3F).
            int bits = ((static_cast<unsigned char>(t[1]) & 0x03) << 6) | (static_cast<unsigned char>(t[2]) & 0x3F);
            for (int dc = 0; dc < 2; ++dc)
                for (int dr = 0; dr < 4; ++dr)
                    if (bits & BITS[static_cast<std::size_t>(dc)][static_cast<std::size_t>(dr)])
                        dots[static_cast<std::size_t>(4 * r + dr)][static_cast<std::size_t>(2 * c + dc)] = true;
        }
    return dots;
}

// Remembers the last picture shown: the view, and the screen as braille at 80 x 25.
class BrailleDisplay : public Display {
public:
    int shows = 0;
    PictureView view;
    ViewWindow window;
    std::vector<GraphicsCell> cells;
    TextScreen overlay;
    std::vector<std::array<int, 5>> views;  // zoom, left, top, width, height of each
    void showText(const TextScreen&) override {}
    void showGraphics(const GraphicsScreen& g, const TextScreen& o) override {
        ++shows;
        view = g.view();
        window = g.viewWindow();
        views.push_back({view.zoom, window.left, window.top, window.width, window.height});
        cells = brailleCells(g, COLUMNS, ROWS);
        overlay = o;
    }
};

// A rectangle in screen points.
struct Box {
    double left, top, right, bottom;
};

// A learner at the keyboard: zooms in to `zoom`, then moves the view with the arrows
// until `target` is in it, then presses "x". Gives up (and fails the test) after 40 keys.
class LearnerKeyboard : public Keyboard {
public:
    LearnerKeyboard(const GraphicsScreen& g, int zoom, Box target) : g_(g), zoom_(zoom), target_(target) {}
    std::vector<std::string> pressed;
    std::optional<std::string> readKey(double) override {
        if (pressed.size() >= 40 || (!pressed.empty() && pressed.back() == "x")) throw praxo::testing::KeysExhausted();
        pressed.push_back(next());
        return pressed.back();
    }

private:
    std::string next() const {
        if (g_.view().zoom < zoom_) return "+";
        ViewWindow w = g_.viewWindow();
        if (target_.left < w.left) return keys::LEFT;
        if (target_.right > w.left + w.width) return keys::RIGHT;
        if (target_.top < w.top) return keys::UP;
        if (target_.bottom > w.top + w.height) return keys::DOWN;
        return "x";
    }
    const GraphicsScreen& g_;
    int zoom_;
    Box target_;
};

struct ViewProgram {
    praxo::testing::ScriptedKeyboard scripted;
    praxo::testing::FixedClock clock;
    praxo::testing::FixedRandom random;
    BrailleDisplay display;
    praxo::testing::TempDir dir;
    Platform platform;
    Program p{platform};
    explicit ViewProgram(Keyboard& keys) : platform(keys, clock, random, display) {
        platform.currentDirectory = dir.path();
    }
    ViewProgram() : ViewProgram(scripted) {}
};

std::string blankPicture() {
    std::string file = {'\xFD', '\x00', '\xB8', '\x00', '\x00', '\x00', '\x40'};
    return file + std::string(CGA_MEMORY_BYTES, '\0');
}

// A picture with one lit point at (x, y).
std::string pictureWithPoint(int x, int y) {
    std::string file = blankPicture();
    file[static_cast<std::size_t>(7 + cgaMemoryOffset(y, x / 4))] = static_cast<char>(0xC0 >> (2 * (x % 4)));
    return file;
}

const fs::path T2_DIR = PRAXO_DATA_DIR;
bool haveT2() { return fs::exists(T2_DIR / "T-2.png") && fs::exists(T2_DIR / "T-2.pic"); }
const char* const NO_T2 = "this test needs the Technician pool's figure T-2 in " PRAXO_DATA_DIR ": T-2.pic and T-2.png";

}  // namespace

TEST(FigureView, ZoomAndArrowKeysChangeTheViewAndAnyOtherKeyReturns) {
    ViewProgram t;
    t.dir.write("S-1.pic", pictureWithPoint(100, 60));
    // + + + (stays at 4x), -, arrows, then "E" returns like any key before.
    for (const std::string& k : {std::string("+"), std::string("+"), std::string("+"), std::string("-"), keys::RIGHT,
                                 keys::DOWN, keys::LEFT, keys::UP, keys::UP, std::string("E")})
        t.scripted.add(k);
    showFigure(t.p, "S-1", t.p.written.printer);
    EXPECT_EQ(t.p.menu.lastKey, "E");
    EXPECT_FALSE(t.platform.graphics.inGraphicsMode());
    EXPECT_EQ(t.display.overlay.text(23, 4, 35), "Press any key to return to question");
    EXPECT_EQ(t.display.overlay.text(24, 4, 44), "+/- zoom, arrows move, any other key returns");
    // The only lit point is the middle of the drawing: zooming centres on it.
    std::vector<std::array<int, 5>> expected = {
        {1, 0, 0, 320, 200},    // first view
        {2, 20, 10, 160, 100},  // +: centred on (100, 60)
        {4, 60, 35, 80, 50},    // +
        {4, 60, 35, 80, 50},    // + at the deepest zoom: no change
        {2, 20, 10, 160, 100},  // -
        {2, 60, 10, 160, 100},  // right: a quarter of the width
        {2, 60, 35, 160, 100},  // down: a quarter of the height
        {2, 20, 35, 160, 100},  // left
        {2, 20, 10, 160, 100},  // up
        {2, 20, 0, 160, 100},   // up: stops at the top
    };
    EXPECT_EQ(t.display.views, expected);
}

TEST(FigureView, TheFirstViewIsThePictureAsBeforeAndTheNoticeHasNoZoom) {
    // Without graphics the notice is shown, the keys of the view return like any other.
    ViewProgram t;
    t.p.switches.graphicsUnavailable = true;
    t.scripted.add("+");
    showFigure(t.p, "S-1", t.p.written.printer);
    EXPECT_EQ(t.p.menu.lastKey, "+");

    // With graphics the first view shows the whole screen, the same cells as the picture
    // at zoom 1 always gave.
    ViewProgram u;
    u.dir.write("S-1.pic", pictureWithPoint(100, 60));
    u.scripted.add("q");
    showFigure(u.p, "S-1", u.p.written.printer);
    EXPECT_EQ(u.display.view.zoom, 1);
    int lit = 0;
    for (std::size_t i = 0; i < u.display.cells.size(); ++i)
        if (u.display.cells[i].text != " ") {
            ++lit;
            EXPECT_EQ(i, static_cast<std::size_t>(60 / 8 * COLUMNS + 100 / 4));  // point (100, 60): cell 26, row 8
        }
    EXPECT_EQ(lit, 1);
}

TEST(FigureView, ADrawingBesideThePictureIsLaidOverItsLines) {
    // A 40 x 20 drawing whose only line is a box from (10, 5) to (29, 14): the detail is
    // placed so that this box covers the picture's lit rectangle.
    ViewProgram t;
    std::string pic = blankPicture();
    for (int x = 100; x < 140; ++x)
        for (int y = 50; y < 70; ++y) pic[static_cast<std::size_t>(7 + cgaMemoryOffset(y, x / 4))] = '\xFF';
    t.dir.write("s-2.PIC", pic);
    RgbImage drawing{40, 20, std::vector<std::uint8_t>(40 * 20 * 3, 255)};
    for (int y = 5; y < 15; ++y)
        for (int x = 10; x < 30; ++x) std::fill_n(drawing.at(x, y), 3, 0);
    writePng(t.dir.path() / "S-2.png", drawing);
    t.scripted.add("+");
    t.scripted.add("x");
    showFigure(t.p, "s-2", t.p.written.printer);
    ASSERT_NE(t.display.view.detail, nullptr);
    const PictureDetail& d = *t.display.view.detail;
    EXPECT_EQ(d.width, 40);
    EXPECT_EQ(d.height, 20);
    EXPECT_DOUBLE_EQ(d.left, 80.0);  // 20 pixels are 40 points: 2 points a pixel
    EXPECT_DOUBLE_EQ(d.right, 160.0);
    EXPECT_DOUBLE_EQ(d.top, 40.0);  // 10 pixels are 20 points
    EXPECT_DOUBLE_EQ(d.bottom, 80.0);
    EXPECT_EQ(d.at(10, 5), 3);
    EXPECT_EQ(d.at(9, 5), 0);

    // A file that is no PNG leaves the zoom on the picture itself.
    ViewProgram u;
    u.dir.write("S-2.pic", pic);
    u.dir.write("S-2.png", "not a png");
    u.scripted.add("+");
    u.scripted.add("x");
    showFigure(u.p, "S-2", u.p.written.printer);
    EXPECT_EQ(u.display.view.zoom, 2);
    EXPECT_EQ(u.display.view.detail, nullptr);
}

TEST(FigureView, DisplaysThatShowImagesGetTheDrawingsFrameAtItsShape) {
    // A drawing beside the picture: the frame is the drawing's rectangle, at its shape.
    {
        ASSERT_TRUE(haveT2()) << NO_T2;
        ViewProgram t;
        t.platform.currentDirectory = T2_DIR;
        t.scripted.add("x");
        showFigure(t.p, "T-2", t.p.written.printer);
        ASSERT_NE(t.display.view.detail, nullptr);
        const PictureDetail& d = *t.display.view.detail;
        const FigureFrame& f = t.display.view.frame;
        EXPECT_DOUBLE_EQ(f.left, d.left);
        EXPECT_DOUBLE_EQ(f.right, d.right);
        EXPECT_DOUBLE_EQ(f.top, d.top);
        EXPECT_DOUBLE_EQ(f.bottom, d.bottom);
        EXPECT_DOUBLE_EQ(f.shape, double(d.width) / d.height);
        EXPECT_EQ(t.display.view.zoom, 1);
    }
    // No drawing: the lit points, never less than the deepest zoom's window (a quarter of
    // each side), which has the screen's 4:3.
    ViewProgram t;
    t.dir.write("S-1.pic", pictureWithPoint(100, 60));
    t.scripted.add("x");
    showFigure(t.p, "S-1", t.p.written.printer);
    EXPECT_EQ(t.display.view.detail, nullptr);
    const FigureFrame& f = t.display.view.frame;
    EXPECT_DOUBLE_EQ(f.left, 60.5);
    EXPECT_DOUBLE_EQ(f.right, 140.5);
    EXPECT_DOUBLE_EQ(f.top, 35.5);
    EXPECT_DOUBLE_EQ(f.bottom, 85.5);
    EXPECT_NEAR(f.shape, 4.0 / 3.0, 1e-9);
}

// At zoom 1 on a terminal that shows images (80 x 25 cells of 10 x 20 pixels), every
// label of T-2 is drawn from the drawing: at least 6 pixels high, and strokes, not a blob.
TEST(FigureView, TheLabelsOfFigureT2ReadAtZoomOneInAnImage) {
    ASSERT_TRUE(haveT2()) << NO_T2;
    const LabelPlaces places = t2Places(T2_DIR / "T-2.png");
    ViewProgram t;
    t.platform.currentDirectory = T2_DIR;
    t.scripted.add("x");
    showFigure(t.p, "T-2", t.p.written.printer);
    // The display's last view, back on the screen it was shown on.
    GraphicsScreen g;
    g.setMode(GraphicsMode::CGA);
    g.setView(t.display.view);
    const ImageLayout layout = imageLayout(80, 25, terminalPixels(80, 25, 800, 500, TerminalReplies{}), imageShape(g));
    ASSERT_EQ(layout.pictureWidth, 800);
    const std::vector<unsigned char> px = viewPixels(g, layout.pictureWidth, layout.pictureHeight);
    const PictureDetail& d = *t.display.view.detail;
    const FigureFrame& f = t.display.view.frame;
    // Drawing pixel -> image pixel, through points.
    auto toX = [&](double p) {
        double points = d.left + (places.inkLeft + p * places.fx) * (d.right - d.left) / d.width;
        return (points - f.left) * layout.pictureWidth / (f.right - f.left);
    };
    auto toY = [&](double p) {
        double points = d.top + (places.inkTop + p * places.fy) * (d.bottom - d.top) / d.height;
        return (points - f.top) * layout.pictureHeight / (f.bottom - f.top);
    };
    for (const Label& label : t2Labels()) {
        SCOPED_TRACE(std::string("label ") + label.name);
        const int x0 = static_cast<int>(toX(label.left)), x1 = static_cast<int>(std::ceil(toX(label.right)));
        const int y0 = std::max(0, static_cast<int>(toY(label.top)) - 1);
        const int y1 = std::min(layout.pictureHeight, static_cast<int>(std::ceil(toY(label.bottom))) + 1);
        int top = y1, bottom = -1, left = x1, right = -1, lit = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (px[static_cast<std::size_t>(y) * layout.pictureWidth + x] != 0) {
                    ++lit;
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        ASSERT_GT(lit, 0);
        EXPECT_GE(bottom - top + 1, 6);
        EXPECT_LE(lit, 0.85 * (bottom - top + 1) * (right - left + 1)) << "a blob";
    }
}

// Legibility of a real schematic. Figure T-2 of the Technician pool (a power supply with
// ten numbered parts) is 1407 x 483 pixels when cropped to its lines, and its labels
// are 32-34 pixels high: 5.7 points once fitted into the figure area, so at zoom 1 on
// 80 x 25 cells (one dot for 2 x 2 points) a label is under 3 dots high and reads as a
// blob. The criterion, for each label in the view a learner reaches with "+" and the
// arrows at each zoom the view offers beyond 1x:
//   - the lit dots inside the label's box span at least its height and width in dots
//     less one (the pattern has the label's size), and at least 5 dots high, the least
//     height at which the ten digits can all take different shapes (a 3 x 5 font);
//   - they are a pattern, not a blob: at most 85 % of the dots of their extent are lit;
//   - the labels' patterns differ from one another, so each digit is told apart.
TEST(FigureView, TheLabelsOfFigureT2ReadInBrailleAtEveryZoomBeyondOne) {
    ASSERT_TRUE(haveT2()) << NO_T2;
    const fs::path dataDir = T2_DIR;

    const std::vector<Label> labels = t2Labels();
    const LabelPlaces places = t2Places(dataDir / "T-2.png");
    const double fx = places.fx, fy = places.fy;
    const int inkLeft = places.inkLeft, inkTop = places.inkTop;

    for (int zoom : {2, FIGURE_MAX_ZOOM}) {
        std::vector<std::vector<std::vector<bool>>> patterns;
        for (const Label& label : labels) {
            SCOPED_TRACE(std::string("zoom ") + std::to_string(zoom) + ", label " + label.name);
            // Where the label lies on the screen: through the drawing's placement over
            // the picture, which the view reports once zoomed.
            praxo::testing::ScriptedKeyboard probeKeys;
            probeKeys.add("+");
            probeKeys.add("x");
            ViewProgram probe(probeKeys);
            probe.platform.currentDirectory = dataDir;
            showFigure(probe.p, "T-2", probe.p.written.printer);
            ASSERT_NE(probe.display.view.detail, nullptr) << "T-2.png was not used";
            const PictureDetail& d = *probe.display.view.detail;
            auto toX = [&](double px) { return d.left + (inkLeft + px * fx) * (d.right - d.left) / d.width; };
            auto toY = [&](double py) { return d.top + (inkTop + py * fy) * (d.bottom - d.top) / d.height; };
            Box box{toX(label.left), toY(label.top), toX(label.right), toY(label.bottom)};

            struct Deferred : Keyboard {
                std::unique_ptr<LearnerKeyboard> learner;
                std::optional<std::string> readKey(double s) override { return learner->readKey(s); }
            } keys;
            ViewProgram t(keys);
            keys.learner = std::make_unique<LearnerKeyboard>(
                t.platform.graphics, zoom, Box{box.left - 1, box.top - 1, box.right + 1, box.bottom + 1});
            t.platform.currentDirectory = dataDir;
            showFigure(t.p, "T-2", t.p.written.printer);
            ASSERT_EQ(keys.learner->pressed.back(), "x") << "the label never came into view";
            ASSERT_EQ(t.display.view.zoom, zoom);

            // The label's box in dots of the view, and the lit dots in it.
            const ViewWindow w = t.display.window;
            auto dotX = [&](double x) { return (x - w.left) * DOTS_ACROSS / w.width; };
            auto dotY = [&](double y) { return (y - w.top) * DOTS_DOWN / w.height; };
            const double heightDots = dotY(box.bottom) - dotY(box.top), widthDots = dotX(box.right) - dotX(box.left);
            const int x0 = static_cast<int>(dotX(box.left)), x1 = static_cast<int>(std::ceil(dotX(box.right)));
            const int y0 = static_cast<int>(dotY(box.top)), y1 = static_cast<int>(std::ceil(dotY(box.bottom)));
            Dots dots = dotsOf(t.display.cells);
            int litLeft = x1, litRight = x0 - 1, litTop = y1, litBottom = y0 - 1, lit = 0;
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x)
                    if (dots[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)]) {
                        ++lit;
                        litLeft = std::min(litLeft, x);
                        litRight = std::max(litRight, x);
                        litTop = std::min(litTop, y);
                        litBottom = std::max(litBottom, y);
                    }
            const int litHeight = litBottom - litTop + 1, litWidth = litRight - litLeft + 1;
            ASSERT_GT(lit, 0);
            EXPECT_GE(litHeight, 5);
            EXPECT_GE(litHeight, heightDots - 1);
            EXPECT_GE(litWidth, widthDots - 1);
            EXPECT_LE(lit, 0.85 * litHeight * litWidth) << "a blob";

            std::vector<std::vector<bool>> pattern;
            for (int y = litTop; y <= litBottom; ++y)
                pattern.emplace_back(dots[static_cast<std::size_t>(y)].begin() + litLeft,
                                     dots[static_cast<std::size_t>(y)].begin() + litRight + 1);
            for (std::size_t i = 0; i < patterns.size(); ++i)
                EXPECT_NE(pattern, patterns[i]) << "looks the same as label " << labels[i].name;
            patterns.push_back(pattern);
        }
    }
}

// On paper a figure's screen rows are the printer's dot rows, 1/72 inch apart (8-dot
// bands at 24/216 inch). Each label of T-2 must print at least 2 mm high: its lit rows,
// from the first to the last, span at least 2 mm.
TEST(FigureView, TheLabelsOfFigureT2PrintAtLeastTwoMillimetresHigh) {
    ASSERT_TRUE(haveT2()) << NO_T2;
    const LabelPlaces places = t2Places(T2_DIR / "T-2.png");
    ViewProgram t;
    t.platform.currentDirectory = T2_DIR;
    t.p.writtenTestActive = true;
    std::ostringstream printer;
    t.p.written.printer = &printer;
    t.p.pool.presented.figureRef = "T-2";
    // The screen points the printer stream is made of.
    showPicture(t.p, "T-2.pic");
    const GraphicsScreen printed = t.platform.graphics;
    printFigure(t.p, t.p.written.printer, 18, 15, 300, 185);
    ASSERT_FALSE(printer.str().empty());
    // Where the drawing lies over the picture, as the view lays it.
    t.scripted.add("+");
    t.scripted.add("x");
    t.p.writtenTestActive = false;
    showFigure(t.p, "T-2", t.p.written.printer);
    ASSERT_NE(t.display.view.detail, nullptr);
    const PictureDetail& d = *t.display.view.detail;
    for (const Label& label : t2Labels()) {
        SCOPED_TRACE(std::string("label ") + label.name);
        auto toX = [&](double px) { return d.left + (places.inkLeft + px * places.fx) * (d.right - d.left) / d.width; };
        auto toY = [&](double py) { return d.top + (places.inkTop + py * places.fy) * (d.bottom - d.top) / d.height; };
        int x0 = static_cast<int>(toX(label.left)), x1 = static_cast<int>(std::ceil(toX(label.right)));
        int y0 = static_cast<int>(toY(label.top)) - 1, y1 = static_cast<int>(std::ceil(toY(label.bottom))) + 1;
        int first = -1, last = -1;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (printed.point(x, y) > 0) {
                    if (first < 0) first = y;
                    last = y;
                }
        ASSERT_GE(first, 15);
        ASSERT_LE(last, 185);
        const double millimetres = (last - first + 1) * 25.4 / 72;
        EXPECT_GE(millimetres, 2.0) << (last - first + 1) << " dot rows";
    }
}
