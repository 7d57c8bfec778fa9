// Draws laid-out pages with cairo into a PDF.
#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <array>
#include <cerrno>
#include <memory>
#include <system_error>

#include "core/failure.h"
#include "platform/files.h"
#include "printer_pdf.h"

namespace praxo {
namespace {

// Line weights of a box-drawing character towards each side: 0 none, 1 single, 2 double.
struct BoxArms {
    int up, down, left, right;
};

// Code page 437 0xB3-0xDA.
constexpr std::array<BoxArms, 0xDA - 0xB3 + 1> BOX_ARMS{{
    {1, 1, 0, 0},  // B3 │
    {1, 1, 1, 0},  // B4 ┤
    {1, 1, 2, 0},  // B5 ╡
    {2, 2, 1, 0},  // B6 ╢
    {0, 2, 1, 0},  // B7 ╖
    {0, 1, 2, 0},  // B8 ╕
    {2, 2, 2, 0},  // B9 ╣
    {2, 2, 0, 0},  // BA ║
    {0, 2, 2, 0},  // BB ╗
    {2, 0, 2, 0},  // BC ╝
    {2, 0, 1, 0},  // BD ╜
    {1, 0, 2, 0},  // BE ╛
    {0, 1, 1, 0},  // BF ┐
    {1, 0, 0, 1},  // C0 └
    {1, 0, 1, 1},  // C1 ┴
    {0, 1, 1, 1},  // C2 ┬
    {1, 1, 0, 1},  // C3 ├
    {0, 0, 1, 1},  // C4 ─
    {1, 1, 1, 1},  // C5 ┼
    {1, 1, 0, 2},  // C6 ╞
    {2, 2, 0, 1},  // C7 ╟
    {2, 0, 0, 2},  // C8 ╚
    {0, 2, 0, 2},  // C9 ╔
    {2, 0, 2, 2},  // CA ╩
    {0, 2, 2, 2},  // CB ╦
    {2, 2, 0, 2},  // CC ╠
    {0, 0, 2, 2},  // CD ═
    {2, 2, 2, 2},  // CE ╬
    {1, 0, 2, 2},  // CF ╧
    {2, 0, 1, 1},  // D0 ╨
    {0, 1, 2, 2},  // D1 ╤
    {0, 2, 1, 1},  // D2 ╥
    {2, 0, 0, 1},  // D3 ╙
    {1, 0, 0, 2},  // D4 ╘
    {0, 1, 0, 2},  // D5 ╒
    {0, 2, 0, 1},  // D6 ╓
    {2, 2, 1, 1},  // D7 ╫
    {1, 1, 2, 2},  // D8 ╪
    {1, 0, 1, 0},  // D9 ┘
    {0, 1, 0, 1},  // DA ┌
}};

constexpr double LINE_WEIGHT = 0.9;  // a dot-matrix stroke
constexpr double DOUBLE_GAP = 1.5;   // half the distance between the strokes of a double line

// One axis of a box character: the strokes along it, given the arms along it (a, b: the
// two ends) and the arms across it (before/after: the sides the two double strokes face).
// Positions are along the axis, `centre` is the cell centre, `length` the cell size.
// Calls stroke(offset, from, to) with offset -1/0/+1 for the stroke's side.
template <class Stroke>
void strokesAlong(int a, int b, int before, int after, double centre, double length, Stroke stroke) {
    const double g = DOUBLE_GAP;
    if (a == 2 || b == 2) {
        for (int side : {-1, 1}) {
            bool blocked = (side < 0 ? before : after) == 2;   // a double stroke crosses this one
            bool opposite = (side < 0 ? after : before) == 2;  // a double corner on the other side
            if (a == 2 && b == 2) {
                if (blocked) {
                    stroke(side, 0.0, centre - g);
                    stroke(side, centre + g, length);
                } else {
                    stroke(side, 0.0, length);
                }
            } else if (a == 2) {
                stroke(side, 0.0, blocked ? centre - g : opposite ? centre + g : centre);
            } else {
                stroke(side, blocked ? centre + g : opposite ? centre - g : centre, length);
            }
        }
    } else if (a == 1 || b == 1) {
        bool crossFull = before == 2 && after == 2;
        bool crossDouble = before == 2 || after == 2;
        double nearEnd = crossFull ? centre - g : crossDouble ? centre + g : centre;
        double farStart = crossFull ? centre + g : crossDouble ? centre - g : centre;
        if (a == 1 && b == 1) {
            if (crossFull) {
                stroke(0, 0.0, nearEnd);
                stroke(0, farStart, length);
            } else {
                stroke(0, 0.0, length);
            }
        } else if (a == 1) {
            stroke(0, 0.0, nearEnd);
        } else {
            stroke(0, farStart, length);
        }
    }
}

void drawCell(cairo_t* cr, const PrintedCell& cell) {
    const double w = PRINT_CHAR_WIDTH, h = PRINT_CHAR_HEIGHT;
    const double x = cell.x, y = cell.top;
    auto fill = [&](double fx, double fy, double fw, double fh, double grey) {
        cairo_set_source_rgb(cr, grey, grey, grey);
        cairo_rectangle(cr, fx, fy, fw, fh);
        cairo_fill(cr);
    };
    switch (cell.ch) {
        case 0xB0: fill(x, y, w, h, 0.75); return;           // ░
        case 0xB1: fill(x, y, w, h, 0.5); return;            // ▒
        case 0xB2: fill(x, y, w, h, 0.25); return;           // ▓
        case 0xDB: fill(x, y, w, h, 0); return;              // █
        case 0xDC: fill(x, y + h / 2, w, h / 2, 0); return;  // ▄
        case 0xDD: fill(x, y, w / 2, h, 0); return;          // ▌
        case 0xDE: fill(x + w / 2, y, w / 2, h, 0); return;  // ▐
        case 0xDF: fill(x, y, w, h / 2, 0); return;          // ▀
        default: break;
    }
    if (cell.ch < 0xB3 || cell.ch > 0xDA) return;
    const BoxArms& arms = BOX_ARMS[cell.ch - 0xB3];
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_line_width(cr, LINE_WEIGHT);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);  // square ends fill the joints
    const double cx = w / 2, cy = h / 2;
    strokesAlong(arms.left, arms.right, arms.up, arms.down, cx, w, [&](int side, double from, double to) {
        double sy = y + cy + side * DOUBLE_GAP;
        cairo_move_to(cr, x + from, sy);
        cairo_line_to(cr, x + to, sy);
        cairo_stroke(cr);
    });
    strokesAlong(arms.up, arms.down, arms.left, arms.right, cy, h, [&](int side, double from, double to) {
        double sx = x + cx + side * DOUBLE_GAP;
        cairo_move_to(cr, sx, y + from);
        cairo_line_to(cr, sx, y + to);
        cairo_stroke(cr);
    });
}

cairo_status_t appendToString(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextDeleter {
    void operator()(cairo_t* c) const { cairo_destroy(c); }
};

// DejaVu Sans Mono as Debian's fonts-dejavu-core installs it.
constexpr const char* MONO_FONT_FILE = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

// The text font, loaded from its file with FreeType; the face stays alive as long as
// cairo holds the font face.
class MonoFont {
public:
    MonoFont() {
        if (FT_Init_FreeType(&library_) != 0) {
            library_ = nullptr;
            return;
        }
        FT_Face face = nullptr;
        if (FT_New_Face(library_, MONO_FONT_FILE, 0, &face) != 0) return;
        face_ = cairo_ft_font_face_create_for_ft_face(face, 0);
        static cairo_user_data_key_t key;
        if (cairo_font_face_set_user_data(face_, &key, face, [](void* f) { FT_Done_Face(static_cast<FT_Face>(f)); }) !=
            CAIRO_STATUS_SUCCESS) {
            cairo_font_face_destroy(face_);
            face_ = nullptr;
            FT_Done_Face(face);
        }
    }
    ~MonoFont() {
        if (face_) cairo_font_face_destroy(face_);
        cairo_debug_reset_static_data();  // drops cairo's caches, and with them the face
        if (library_) FT_Done_FreeType(library_);
    }
    MonoFont(const MonoFont&) = delete;
    MonoFont& operator=(const MonoFont&) = delete;
    // Null when the file cannot be loaded: the caller falls back to fontconfig's match.
    cairo_font_face_t* face() const { return face_; }

private:
    FT_Library library_ = nullptr;
    cairo_font_face_t* face_ = nullptr;
};

// Cairo and fontconfig keep font caches for the life of the process; a render happens
// once per written test, so they are released afterwards instead of kept (and reported
// as leaks by the sanitizer build).
struct ReleaseFontCaches {
    ~ReleaseFontCaches() {
        cairo_debug_reset_static_data();
        FcFini();
    }
};

bool fail(std::string* error, std::string reason) {
    if (error) *error = std::move(reason);
    return false;
}

}  // namespace

bool renderPrinterStreamToPdf(const std::string& streamBytes, const std::filesystem::path& pdf, RenderStats& stats,
                              std::string* error) {
    if (streamBytes.size() > MAX_PRINTER_FILE_BYTES)
        return fail(error, "the printer file holds more than a written test's " +
                               std::to_string(MAX_PRINTER_FILE_BYTES) + " bytes");
    std::vector<PrintedPage> pages = layOutPrinterStream(streamBytes, stats);
    if (stats.tooManyPages)
        return fail(error,
                    "the printer file makes more pages than a written test's " + std::to_string(MAX_PRINTED_PAGES));

    std::string bytes;
    {
        ReleaseFontCaches release;  // destroyed after the font, surface and context below
        MonoFont font;
        std::unique_ptr<cairo_surface_t, SurfaceDeleter> surface(
            cairo_pdf_surface_create_for_stream(appendToString, &bytes, PRINT_PAGE_WIDTH, PRINT_PAGE_HEIGHT));
        cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATOR, "praxo-print");
        std::unique_ptr<cairo_t, ContextDeleter> cr(cairo_create(surface.get()));
        cairo_t* c = cr.get();

        if (font.face()) {
            cairo_set_font_face(c, font.face());
        } else {
            cairo_select_font_face(c, "DejaVu Sans Mono", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
        }
        // Size the font so that its advance is exactly the 10 cpi pitch.
        cairo_set_font_size(c, 12);
        cairo_text_extents_t m;
        cairo_text_extents(c, "M", &m);
        double size = m.x_advance > 0 ? 12 * PRINT_CHAR_WIDTH / m.x_advance : 12;
        cairo_set_font_size(c, size);
        cairo_font_extents_t fe;
        cairo_font_extents(c, &fe);
        // Baseline so that ascent and descent sit centred in the 1/6 inch line.
        double baseline = (PRINT_CHAR_HEIGHT + fe.ascent - fe.descent) / 2;

        for (const PrintedPage& page : pages) {
            cairo_save(c);
            cairo_translate(c, sheetX(0), sheetY(0));
            cairo_scale(c, PRINT_FORM_SCALE, PRINT_FORM_SCALE);
            // The print line and the form's length, with the overhang of glyphs: no ink
            // beyond it can reach into the margin.
            cairo_rectangle(c, PRINT_LEFT_MARGIN - PRINT_INK_OVERHANG, -PRINT_INK_OVERHANG,
                            PRINT_LINE_WIDTH + 2 * PRINT_INK_OVERHANG, PRINT_PAGE_HEIGHT + 2 * PRINT_INK_OVERHANG);
            cairo_clip(c);
            cairo_set_source_rgb(c, 0, 0, 0);
            for (const PrintedDots& d : page.dots) cairo_rectangle(c, d.x, d.top, d.width, d.height);
            cairo_fill(c);
            for (const PrintedText& t : page.texts) {
                cairo_move_to(c, t.x, t.top + baseline);
                cairo_show_text(c, t.utf8.c_str());
            }
            for (const PrintedCell& cell : page.cells) drawCell(c, cell);
            cairo_restore(c);
            cairo_show_page(c);
        }
        if (cairo_status(c) != CAIRO_STATUS_SUCCESS)
            return fail(error, std::string("cannot draw the pages: ") + cairo_status_to_string(cairo_status(c)));
        cr.reset();
        cairo_surface_finish(surface.get());
        if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
            return fail(error, std::string("cannot make the PDF: ") +
                                   cairo_status_to_string(cairo_surface_status(surface.get())));
    }

    // The output is the user's: standard output, a device or FIFO directly, a file atomically.
    try {
        writeOutputAt(pdf, bytes);
    } catch (const Failure& f) {
        return fail(error, "cannot write " + pdf.string() + ": " + describeFileFailure(f));
    }
    return true;
}

}  // namespace praxo
