#pragma once
// The emulated graphics adapters: the 320 x 200 four-colour screen with the CGA's
// display memory layout, and the 720 x 348 monochrome Hercules screen.
#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace praxo {

// Screen modes as the program numbers them: 0 text, 1 CGA 320 x 200, 3 Hercules.
enum class GraphicsMode : int { TEXT = 0, CGA = 1, HERCULES = 3 };

constexpr int CGA_WIDTH = 320;
constexpr int CGA_HEIGHT = 200;
constexpr int CGA_MEMORY_BYTES = 16384;
constexpr int CGA_BYTES_PER_LINE = 80;
constexpr int CGA_ODD_BANK = 8192;  // odd scan lines start here in display memory
constexpr int HERCULES_WIDTH = 720;
constexpr int HERCULES_HEIGHT = 348;

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

// The 320 x 200 mode's default palette: black background, then cyan, magenta, white.
inline constexpr std::array<Rgb, 4> CGA_DEFAULT_PALETTE{
    {{0x00, 0x00, 0x00}, {0x55, 0xFF, 0xFF}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0xFF}}};
// The Hercules screen: dark and lit.
inline constexpr std::array<Rgb, 2> HERCULES_PALETTE{{{0x00, 0x00, 0x00}, {0xFF, 0xFF, 0xFF}}};

// Byte offset of scan line `line`, byte `column` of it, in the CGA display memory.
constexpr int cgaMemoryOffset(int line, int byteColumn) {
    return CGA_ODD_BANK * (line % 2) + CGA_BYTES_PER_LINE * (line / 2) + byteColumn;
}

// A finer drawing of the picture on the screen (a figure's full-resolution drawing):
// its pixels in the screen's colours (0 paper, 1-3 lines), and the rectangle of the
// graphics screen it covers, in points (right and bottom exclusive).
struct PictureDetail {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> colours;  // row by row
    double left = 0, top = 0, right = 0, bottom = 0;
    int at(int x, int y) const { return colours[static_cast<std::size_t>(y) * width + x]; }
};

// Where a figure's drawing lies on the screen (points, right and bottom exclusive) and
// the shape it is to be seen at (width / height). Empty: no figure, the whole screen.
struct FigureFrame {
    double left = 0, top = 0, right = 0, bottom = 0;
    double shape = 0;
    bool empty() const { return right <= left || bottom <= top || shape <= 0; }
};

// What part of the graphics screen a display shows: all of it at zoom 1, half or a
// quarter of each side at zoom 2 or 4, around a centre (in points). Where a detail
// covers the part shown, displays draw from it instead of the screen's points.
// Displays that show images (and so can show a drawing at its own shape) show the
// figure's frame instead of the whole screen, zoomed within it, and draw zoom 1 from the
// detail too.
struct PictureView {
    int zoom = 1;
    int centreX = 0;
    int centreY = 0;
    std::shared_ptr<const PictureDetail> detail;
    FigureFrame frame;
};

// The rectangle of points a view shows, kept inside the screen.
struct ViewWindow {
    int left = 0, top = 0, width = 0, height = 0;
};

class GraphicsScreen {
public:
    GraphicsScreen();

    GraphicsMode mode() const { return mode_; }
    bool inGraphicsMode() const { return mode_ != GraphicsMode::TEXT; }

    // Enters a mode with a cleared screen. A graphics mode whose adapter is missing
    // is an illegal function call (Failure 5), as on the original machine.
    void setMode(GraphicsMode mode);

    // Which adapters the machine has (both, unless a test or the terminal says otherwise).
    bool cgaPresent = true;
    bool herculesPresent = true;

    // Size of the current graphics mode in points (0 x 0 in text mode).
    int width() const;
    int height() const;

    // Clears the current graphics screen.
    void clear();

    // Sets the point at 0-based column x, row y. Points off the screen are not drawn.
    // On the four-colour screen a colour beyond 3 keeps its two low bits (7 gives 3,
    // white); on the Hercules screen any colour other than 0 lights the point.
    void setPoint(int x, int y, int colour);
    // The colour at a point, or -1 off the screen or in text mode.
    int point(int x, int y) const;

    // The CGA display memory (16 KB).
    const std::array<std::uint8_t, CGA_MEMORY_BYTES>& cgaMemory() const { return cga_; }
    // Copies an image into the CGA display memory from its start (the direct picture
    // load); bytes beyond the 16 KB are not copied.
    void loadCgaImage(std::string_view image);

    // The colour of a point of the current mode as shown (palette applied).
    Rgb rgbAt(int x, int y) const;

    // How the screen is to be shown; every mode starts with the whole screen at zoom 1.
    const PictureView& view() const { return view_; }
    void setView(PictureView view);
    // The points the view shows.
    ViewWindow viewWindow() const;
    // How wide a rectangle of width x height points looks against its height, on the
    // 4:3 monitor the mode was made for.
    double shapeOf(double width, double height) const;

    // Counts every change, so a display can tell whether it must repaint.
    std::uint64_t generation() const { return generation_; }

private:
    GraphicsMode mode_ = GraphicsMode::TEXT;
    std::array<std::uint8_t, CGA_MEMORY_BYTES> cga_{};
    std::vector<std::uint8_t> hercules_;  // one byte per point, 0 or 1
    std::uint64_t generation_ = 0;
    PictureView view_;
};

}  // namespace praxo
