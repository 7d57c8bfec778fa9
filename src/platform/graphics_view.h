#pragma once
// Showing a graphics screen on a terminal: Unicode braille cells scaled to the whole
// terminal, or a sixel image where the terminal offers sixel graphics. Text written
// while the graphics mode is on stands over the picture at its row and column.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics.h"
#include "platform/text_screen.h"

namespace praxo {

// One terminal cell of a braille picture.
struct GraphicsCell {
    std::string text = " ";  // a braille character (UTF-8), or a blank when no dot is lit
    int colour = 0;          // the colour of most of its lit points: 0 none, 1-3 (Hercules: 1)
    bool operator==(const GraphicsCell&) const = default;
};

// The part of the screen the view shows (platform/graphics.h) as columns x rows braille
// cells (2 x 4 dots each), row by row. A dot is lit when any point (or detail pixel) of
// the part it covers is lit, so thin lines survive the scaling; a terminal with more
// dots than points repeats points.
std::vector<GraphicsCell> brailleCells(const GraphicsScreen& g, int columns, int rows);

// A row of text written over the picture, placed on the terminal.
struct OverlayRun {
    int row;           // terminal row, 1-based
    int column;        // terminal column, 1-based
    std::string text;  // UTF-8
    bool operator==(const OverlayRun&) const = default;
};

// The terminal rows a picture takes on a terminal of `rows` rows: all but the last, which
// stays for the text of row 25 (and keeps a sixel image from scrolling the terminal).
int pictureRows(int rows);

// The text on the 80 x 25 screen (each row from its first to its last non-blank
// character), placed where its row and column fall on a columns x rows terminal: rows
// 1 to 24 over the picture's rows, row 25 on the last row.
std::vector<OverlayRun> overlayRuns(const TextScreen& overlay, int columns, int rows);

// Bytes that paint the terminal with the braille picture (in its pictureRows) and the
// overlay.
std::string brailleFrame(const GraphicsScreen& g, const TextScreen& overlay, int columns, int rows);

// The part of the screen the view shows as width x height palette indices (0-3; the
// Hercules screen 0-1), row by row, each pixel the brightest colour it covers.
std::vector<unsigned char> viewPixels(const GraphicsScreen& g, int width, int height);

// The picture as a sixel image of width x height pixels (DCS ... ST), the screen's
// colours kept exactly. Throws std::runtime_error when the encoder fails.
std::string sixelImage(const GraphicsScreen& g, int width, int height);

// Size of the sixel image for a terminal of columns x rows cells and pixelWidth x
// pixelHeight pixels (0: not known): shown at 4:3 like the original monitor, as
// large as fits above the last row.
struct ImageSize {
    int width;
    int height;
    int cellWidth;
    int cellHeight;
};
ImageSize sixelImageSize(int columns, int rows, int pixelWidth, int pixelHeight);

// Bytes that paint the terminal with the sixel picture, centred, and the overlay.
std::string sixelFrame(const GraphicsScreen& g, const TextScreen& overlay, int columns, int rows, int pixelWidth,
                       int pixelHeight);

// Bytes that paint the terminal with the picture through the kitty graphics protocol
// (a PNG of the view at the sixel image's size, below the text), and the overlay. The
// image replaces any earlier one.
std::string kittyFrame(const GraphicsScreen& g, const TextScreen& overlay, int columns, int rows, int pixelWidth,
                       int pixelHeight);
// Removes the kitty image again (the text screen comes back).
inline constexpr char KITTY_DELETE_IMAGES[] = "\x1b_Ga=d,d=A,q=2\x1b\\";

// Asks whether the terminal takes kitty graphics (a one-pixel query image it answers
// "OK" to), for its window size in pixels, then for its device attributes; every
// terminal answers the last, so its reply ends the wait.
inline constexpr char TERMINAL_GRAPHICS_QUERY[] = "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\\x1b[14t\x1b[c";
// The same without the kitty query, for a terminal multiplexer (tmux, screen), which takes
// the kitty query's APC string for a window title.
inline constexpr char TERMINAL_ATTRIBUTES_QUERY[] = "\x1b[14t\x1b[c";
// True inside tmux or screen (their variables, or a TERM of theirs).
bool insideTerminalMultiplexer();

struct TerminalReplies {
    bool answered = false;  // the device attributes came
    bool sixel = false;     // they include 4: sixel graphics
    bool kitty = false;     // the kitty graphics query was answered "OK"
    int pixelWidth = 0;     // from the window size report, 0 when absent
    int pixelHeight = 0;
    std::string otherInput;  // bytes that were no reply (keys typed meanwhile)
};
TerminalReplies parseTerminalReplies(std::string_view bytes);

}  // namespace praxo
