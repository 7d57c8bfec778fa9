#include "pool/picture.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <memory>
#include <ostream>

#include "core/failure_guard.h"
#include "platform/files.h"
#include "platform/graphics.h"
#include "platform/png_image.h"
#include "ui/draw.h"
#include "ui/pause.h"

namespace praxo {

namespace {

int littleEndian16(std::string_view bytes, std::size_t at) {
    return static_cast<std::uint8_t>(bytes[at]) | (static_cast<std::uint8_t>(bytes[at + 1]) << 8);
}

[[noreturn]] void cannotBeLoaded() { throw Failure{FAIL_BAD_FILE_MODE}; }

// Drive B: is the program's data directory; without one it is a drive that is not ready.
const fs::path& driveB(PoolLayer& p) {
    if (p.platform.driveB.empty()) throw Failure{FAIL_DISK_NOT_READY};
    return p.platform.driveB;
}

long long sizeOf(std::istream& in) {
    in.seekg(0, std::ios::end);
    long long size = static_cast<long long>(in.tellg());
    in.seekg(0, std::ios::beg);
    if (size < 0) throw Failure{FAIL_DEVICE_IO_ERROR};
    return size;
}

// The direct load: header, then one read of the image into the display memory.
// Nothing reaches the screen unless the whole file fits it.
void loadDirect(PoolLayer& p, const fs::path& dir, const std::string& fileName) {
    auto in = openForRead(dir, fileName);
    long long size = sizeOf(*in);
    std::string header(PICTURE_HEADER_BYTES, '\0');
    if (size < PICTURE_HEADER_BYTES || !in->read(header.data(), PICTURE_HEADER_BYTES)) cannotBeLoaded();
    int length = checkPictureHeader(header, size);
    std::string image(static_cast<std::size_t>(length), '\0');
    if (!in->read(image.data(), length)) throw Failure{FAIL_DEVICE_IO_ERROR};
    p.platform.graphics.loadCgaImage(image);
}

// Opens the file and closes it again, to learn where it is.
void probe(const fs::path& dir, const std::string& fileName) { openForRead(dir, fileName); }

void drawPoints(PoolLayer& p, const fs::path& dir, const std::string& fileName, int d) {
    auto in = openForRead(dir, fileName);
    long long size = sizeOf(*in);
    std::string header = size >= PICTURE_HEADER_BYTES ? readAt(*in, 1, PICTURE_HEADER_BYTES) : std::string();
    int length = 0;
    try {
        if (header.empty()) cannotBeLoaded();
        length = checkPictureHeader(header, size);
    } catch (const Failure& f) {
        // Outside the graphics entry a damaged picture goes to the error screen; say what it is.
        throw Failure{f.number, "Picture file cannot be loaded - " + fileName};
    }
    GraphicsScreen& g = p.platform.graphics;
    for (int bank = 0; bank < 2; ++bank) {
        for (int i = 0; i < 100; ++i) {
            int s = 2 * i + bank;
            int offset = cgaMemoryOffset(s, 0);
            // Bytes past the image's length are blank screen memory, not read.
            int count = std::min(CGA_BYTES_PER_LINE, std::max(0, length - offset));
            if (count == 0) continue;
            std::string line = readAt(*in, PICTURE_HEADER_BYTES + offset + 1, count);
            for (int m = 0; m < count; ++m) {
                auto byte = static_cast<std::uint8_t>(line[static_cast<std::size_t>(m)]);
                if (byte == 0) continue;
                for (int j = 0; j < 4; ++j)
                    if (((byte >> (6 - 2 * j)) & 3) != 0) g.setPoint(d + 4 * m + j + 1, d + s + 1, 7);
            }
        }
    }
}

// The smallest rectangle holding every lit point (or pixel) of a width x height grid;
// empty (width 0) when nothing is lit. Right and bottom are exclusive.
struct Bounds {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool empty() const { return right <= left || bottom <= top; }
};
template <class Lit>
Bounds litBounds(int width, int height, Lit&& lit) {
    Bounds b{width, height, 0, 0};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (lit(x, y)) {
                b.left = std::min(b.left, x);
                b.top = std::min(b.top, y);
                b.right = std::max(b.right, x + 1);
                b.bottom = std::max(b.bottom, y + 1);
            }
    return b;
}

Bounds pictureBounds(const GraphicsScreen& g) {
    return litBounds(g.width(), g.height(), [&](int x, int y) { return g.point(x, y) > 0; });
}

// The drawing a figure was made from, kept as NAME.png beside its picture file, laid
// over the picture so that the lines of both cover the same rectangle. Nothing when
// there is none or it cannot be read: the view then zooms into the picture itself.
std::shared_ptr<const PictureDetail> figureDetail(PoolLayer& p, const std::string& figureRef) {
    const GraphicsScreen& g = p.platform.graphics;
    try {
        // The drawing beside the picture file the figure was loaded from.
        const fs::path& dir =
            findFile(p.platform.currentDirectory, figureRef + ".pic") ? p.platform.currentDirectory : p.platform.driveB;
        if (dir.empty()) return nullptr;
        std::optional<fs::path> file = findFile(dir, figureRef + ".png");
        if (!file) return nullptr;
        RgbImage image = readPng(*file);
        auto detail = std::make_shared<PictureDetail>();
        detail->width = image.width;
        detail->height = image.height;
        detail->colours = inkColours(image);
        Bounds ink = litBounds(detail->width, detail->height, [&](int x, int y) { return detail->at(x, y) != 0; });
        Bounds shown = pictureBounds(g);
        if (ink.empty() || shown.empty()) return nullptr;
        const double sx = double(shown.right - shown.left) / (ink.right - ink.left);
        const double sy = double(shown.bottom - shown.top) / (ink.bottom - ink.top);
        detail->left = shown.left - ink.left * sx;
        detail->top = shown.top - ink.top * sy;
        detail->right = detail->left + detail->width * sx;
        detail->bottom = detail->top + detail->height * sy;
        return detail;
    } catch (const ImageError&) {
        return nullptr;
    } catch (const fs::filesystem_error&) {
        return nullptr;
    }
}

// Where the figure's drawing lies on the screen and the shape it is seen at: the
// drawing's own where there is one, else the lit part of the screen at the monitor's
// shape. Never smaller than the deepest zoom shows, so that a speck is not blown up
// beyond what zooming gives.
FigureFrame figureFrame(const GraphicsScreen& g, const PictureDetail* detail) {
    FigureFrame f;
    if (detail != nullptr && detail->width > 0 && detail->height > 0) {
        f = {detail->left, detail->top, detail->right, detail->bottom, double(detail->width) / detail->height};
    } else {
        Bounds b = pictureBounds(g);
        if (b.empty()) return {};
        f = {double(b.left), double(b.top), double(b.right), double(b.bottom), 0};
        f.shape = g.shapeOf(f.right - f.left, f.bottom - f.top);
    }
    auto grow = [](double& from, double& to, double least) {
        const double size = to - from;
        if (size >= least) return 1.0;
        const double middle = (from + to) / 2;
        from = middle - least / 2;
        to = middle + least / 2;
        return least / size;
    };
    f.shape *= grow(f.left, f.right, double(g.width()) / FIGURE_MAX_ZOOM);
    f.shape /= grow(f.top, f.bottom, double(g.height()) / FIGURE_MAX_ZOOM);
    return f;
}

// Lets the learner zoom into the figure on the screen and move around it until a key
// other than those of the view ends it (left in lastKey).
void viewFigure(PoolLayer& p, const std::string& figureRef) {
    GraphicsScreen& g = p.platform.graphics;
    if (g.inGraphicsMode() && !p.writtenTestActive) {
        // Displays that show images draw the first view from the drawing, at its shape.
        PictureView view = g.view();
        view.detail = figureDetail(p, figureRef);
        view.frame = figureFrame(g, view.detail.get());
        g.setView(std::move(view));
    }
    for (;;) {
        timedPause(p, 0);
        if (p.writtenTestActive || !g.inGraphicsMode()) return;
        const std::string& key = p.menu.lastKey;
        PictureView view = g.view();
        const ViewWindow window = g.viewWindow();
        if (key == "+") {
            if (view.zoom >= FIGURE_MAX_ZOOM) continue;
            if (view.zoom == 1) {
                // Closer to the middle of the drawing, not of the screen.
                Bounds b = pictureBounds(g);
                if (b.empty()) b = {0, 0, g.width(), g.height()};
                view.centreX = (b.left + b.right) / 2;
                view.centreY = (b.top + b.bottom) / 2;
            }
            view.zoom *= 2;
        } else if (key == "-") {
            if (view.zoom == 1) continue;
            view.zoom /= 2;
        } else if (key == keys::LEFT || key == keys::RIGHT || key == keys::UP || key == keys::DOWN) {
            // A quarter of what is shown at a time, from the middle of what is shown.
            view.centreX = window.left + window.width / 2;
            view.centreY = window.top + window.height / 2;
            if (key == keys::LEFT) view.centreX -= window.width / 4;
            if (key == keys::RIGHT) view.centreX += window.width / 4;
            if (key == keys::UP) view.centreY -= window.height / 4;
            if (key == keys::DOWN) view.centreY += window.height / 4;
        } else {
            return;
        }
        g.setView(std::move(view));
    }
}

}  // namespace

int checkPictureHeader(std::string_view header, long long fileSize) {
    if (header.size() < PICTURE_HEADER_BYTES) cannotBeLoaded();
    if (static_cast<std::uint8_t>(header[0]) != PICTURE_MARKER) cannotBeLoaded();
    if (littleEndian16(header, 1) != PICTURE_SEGMENT || littleEndian16(header, 3) != 0) cannotBeLoaded();
    int length = littleEndian16(header, 5);
    if (length > PICTURE_MAX_IMAGE_BYTES) cannotBeLoaded();
    if (fileSize < PICTURE_HEADER_BYTES + static_cast<long long>(length)) cannotBeLoaded();
    return length;
}

void showNoGraphicsNotice(PoolLayer& p) {
    p.platform.switchToText();
    TextScreen& s = p.screen;
    printAt(p, 10, 10, "CGA Graphics support is necessary for this screen ");
    printAt(p, 12, 10, "This system is not supporting a CGA Binary Graphics load");
    printAt(p, 14, 10, "Press any key to continue");
    s.locate(15, 1);
}

void showPicture(PoolLayer& p, const std::string& fileName) {
    const Switches& sw = p.switches;
    p.screen.cls();
    if (p.platform.graphics.inGraphicsMode()) p.platform.graphics.clear();
    if (sw.graphicsUnavailable) {
        showNoGraphicsNotice(p);
        return;
    }
    if (sw.herculesPictures) {
        drawPicture(p, fileName, 3);
        return;
    }
    if (sw.plottedPictures) {
        drawPicture(p, fileName, 1);
        return;
    }

    p.retryOnDriveB = false;
    EntryScope entry(p, HandlerEntry::GRAPHICS);
    bool switched = runStep(p, SITE_GRAPHICS_SWITCH, [&] { p.platform.switchToGraphics(GraphicsMode::CGA); });
    if (!switched) {
        // Graphics are off for the rest of the run; the notice stands instead.
        if (sw.graphicsUnavailable) showNoGraphicsNotice(p);
        return;
    }
    bool loaded = runStep(p, SITE_PICTURE_LOAD, [&] { loadDirect(p, p.platform.currentDirectory, fileName); });
    if (!loaded && p.retryOnDriveB)
        loaded = runStep(p, SITE_PICTURE_LOAD_DRIVE_B, [&] { loadDirect(p, driveB(p), fileName); });
    if (!loaded && sw.graphicsUnavailable) showNoGraphicsNotice(p);
}

void drawPicture(PoolLayer& p, const std::string& fileName, int mode) {
    if (mode != 1 && mode != 3) throw Failure{FAIL_ILLEGAL_FUNCTION_CALL};
    const Switches& sw = p.switches;
    {
        EntryScope entry(p, HandlerEntry::GRAPHICS);
        GraphicsMode gm = mode == 3 ? GraphicsMode::HERCULES : GraphicsMode::CGA;
        if (!runStep(p, SITE_GRAPHICS_SWITCH, [&] { p.platform.switchToGraphics(gm); })) {
            if (sw.graphicsUnavailable) showNoGraphicsNotice(p);
            return;
        }
    }
    const int d = mode == 3 ? 100 : 0;

    p.retryOnDriveB = false;
    fs::path dir = p.platform.currentDirectory;
    bool found = runStep(p, SITE_PLOTTED_PICTURE_OPEN, [&] { probe(dir, fileName); });
    if (!found) {
        if (!p.retryOnDriveB) return;
        found = runStep(p, SITE_PLOTTED_PICTURE_OPEN, [&] {
            dir = driveB(p);
            probe(dir, fileName);
        });
        if (!found) return;
    }
    runStep(p, SITE_OTHER, [&] { drawPoints(p, dir, fileName, d); });
}

void showFigure(PoolLayer& p, const std::string& figureRef, std::ostream* printer) {
    showPicture(p, figureRef + ".pic");
    if (p.writtenTestActive) printFigure(p, printer, 18, 15, 300, 185);
    printAt(p, 23, 4, "Press any key to return to question");
    if (p.platform.graphics.inGraphicsMode() && !p.writtenTestActive) {
        printAt(p, 24, 4, "+/- zoom, arrows move, any other key returns");
    }
    viewFigure(p, figureRef);
    p.platform.switchToText();
}

void printFigure(PoolLayer& p, std::ostream* printer, int left, int top, int right, int bottom) {
    if (p.switches.graphicsUnavailable) return;
    if (printer == nullptr) return;  // no written test running: nowhere to print
    SiteScope site(p, SITE_CHOOSERS_AND_PRINTING);
    const GraphicsScreen& g = p.platform.graphics;
    const int d = p.switches.herculesPictures ? 100 : 0;
    const int n = right - left + 1;
    if (n <= 0) return;

    std::string out =
        "\x1b"
        "3"
        "\x18";  // 24/216 inch: 8-dot bands touch
    for (int y = top; y <= bottom; y += 8) {
        out += "\r\n\x1bK";
        out += static_cast<char>(n % 256);
        out += static_cast<char>(n / 256);
        for (int x = left; x <= right; ++x) {
            unsigned column = 0;
            for (int bit = 0; bit < 8; ++bit)
                if (g.point(d + x, d + y + bit) > 0) column |= 0x80u >> bit;
            out += static_cast<char>(column);
        }
    }
    out +=
        "\x1b"
        "2";
    out += p.pool.presented.figureRef;
    out += "\r\n";
    // The printer is the printer file: a full disk is a full disk, as for the text.
    writeToStream(*printer, out);
}

}  // namespace praxo
