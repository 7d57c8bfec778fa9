// Pictures on a pseudo-terminal: the one sixel query, the painting, and the repaints.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>
#include <utility>

#include "platform/graphics.h"
#include "platform/real_platform.h"
#include "support/pty.h"
#include "support/scoped_env.h"

using namespace praxo;
using praxo::testing::Pty;

namespace {

struct Shown {
    // A terminal of its own, not inside tmux or screen.
    praxo::testing::ScopedEnv tmux{"TMUX", ""}, screenSession{"STY", ""}, term{"TERM", "xterm-256color"};
    Pty pty;
    Terminal terminal{pty.slave, pty.slave};
    TerminalDisplay display{terminal, RenderOptions{}};
    GraphicsScreen g;
    TextScreen overlay;
    Shown() {
        terminal.enter();
        display.resized();
        g.setMode(GraphicsMode::CGA);
        for (int x = 0; x < 320; ++x) g.setPoint(x, 0, 3);
        overlay.locate(23, 4);
        overlay.print("Press any key to return to question");
        pty.output();
    }
};

bool has(const std::string& s, const std::string& part) { return s.find(part) != std::string::npos; }

}  // namespace

TEST(TerminalPictures, SixelTerminalGetsOneQueryAndASixelImage) {
    Shown t;
    t.pty.type("\x1b[4;500;800t\x1b[?62;4;22c");
    t.display.showGraphics(t.g, t.overlay);
    std::string out = t.pty.output();
    EXPECT_TRUE(has(out, TERMINAL_GRAPHICS_QUERY));
    EXPECT_TRUE(has(out, "\x1bP"));  // the image
    EXPECT_TRUE(has(out, "Press any key to return to question"));

    t.display.showGraphics(t.g, t.overlay);  // nothing changed: nothing sent
    EXPECT_EQ(t.pty.output(), "");

    t.pty.resize(30, 100);
    t.display.resized();  // the picture comes back, not the text screen
    out = t.pty.output();
    EXPECT_TRUE(has(out, "\x1bP"));
    EXPECT_FALSE(has(out, TERMINAL_GRAPHICS_QUERY));  // asked only once

    TextScreen text;
    text.print("question");
    t.display.showText(text);  // back to text: painted in full
    EXPECT_TRUE(has(t.pty.output(), "question"));
}

// The sixel image's size from its raster attributes ("1;1;width;height).
std::pair<int, int> sixelSize(const std::string& out) {
    std::size_t at = out.find("\x1bP");
    at = at == std::string::npos ? at : out.find('"', at);
    if (at == std::string::npos) return {0, 0};
    int pan = 0, pad = 0, width = 0, height = 0;
    if (std::sscanf(out.c_str() + at + 1, "%d;%d;%d;%d", &pan, &pad, &width, &height) != 4) return {0, 0};
    return {width, height};
}

TEST(TerminalPictures, TheImageTakesThePixelSizeTheKernelKeepsAndFollowsItsChanges) {
    Shown t;
    t.pty.resize(25, 80, 800, 500);
    t.display.resized();
    // The terminal answers only the device attributes: the cells are 10 x 20 pixels.
    t.pty.type("\x1b[?62;4c");
    t.display.showGraphics(t.g, t.overlay);
    EXPECT_EQ(sixelSize(t.pty.output()), std::make_pair(800, 480));

    t.pty.resize(25, 80, 1600, 1000);  // a larger font, the same cells
    t.display.resized();
    EXPECT_EQ(sixelSize(t.pty.output()), std::make_pair(1600, 960));
}

TEST(TerminalPictures, WithoutTheKernelsSizeTheRepliesGiveTheCellsAndTheLargestImage) {
    {
        Shown t;
        t.pty.type("\x1b[6;20;10t\x1b[?2;0;600;400S\x1b[?62;4c");
        t.display.showGraphics(t.g, t.overlay);
        EXPECT_EQ(sixelSize(t.pty.output()), std::make_pair(600, 400));  // 60 x 20 cells: the limit
    }
    Shown u;
    u.pty.type("\x1b[4;500;800t\x1b[?62;4c");  // the text area only, at 80 x 25
    u.display.showGraphics(u.g, u.overlay);
    EXPECT_EQ(sixelSize(u.pty.output()), std::make_pair(800, 480));
    u.pty.resize(30, 100);  // the cells it gave stay
    u.display.resized();
    EXPECT_EQ(sixelSize(u.pty.output()), std::make_pair(1000, 580));
}

TEST(TerminalPictures, InsideTmuxOrScreenNoKittyQueryIsSent) {
    for (const auto& [name, value] : {std::pair{"TMUX", "/tmp/tmux-0/default,1,0"}, std::pair{"STY", "1.pts-0.host"},
                                      std::pair{"TERM", "tmux-256color"}, std::pair{"TERM", "screen"}}) {
        SCOPED_TRACE(std::string(name) + "=" + value);
        Shown t;
        praxo::testing::ScopedEnv inside(name, value);
        t.pty.type("\x1b[?62;22c");
        t.display.showGraphics(t.g, t.overlay);
        const std::string out = t.pty.output();
        EXPECT_TRUE(has(out, TERMINAL_ATTRIBUTES_QUERY));
        EXPECT_FALSE(has(out, "\x1b_")) << "no APC string, which tmux takes for a title";
        EXPECT_TRUE(has(out, "Press any key to return to question"));  // drawn with braille
    }
}

TEST(TerminalPictures, KittyTerminalGetsAPngImageTakenOffForText) {
    Shown t;
    t.pty.type("\x1b_Gi=31;OK\x1b\\\x1b[4;500;800t\x1b[?62;4;22c");  // kitty is preferred to sixel
    t.display.showGraphics(t.g, t.overlay);
    std::string out = t.pty.output();
    EXPECT_TRUE(has(out, TERMINAL_GRAPHICS_QUERY));
    EXPECT_TRUE(has(out, "\x1b_Ga=T,f=100,"));
    EXPECT_FALSE(has(out, "\x1bP"));
    EXPECT_TRUE(has(out, "Press any key to return to question"));

    TextScreen text;
    text.print("question");
    t.display.showText(text);
    out = t.pty.output();
    EXPECT_TRUE(has(out, KITTY_DELETE_IMAGES));
    EXPECT_TRUE(has(out, "question"));
    t.display.showText(text);  // the image is gone: not deleted again
    EXPECT_FALSE(has(t.pty.output(), KITTY_DELETE_IMAGES));
}

TEST(TerminalPictures, OtherTerminalsGetBraille) {
    for (const char* reply : {"\x1b[?1;2c", ""}) {  // no sixel; no answer at all
        Shown t;
        t.pty.type(reply);
        t.display.showGraphics(t.g, t.overlay);
        std::string out = t.pty.output();
        EXPECT_FALSE(has(out, "\x1bP")) << reply;
        EXPECT_TRUE(has(out, "\xe2\xa0\x89")) << reply;  // U+2809: the top row of dots lit
        EXPECT_TRUE(has(out, "Press any key to return to question")) << reply;
    }
}

TEST(TerminalPictures, TooSmallTerminalKeepsItsRequestUntilEnlarged) {
    Shown t;
    t.pty.type("\x1b[?1;2c");
    t.pty.resize(20, 60);
    t.display.resized();
    t.pty.output();
    t.display.showGraphics(t.g, t.overlay);
    EXPECT_FALSE(has(t.pty.output(), "\xe2\xa0\x89"));
    t.pty.resize(25, 80);
    t.display.resized();
    EXPECT_TRUE(has(t.pty.output(), "\xe2\xa0\x89"));
}
