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

struct TerminalReplies;

// What a terminal tells of its pixels.
struct TerminalPixels {
    int cellWidth = 6;  // a cell's size in pixels
    int cellHeight = 12;
    int maxImageWidth = 0;  // the largest sixel image it takes; 0: it does not say
    int maxImageHeight = 0;
    int colours = 0;  // its sixel colour registers; 0: it does not say
};

// The pixels of a terminal of columns x rows cells: the cell size from the text area's
// size in pixels that the kernel keeps for it (pixelWidth x pixelHeight, 0 when not
// kept), else from the cell size its replies gave, else a small font's 6 x 12 (an
// image of that size fits any terminal that did not say); the image limits from its
// replies.
TerminalPixels terminalPixels(int columns, int rows, int pixelWidth, int pixelHeight, const TerminalReplies& replies);

// Where an image of the view goes on a terminal of columns x rows cells: it covers the
// picture rows, or as many whole cells of them as the largest image the terminal takes,
// centred across; the picture in it, at `shape` (width / height), as large as fits,
// centred across and from the top, black around it.
struct ImageLayout {
    int leftColumn = 1;  // 1-based; the image starts at row 1
    int columns = 0;     // cells covered
    int rows = 0;
    int width = 0;  // the image in pixels: columns x rows cells
    int height = 0;
    int pictureLeft = 0;  // the picture inside the image, in pixels
    int pictureTop = 0;
    int pictureWidth = 0;
    int pictureHeight = 0;
};
ImageLayout imageLayout(int columns, int rows, const TerminalPixels& pixels, double shape);

// The shape an image shows the view at: a figure's own (its frame's), the screen's 4:3
// for any other picture.
double imageShape(const GraphicsScreen& g);

// What an image shows of the view as width x height palette indices (0-3; the Hercules
// screen 0-1), row by row, each pixel the brightest colour it covers: of a figure, its
// frame at zoom 1 and a half or a quarter of each of the frame's sides around the view's
// centre when zoomed, so that each step doubles what the last showed; of any other
// picture, the view's window. Drawn from the detail wherever it covers the part shown.
std::vector<unsigned char> viewPixels(const GraphicsScreen& g, int width, int height);

// The picture as a sixel image of width x height pixels (DCS ... ST), the screen's
// colours kept exactly. Throws std::runtime_error when the encoder fails.
std::string sixelImage(const GraphicsScreen& g, int width, int height);

// Bytes that paint the terminal with the sixel image of the view (laid out by
// imageLayout), and the overlay. A terminal with fewer colour registers than the
// screen's colours gets its lines in white; with fewer than two, std::runtime_error.
std::string sixelFrame(const GraphicsScreen& g, const TextScreen& overlay, int columns, int rows,
                       const TerminalPixels& pixels);

// Bytes that paint the terminal with the view through the kitty graphics protocol (a PNG
// laid out by imageLayout, shown on exactly the cells it covers, below the text), and
// the overlay. The image replaces any earlier one.
std::string kittyFrame(const GraphicsScreen& g, const TextScreen& overlay, int columns, int rows,
                       const TerminalPixels& pixels);
// Removes the kitty image again (the text screen comes back).
inline constexpr char KITTY_DELETE_IMAGES[] = "\x1b_Ga=d,d=A,q=2\x1b\\";

// Asks whether the terminal takes kitty graphics (a one-pixel query image it answers
// "OK" to), for its cell and text area size in pixels, its sixel colour registers and
// largest sixel image (XTSMGRAPHICS), then for its device attributes; every terminal
// answers the last, so its reply ends the wait.
#define PRAXO_PIXEL_QUERIES "\x1b[16t\x1b[14t\x1b[?1;1;0S\x1b[?2;1;0S\x1b[c"
inline constexpr char TERMINAL_GRAPHICS_QUERY[] = "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\" PRAXO_PIXEL_QUERIES;
// The same without the kitty query, for a terminal multiplexer (tmux, screen), which takes
// the kitty query's APC string for a window title.
inline constexpr char TERMINAL_ATTRIBUTES_QUERY[] = PRAXO_PIXEL_QUERIES;
#undef PRAXO_PIXEL_QUERIES
// True inside tmux or screen (their variables, or a TERM of theirs).
bool insideTerminalMultiplexer();

struct TerminalReplies {
    bool answered = false;  // the device attributes came
    bool sixel = false;     // they include 4: sixel graphics
    bool kitty = false;     // the kitty graphics query was answered "OK"
    int pixelWidth = 0;     // from the text area size report, 0 when absent
    int pixelHeight = 0;
    int cellWidth = 0;  // from the cell size report, 0 when absent
    int cellHeight = 0;
    int colours = 0;  // sixel colour registers, 0 when not reported
    int maxImageWidth = 0;  // the largest sixel image, 0 when not reported
    int maxImageHeight = 0;
    std::string otherInput;  // bytes that were no reply (keys typed meanwhile)
};
TerminalReplies parseTerminalReplies(std::string_view bytes);

}  // namespace praxo
