#include <gtest/gtest.h>

#include <sixel.h>
#include <vterm.h>
#include <cstdlib>
#include <memory>

#include "core/cp437.h"
#include "platform/graphics.h"
#include "platform/graphics_view.h"

using namespace praxo;

namespace {

std::string braille(int bits) {
    std::string s;
    appendUtf8(s, static_cast<char32_t>(0x2800 + bits));
    return s;
}

GraphicsScreen cgaScreen() {
    GraphicsScreen g;
    g.setMode(GraphicsMode::CGA);
    return g;
}

// What a terminal shows after the frame's bytes (libvterm).
class ShownTerminal {
public:
    ShownTerminal(int rows, int cols, const std::string& bytes) {
        vt_ = vterm_new(rows, cols);
        vterm_set_utf8(vt_, 1);
        screen_ = vterm_obtain_screen(vt_);
        vterm_screen_reset(screen_, 1);
        vterm_input_write(vt_, bytes.data(), bytes.size());
    }
    ~ShownTerminal() { vterm_free(vt_); }
    ShownTerminal(const ShownTerminal&) = delete;
    ShownTerminal& operator=(const ShownTerminal&) = delete;
    VTermScreenCell cell(int row, int col) const {
        VTermScreenCell c{};
        vterm_screen_get_cell(screen_, VTermPos{row - 1, col - 1}, &c);
        return c;
    }
    char32_t ch(int row, int col) const {
        auto c = cell(row, col);
        return c.chars[0] == 0 ? U' ' : c.chars[0];
    }
    std::string text(int row, int col, int length) const {
        std::string s;
        for (int i = 0; i < length; ++i) appendUtf8(s, ch(row, col + i));
        return s;
    }
    // ANSI palette index of the foreground (-1 when not an indexed colour).
    int foreground(int row, int col) const {
        VTermScreenCell c = cell(row, col);
        return VTERM_COLOR_IS_INDEXED(&c.fg) ? c.fg.indexed.idx : -1;
    }

private:
    VTerm* vt_;
    VTermScreen* screen_;
};

}  // namespace

TEST(BrailleView, KnownPictureGivesTheExpectedCellsAt80x25) {
    GraphicsScreen g = cgaScreen();
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 4; ++x) g.setPoint(x, y, 2);  // the whole first cell
    g.setPoint(6, 7, 1);                                  // second cell, right column, bottom dot
    g.setPoint(0, 8, 1);                                  // second row: three cyan points and one white
    g.setPoint(1, 8, 1);
    g.setPoint(2, 8, 1);
    g.setPoint(3, 9, 3);
    g.setPoint(319, 199, 3);  // the last point lands in the last cell
    std::vector<GraphicsCell> cells = brailleCells(g, 80, 25);
    ASSERT_EQ(cells.size(), 80u * 25u);
    std::vector<GraphicsCell> expected(80 * 25);
    expected[0] = {braille(0xFF), 2};
    expected[1] = {braille(0x80), 1};
    expected[80] = {braille(0x09), 1};
    expected[80 * 25 - 1] = {braille(0x80), 3};
    for (std::size_t i = 0; i < cells.size(); ++i)
        EXPECT_EQ(cells[i], expected[i]) << "row " << i / 80 + 1 << " column " << i % 80 + 1;
}

TEST(BrailleView, LargerTerminalsShowMoreDetail) {
    GraphicsScreen g = cgaScreen();
    g.setPoint(1, 0, 1);
    g.setPoint(0, 3, 1);
    // 160 x 50 cells are 320 x 200 dots: one dot per point.
    std::vector<GraphicsCell> big = brailleCells(g, 160, 50);
    EXPECT_EQ(big[0].text, braille(0x08 | 0x40));
    // At 80 x 25 both points fall on the same dots column of the first cell.
    EXPECT_EQ(brailleCells(g, 80, 25)[0].text, braille(0x01 | 0x02));
    // A Hercules screen's corner point at 80 x 25.
    GraphicsScreen h;
    h.setMode(GraphicsMode::HERCULES);
    h.setPoint(719, 347, 7);
    h.setPoint(0, 0, 7);
    std::vector<GraphicsCell> cells = brailleCells(h, 80, 25);
    EXPECT_EQ(cells[0].text, braille(0x01));
    EXPECT_EQ(cells.back().text, braille(0x80));
}

TEST(BrailleView, FrameShowsThePictureAndTheTextOverItOnATerminal) {
    GraphicsScreen g = cgaScreen();
    for (int x = 0; x < 320; ++x) g.setPoint(x, 100, 2);  // a magenta line across
    for (int x = 0; x < 320; ++x) g.setPoint(x, 199, 3);  // and one along the bottom
    TextScreen overlay;
    overlay.locate(23, 4);
    overlay.print("Press any key to return to question");
    overlay.locate(25, 23);
    overlay.print("Press any key to begin");
    for (auto [cols, rows] : {std::pair{80, 25}, {120, 40}}) {
        ShownTerminal t(rows, cols, brailleFrame(g, overlay, cols, rows));
        // The picture takes every row but the last.
        const int pictureRows = rows - 1;
        int lineRow = 1 + 100 * 4 * pictureRows / 200 / 4;  // the cell row holding point row 100
        for (int c = 1; c <= cols; ++c) {
            EXPECT_NE(t.ch(lineRow, c), U' ') << cols << " col " << c;
            EXPECT_EQ(t.foreground(lineRow, c), 13) << cols << " col " << c;  // bright magenta
            EXPECT_NE(t.ch(pictureRows, c), U' ') << cols << " col " << c << ": the bottom line";
        }
        EXPECT_EQ(t.ch(1, 1), U' ');
        int textRow = 1 + 22 * pictureRows / 24, textColumn = 1 + 3 * cols / 80;
        EXPECT_EQ(t.text(textRow, textColumn, 35), "Press any key to return to question") << cols;
        // Row 25's text stands alone on the last row, below the picture.
        const int lastColumn = 1 + 22 * cols / 80;
        EXPECT_EQ(t.text(rows, lastColumn, 22), "Press any key to begin") << cols;
        EXPECT_EQ(t.ch(rows, 1), U' ') << cols;
        EXPECT_EQ(t.ch(rows, cols), U' ') << cols;
    }
}

TEST(BrailleView, OverlayRunsKeepRowAndColumn) {
    TextScreen overlay;
    overlay.locate(23, 4);
    overlay.print("Press any key");
    overlay.locate(1, 70);
    overlay.print("a  b");
    EXPECT_EQ(overlayRuns(overlay, 80, 25), (std::vector<OverlayRun>{{1, 70, "a  b"}, {23, 4, "Press any key"}}));
    EXPECT_EQ(overlayRuns(overlay, 160, 50), (std::vector<OverlayRun>{{1, 139, "a  b"}, {45, 7, "Press any key"}}));
    EXPECT_EQ(overlayRuns(overlay, 40, 25),  // cut at the terminal's edge
              (std::vector<OverlayRun>{{1, 35, "a  b"}, {23, 2, "Press any key"}}));
    EXPECT_EQ(overlayRuns(overlay, 20, 10)[0], (OverlayRun{1, 18, "a  "}));
    overlay.locate(25, 23);
    overlay.print("last");
    EXPECT_EQ(overlayRuns(overlay, 80, 25).back(), (OverlayRun{25, 23, "last"}));
    EXPECT_EQ(overlayRuns(overlay, 160, 50).back(), (OverlayRun{50, 45, "last"}));
}

namespace {

struct Decoded {
    int width = 0, height = 0;
    std::vector<Rgb> pixels;
};

Decoded decodeSixel(const std::string& bytes) {
    unsigned char* pixels = nullptr;
    unsigned char* palette = nullptr;
    int w = 0, h = 0, colours = 0;
    std::string copy = bytes;
    SIXELSTATUS status = sixel_decode_raw(reinterpret_cast<unsigned char*>(copy.data()), static_cast<int>(copy.size()),
                                          &pixels, &w, &h, &palette, &colours, nullptr);
    Decoded d;
    if (SIXEL_FAILED(status)) {
        ADD_FAILURE() << "not a sixel image";
        return d;
    }
    d.width = w;
    d.height = h;
    for (int i = 0; i < w * h; ++i) {
        int idx = pixels[i];
        EXPECT_LT(idx, colours);
        d.pixels.push_back({palette[idx * 3], palette[idx * 3 + 1], palette[idx * 3 + 2]});
    }
    std::free(pixels);
    std::free(palette);
    return d;
}

// Sixel colours are percentages: a channel may come back a step off.
bool sameColour(Rgb a, Rgb b) {
    auto close = [](int x, int y) { return std::abs(x - y) <= 3; };
    return close(a.r, b.r) && close(a.g, b.g) && close(a.b, b.b);
}

}  // namespace

TEST(SixelView, ImageDecodesBackToTheScreenAtFullResolution) {
    GraphicsScreen g = cgaScreen();
    for (int i = 0; i < 200; ++i) {
        g.setPoint(i, i, 1);
        g.setPoint(319 - i, i, 2);
        g.setPoint(i + 60, 50, 3);
    }
    std::string sixel = sixelImage(g, 320, 200);
    ASSERT_GE(sixel.size(), 4u);
    EXPECT_EQ(sixel.substr(0, 2), "\x1bP");
    Decoded d = decodeSixel(sixel);
    ASSERT_EQ(d.width, 320);
    ASSERT_GE(d.height, 200);  // sixel bands are 6 rows high
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            ASSERT_TRUE(sameColour(d.pixels[static_cast<std::size_t>(y * d.width + x)], g.rgbAt(x, y)))
                << x << "," << y;

    // Scaled up, every point becomes a block of pixels.
    Decoded big = decodeSixel(sixelImage(g, 640, 400));
    ASSERT_EQ(big.width, 640);
    for (auto [x, y] : {std::pair{0, 0}, {10, 10}, {309, 10}, {100, 50}, {319, 199}})
        for (int dy = 0; dy < 2; ++dy)
            for (int dx = 0; dx < 2; ++dx)
                EXPECT_TRUE(
                    sameColour(big.pixels[static_cast<std::size_t>((2 * y + dy) * 640 + 2 * x + dx)], g.rgbAt(x, y)));
}

TEST(SixelView, HerculesImage) {
    GraphicsScreen h;
    h.setMode(GraphicsMode::HERCULES);
    for (int x = 0; x < 720; ++x) h.setPoint(x, 200, 7);
    Decoded d = decodeSixel(sixelImage(h, 720, 348));
    ASSERT_EQ(d.width, 720);
    EXPECT_TRUE(sameColour(d.pixels[static_cast<std::size_t>(200 * 720 + 5)], Rgb{255, 255, 255}));
    EXPECT_TRUE(sameColour(d.pixels[static_cast<std::size_t>(199 * 720 + 5)], Rgb{0, 0, 0}));
}

TEST(ImageLayout, CoversWholeCellsWithThePictureAtItsShape) {
    struct Case {
        const char* what;
        int cols, rows, pw, ph;  // the terminal, and the kernel's pixel size (0: none)
        TerminalReplies replies;
        double shape;
        int leftColumn, across, down, pictureWidth, pictureHeight;
    };
    TerminalReplies cell16t;
    cell16t.cellWidth = 9;
    cell16t.cellHeight = 18;
    TerminalReplies capped;
    capped.maxImageWidth = 480;
    capped.maxImageHeight = 325;
    const Case cases[] = {
        {"4:3 in rows 1-24 of 10 x 20 cells", 80, 25, 800, 500, {}, 4.0 / 3, 1, 80, 24, 640, 480},
        {"an inner border counted in", 80, 25, 804, 504, {}, 4.0 / 3, 1, 80, 24, 640, 480},
        {"no pixel size: a small font's cells", 80, 25, 0, 0, {}, 4.0 / 3, 1, 80, 24, 384, 288},
        {"the cell size reply", 80, 25, 0, 0, cell16t, 4.0 / 3, 1, 80, 24, 576, 432},
        {"the kernel's size before the reply", 80, 25, 800, 500, cell16t, 4.0 / 3, 1, 80, 24, 640, 480},
        {"a wide figure fitted to the width", 80, 25, 800, 500, {}, 1407.0 / 483, 1, 80, 24, 800, 275},
        {"a tall figure fitted to the height", 80, 25, 800, 500, {}, 0.5, 1, 80, 24, 240, 480},
        {"the largest sixel image", 80, 25, 800, 500, capped, 1407.0 / 483, 17, 48, 16, 480, 165},
        {"a wide terminal", 200, 25, 2000, 500, {}, 4.0 / 3, 1, 200, 24, 640, 480},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TerminalPixels px = terminalPixels(c.cols, c.rows, c.pw, c.ph, c.replies);
        const ImageLayout l = imageLayout(c.cols, c.rows, px, c.shape);
        EXPECT_EQ(l.leftColumn, c.leftColumn);
        EXPECT_EQ(l.columns, c.across);
        EXPECT_EQ(l.rows, c.down);
        EXPECT_EQ(l.pictureWidth, c.pictureWidth);
        EXPECT_EQ(l.pictureHeight, c.pictureHeight);
        // Exactly the cells covered, the picture inside, the last row free.
        EXPECT_EQ(l.width, l.columns * px.cellWidth);
        EXPECT_EQ(l.height, l.rows * px.cellHeight);
        EXPECT_GE(l.pictureLeft, 0);
        EXPECT_LE(l.pictureLeft + l.pictureWidth, l.width);
        EXPECT_LE(l.pictureTop + l.pictureHeight, l.height);
        EXPECT_LE(l.rows, c.rows - 1);
        EXPECT_LE(l.leftColumn - 1 + l.columns, c.cols);
    }
}

TEST(TerminalQuery, RepliesTellKittySixelAndPixelSize) {
    struct Case {
        std::string bytes;
        bool answered, sixel;
        int pw, ph;
        std::string other;
        bool kitty = false;
    };
    const Case cases[] = {
        {"\x1b[?62;4;6;22c", true, true, 0, 0, ""},
        {"\x1b[?1;2c", true, false, 0, 0, ""},
        {"\x1b[?4;6c", true, false, 0, 0, ""},  // a VT132: the first number is the terminal's class
        {"\x1b[4;500;800t\x1b[?64;4c", true, true, 800, 500, ""},
        {"x\x1b[?65;1;9cy", true, false, 0, 0, "xy"},
        {"\x1b[A\x1b[4;500;80", false, false, 0, 0, "\x1b[A\x1b[4;500;80"},
        {"", false, false, 0, 0, ""},
        {"\x1b_Gi=31;OK\x1b\\\x1b[4;1080;1920t\x1b[?62;22c", true, false, 1920, 1080, "", true},
        {"\x1b_Gi=31;ENOTSUPPORTED:no\x1b\\\x1b[?62;4c", true, true, 0, 0, "", false},
        {"\x1b_Gi=7;OK\x1b\\\x1b[?62c", true, false, 0, 0, "", false},  // another image's answer
    };
    for (const Case& c : cases) {
        TerminalReplies r = parseTerminalReplies(c.bytes);
        EXPECT_EQ(r.answered, c.answered) << c.bytes;
        EXPECT_EQ(r.kitty, c.kitty) << c.bytes;
        EXPECT_EQ(r.sixel, c.sixel) << c.bytes;
        EXPECT_EQ(r.pixelWidth, c.pw) << c.bytes;
        EXPECT_EQ(r.pixelHeight, c.ph) << c.bytes;
        EXPECT_EQ(r.otherInput, c.other) << c.bytes;
    }
}

TEST(TerminalQuery, RepliesTellTheCellSizeAndTheSixelLimits) {
    // xterm in VT340 mode answers XTSMGRAPHICS but not the window operations; kitty the
    // cell size but not XTSMGRAPHICS. Failed XTSMGRAPHICS items say nothing.
    TerminalReplies xterm = parseTerminalReplies("\x1b[?1;0;1024S\x1b[?2;0;480;325S\x1b[?63;1;2;4;6;9c");
    EXPECT_EQ(xterm.colours, 1024);
    EXPECT_EQ(xterm.maxImageWidth, 480);
    EXPECT_EQ(xterm.maxImageHeight, 325);
    EXPECT_TRUE(xterm.sixel);
    EXPECT_EQ(xterm.otherInput, "");
    TerminalReplies kitty = parseTerminalReplies("\x1b_Gi=31;OK\x1b\\\x1b[6;18;9t\x1b[4;450;720t\x1b[?62;c");
    EXPECT_EQ(kitty.cellWidth, 9);
    EXPECT_EQ(kitty.cellHeight, 18);
    EXPECT_EQ(kitty.pixelWidth, 720);
    EXPECT_EQ(kitty.colours, 0);
    TerminalReplies failed = parseTerminalReplies("\x1b[?1;3;0S\x1b[?2;2;0S\x1b[?62c");
    EXPECT_EQ(failed.colours, 0);
    EXPECT_EQ(failed.maxImageWidth, 0);
    EXPECT_EQ(failed.otherInput, "");
}

namespace {

std::string unbase64(const std::string& text) {
    const std::string digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    unsigned v = 0;
    int bits = 0;
    for (char ch : text) {
        if (ch == '=') break;
        v = (v << 6) | static_cast<unsigned>(digits.find(ch));
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((v >> bits) & 0xFF);
        }
    }
    return out;
}

}  // namespace

TEST(KittyFrame, APngOfTheViewInPiecesBelowTheText) {
    GraphicsScreen g;
    g.setMode(GraphicsMode::CGA);
    for (int x = 0; x < 320; ++x) g.setPoint(x, 199, 2);  // the bottom line magenta
    TextScreen overlay;
    overlay.locate(23, 4);
    overlay.print("Press any key to return to question");
    const TerminalPixels pixels = terminalPixels(100, 30, 1000, 600, TerminalReplies{});
    std::string out = kittyFrame(g, overlay, 100, 30, pixels);
    ASSERT_TRUE(out.starts_with(KITTY_DELETE_IMAGES));
    // Collect the pieces: the first says what it is, each but the last says more follow.
    std::string data;
    std::size_t at = 0;
    int pieces = 0;
    bool last = false;
    while ((at = out.find("\x1b_G", at)) != std::string::npos) {
        std::size_t end = out.find("\x1b\\", at), semi = std::min(out.find(';', at), end);
        std::string keys = out.substr(at + 3, semi - at - 3);
        at = end + 2;
        if (keys == "a=d,d=A,q=2") continue;  // the deletion
        ASSERT_FALSE(last) << "a piece after the last";
        if (pieces++ == 0) {
            // On exactly the cells the layout gives: the picture rows, 29 of 10 x 20 pixels.
            EXPECT_TRUE(keys.starts_with("a=T,f=100,q=2,C=1,z=-1,c=100,r=29,")) << keys;
        }
        last = keys.ends_with("m=0");
        std::string payload = out.substr(semi + 1, end - semi - 1);
        EXPECT_LE(payload.size(), 4096u);
        data += payload;
    }
    EXPECT_TRUE(last);
    std::string png = unbase64(data);
    ASSERT_GE(png.size(), 24u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
    auto be32 = [&](std::size_t i) {
        return (static_cast<unsigned char>(png[i]) << 24) | (static_cast<unsigned char>(png[i + 1]) << 16) |
               (static_cast<unsigned char>(png[i + 2]) << 8) | static_cast<unsigned char>(png[i + 3]);
    };
    const ImageLayout layout = imageLayout(100, 30, pixels, 4.0 / 3);
    EXPECT_EQ(be32(16), static_cast<unsigned>(layout.width));  // IHDR width and height
    EXPECT_EQ(be32(20), static_cast<unsigned>(layout.height));
    EXPECT_EQ(layout.width, 1000);
    EXPECT_EQ(layout.height, 580);
    EXPECT_NE(out.find("Press any key to return to question"), std::string::npos);
}

TEST(ImageView, AFigureAtZoomOneIsItsFrameDrawnFromItsDrawing) {
    // The screen has the figure as a solid block of points (100-139, 50-69); its drawing
    // (the detail over the same points) has one vertical line only, at its pixel 20.
    GraphicsScreen g = cgaScreen();
    for (int y = 50; y < 70; ++y)
        for (int x = 100; x < 140; ++x) g.setPoint(x, y, 3);
    auto detail = std::make_shared<PictureDetail>();
    detail->width = 40;
    detail->height = 20;
    detail->colours.assign(40 * 20, 0);
    for (int y = 0; y < 20; ++y) detail->colours[static_cast<std::size_t>(y * 40 + 20)] = 3;
    detail->left = 100;
    detail->top = 50;
    detail->right = 140;
    detail->bottom = 70;
    PictureView view;
    view.detail = detail;
    view.frame = {100, 50, 140, 70, 2.0};
    g.setView(view);

    // An image shows the frame alone, at its shape, from the drawing: 2 pixels a point.
    EXPECT_DOUBLE_EQ(imageShape(g), 2.0);
    std::vector<unsigned char> px = viewPixels(g, 80, 40);
    for (int y : {0, 20, 39}) {
        EXPECT_EQ(px[static_cast<std::size_t>(y * 80 + 40)], 3) << y;
        EXPECT_EQ(px[static_cast<std::size_t>(y * 80 + 41)], 3) << y;
        EXPECT_EQ(px[static_cast<std::size_t>(y * 80 + 10)], 0) << y;  // the block's points are not drawn
    }
    // Braille keeps the screen's points at zoom 1: the whole screen, the block lit.
    std::vector<GraphicsCell> cells = brailleCells(g, 80, 24);
    EXPECT_NE(cells[static_cast<std::size_t>(7 * 80 + 26)].text, " ");  // points (104-107, 56-63)

    // Zoomed, the image shows half of each of the frame's sides around the centre, kept
    // inside the frame, at the frame's shape: the line at 4 pixels a point.
    view.zoom = 2;
    view.centreX = 130;  // the right half: points 120-139
    view.centreY = 60;
    g.setView(view);
    EXPECT_DOUBLE_EQ(imageShape(g), 2.0);
    px = viewPixels(g, 80, 40);
    for (int x : {0, 1, 2, 3}) EXPECT_EQ(px[static_cast<std::size_t>(20 * 80 + x)], 3) << x;  // point 120
    EXPECT_EQ(px[static_cast<std::size_t>(20 * 80 + 4)], 0);
    // The picture's own zoom, whatever the frame: the whole screen keeps 4:3.
    GraphicsScreen plain = cgaScreen();
    plain.setView(PictureView{2, 160, 100, nullptr, {}});
    EXPECT_DOUBLE_EQ(imageShape(plain), 4.0 / 3.0);
}
