// Draws laid-out pages into a PDF, written here without a graphics library. The text is
// set in Courier and Symbol, two of the standard fonts every PDF reader carries, so that
// no font file is read or embedded; Courier's advance of 600/1000 em is the printer's
// 10 cpi at 12 points.
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

// Courier at the size whose advance is the 10 cpi pitch, and its ascender and descender
// (Adobe's font metrics, in 1/1000 em); the baseline sits so that they are centred in the
// 1/6 inch line.
constexpr double FONT_SIZE = PRINT_CHAR_WIDTH / 0.6;
constexpr double COURIER_ASCENDER = 629, COURIER_DESCENDER = 157;
constexpr double BASELINE = (PRINT_CHAR_HEIGHT + FONT_SIZE * (COURIER_ASCENDER - COURIER_DESCENDER) / 1000) / 2;

enum class Font { COURIER, SYMBOL };
constexpr const char* fontName(Font f) { return f == Font::COURIER ? "/F1" : "/F2"; }

// A character as a glyph of one of the two fonts: its code in the font's encoding
// (WinAnsiEncoding for Courier, Symbol's own) and its advance in 1/1000 em.
struct Glyph {
    Font font;
    std::uint8_t code;
    int width;
};

// The characters of code page 437 that Symbol draws, with its widths from Adobe's font metrics.
struct SymbolGlyph {
    char32_t character;
    std::uint8_t code;
    int width;
};
constexpr std::array<SymbolGlyph, 21> SYMBOL_GLYPHS{{
    {U'α', 0x61, 631}, {U'Γ', 0x47, 603}, {U'π', 0x70, 549}, {U'Σ', 0x53, 592}, {U'σ', 0x73, 603}, {U'τ', 0x74, 439},
    {U'Φ', 0x46, 763}, {U'Θ', 0x51, 741}, {U'Ω', 0x57, 768}, {U'δ', 0x64, 494}, {U'∞', 0xA5, 713}, {U'φ', 0x66, 521},
    {U'ε', 0x65, 439}, {U'∩', 0xC7, 768}, {U'≡', 0xBA, 549}, {U'≥', 0xB3, 549}, {U'≤', 0xA3, 549}, {U'⌠', 0xF3, 686},
    {U'⌡', 0xF5, 686}, {U'≈', 0xBB, 549}, {U'√', 0xD6, 549},
}};

// Every character code page 437 prints, except the box, block and shade characters (drawn
// as lines and areas) and the four drawn by drawOddCharacter.
std::optional<Glyph> glyphFor(char32_t c) {
    // ASCII, and Latin-1, which WinAnsiEncoding keeps at the same codes.
    if ((c >= 0x20 && c < 0x7F) || (c >= 0xA0 && c <= 0xFF))
        return Glyph{Font::COURIER, static_cast<std::uint8_t>(c), 600};
    if (c == U'ƒ') return Glyph{Font::COURIER, 0x83, 600};
    if (c == U'∙') return Glyph{Font::COURIER, 0xB7, 600};  // the bullet operator as the middle dot
    for (const SymbolGlyph& g : SYMBOL_GLYPHS)
        if (g.character == c) return Glyph{Font::SYMBOL, g.code, g.width};
    return std::nullopt;
}

// What Symbol's codes stand for, so that text copied from the PDF is the characters printed
// (a reader would give Ω as the ohm sign, for one).
std::string symbolToUnicode() {
    std::string cmap =
        "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
        "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
        "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
        "1 begincodespacerange\n<00> <FF>\nendcodespacerange\n" +
        std::to_string(SYMBOL_GLYPHS.size()) + " beginbfchar\n";
    char entry[24];
    for (const SymbolGlyph& g : SYMBOL_GLYPHS) {
        std::snprintf(entry, sizeof entry, "<%02X> <%04X>\n", g.code, static_cast<unsigned>(g.character));
        cmap += entry;
    }
    return cmap + "endbfchar\nendcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
}

// The code points of the layout's UTF-8 text (which it made itself, so well formed).
std::vector<char32_t> codePoints(std::string_view utf8) {
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < utf8.size();) {
        auto b = static_cast<unsigned char>(utf8[i]);
        int extra = b < 0x80 ? 0 : b < 0xE0 ? 1 : b < 0xF0 ? 2 : 3;
        char32_t c = extra == 0 ? b : b & (0x3F >> extra);
        for (int k = 1; k <= extra && i + k < utf8.size(); ++k)
            c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        out.push_back(c);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

// A number for the content stream: at most three decimals, no exponent.
std::string num(double v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.3f", v);
    std::string s = buffer;
    s.erase(s.find_last_not_of('0') + 1);
    if (s.back() == '.') s.pop_back();
    return s == "-0" ? "0" : s;
}

// A PDF string of font codes.
std::string pdfString(std::string_view codes) {
    std::string out = "(";
    for (char ch : codes) {
        auto b = static_cast<unsigned char>(ch);
        if (ch == '(' || ch == ')' || ch == '\\') {
            out += '\\';
            out += ch;
        } else if (b < 0x20 || b >= 0x7F) {
            char octal[8];
            std::snprintf(octal, sizeof octal, "\\%03o", b);
            out += octal;
        } else {
            out += ch;
        }
    }
    return out + ")";
}

// The drawing of one page, in the coordinates of the form as the layout gives them: points,
// x to the right and y down from its top left corner.
class PageContent {
public:
    void grey(double level) { ops_ += num(level) + " g\n"; }
    void rectangle(double x, double y, double w, double h) {
        ops_ += num(x) + ' ' + num(y) + ' ' + num(w) + ' ' + num(h) + " re\n";
    }
    void fill() { ops_ += "f\n"; }
    void line(double x1, double y1, double x2, double y2) {
        ops_ += num(x1) + ' ' + num(y1) + " m " + num(x2) + ' ' + num(y2) + " l S\n";
    }
    // Glyphs of one font, the first with its left edge at x, on the baseline at y; `scale`
    // narrows them (100 %: as the font draws them).
    void text(Font font, double size, double scale, double x, double y, std::string_view codes) {
        // The text matrix turns the glyphs upright again in the form's downward y.
        ops_ += std::string("BT ") + fontName(font) + ' ' + num(size) + " Tf " + num(scale * 100) + " Tz 1 0 0 -1 " +
                num(x) + ' ' + num(y) + " Tm " + pdfString(codes) + " Tj ET\n";
    }
    void raw(std::string_view ops) { ops_ += ops; }
    const std::string& operators() const { return ops_; }

private:
    std::string ops_;
};

void drawCell(PageContent& page, const PrintedCell& cell) {
    const double w = PRINT_CHAR_WIDTH, h = PRINT_CHAR_HEIGHT;
    const double x = cell.x, y = cell.top;
    auto fill = [&](double fx, double fy, double fw, double fh, double grey) {
        page.grey(grey);
        page.rectangle(fx, fy, fw, fh);
        page.fill();
        page.grey(0);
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
    const double cx = w / 2, cy = h / 2;
    strokesAlong(arms.left, arms.right, arms.up, arms.down, cx, w, [&](int side, double from, double to) {
        double sy = y + cy + side * DOUBLE_GAP;
        page.line(x + from, sy, x + to, sy);
    });
    strokesAlong(arms.up, arms.down, arms.left, arms.right, cy, h, [&](int side, double from, double to) {
        double sx = x + cx + side * DOUBLE_GAP;
        page.line(sx, y + from, sx, y + to);
    });
}

// The characters neither font has: ₧ as a narrowed "Pt", ⌐ drawn, ⁿ as a small raised n, ■ as
// a filled square. False for any other.
bool drawOddCharacter(PageContent& page, char32_t c, double x, double top) {
    const double w = PRINT_CHAR_WIDTH, baseline = top + BASELINE;
    switch (c) {
        case 0x20A7: page.text(Font::COURIER, FONT_SIZE, 0.5, x, baseline, "Pt"); return true;
        case 0x2310: {  // ⌐: a bar at the middle of the x-height, its left end turned down
            const double bar = baseline - FONT_SIZE * 0.3;
            page.line(x + 1, bar, x + w - 1, bar);
            page.line(x + 1, bar, x + 1, bar + FONT_SIZE * 0.2);
            return true;
        }
        case 0x207F: {
            const double size = FONT_SIZE * 0.6;
            page.text(Font::COURIER, size, 1, x + (w - 0.6 * size) / 2, baseline - FONT_SIZE * 0.35, "n");
            return true;
        }
        case 0x25A0: {
            const double side = w * 0.6;
            page.rectangle(x + (w - side) / 2, baseline - FONT_SIZE * 0.25 - side / 2, side, side);
            page.fill();
            return true;
        }
        default: return false;
    }
}

// A run of text on the 10 cpi grid: Courier's glyphs in one string where they follow one
// another; any other character in its own cell, a Symbol glyph centred there and narrowed
// where it is wider than the cell. A character neither font has nor drawOddCharacter draws
// prints as "?".
void drawText(PageContent& page, const PrintedText& t) {
    const double baseline = t.top + BASELINE;
    std::string courier;
    double courierX = t.x;
    auto flush = [&] {
        if (!courier.empty()) page.text(Font::COURIER, FONT_SIZE, 1, courierX, baseline, courier);
        courier.clear();
    };
    const std::vector<char32_t> text = codePoints(t.utf8);
    for (std::size_t k = 0; k < text.size(); ++k) {
        const double x = t.x + static_cast<double>(k) * PRINT_CHAR_WIDTH;
        std::optional<Glyph> g = glyphFor(text[k]);
        if (g && g->font == Font::COURIER) {
            if (courier.empty()) courierX = x;
            courier += static_cast<char>(g->code);
            continue;
        }
        flush();
        if (g) {
            const double scale = std::min(1.0, 600.0 / g->width);
            const double width = FONT_SIZE * g->width / 1000 * scale;
            page.text(Font::SYMBOL, FONT_SIZE, scale, x + (PRINT_CHAR_WIDTH - width) / 2, baseline,
                      std::string(1, static_cast<char>(g->code)));
        } else if (!drawOddCharacter(page, text[k], x, t.top)) {
            courierX = x;
            courier = "?";
        }
    }
    flush();
}

// The operators of a page: the form shrunk into the sheet with y turned downwards, then the
// dots, the text and the drawn characters.
std::string pageOperators(const PrintedPage& p) {
    PageContent page;
    page.raw("q " + num(PRINT_FORM_SCALE) + " 0 0 " + num(-PRINT_FORM_SCALE) + ' ' + num(sheetX(0)) + ' ' +
             num(PRINT_PAGE_HEIGHT - sheetY(0)) + " cm\n");
    page.raw(num(LINE_WEIGHT) + " w 2 J 0 g 0 G\n");  // square ends fill the joints of the box lines
    // The print line and the form's length, with the overhang of glyphs: no ink beyond it
    // can reach into the margin. A quarter point inside, since a reader's rasteriser may
    // paint the pixel row that a clip's edge only touches.
    const double edge = PRINT_INK_OVERHANG - 0.25;
    page.raw(num(PRINT_LEFT_MARGIN - edge) + ' ' + num(-edge) + ' ' + num(PRINT_LINE_WIDTH + 2 * edge) + ' ' +
             num(PRINT_PAGE_HEIGHT + 2 * edge) + " re W n\n");
    for (const PrintedDots& d : p.dots) page.rectangle(d.x, d.top, d.width, d.height);
    if (!p.dots.empty()) page.fill();
    for (const PrintedText& t : p.texts) drawText(page, t);
    for (const PrintedCell& cell : p.cells) drawCell(page, cell);
    page.raw("Q\n");
    return page.operators();
}

// The PDF file: objects numbered from 1, each at the offset the cross-reference table gives.
class PdfWriter {
public:
    PdfWriter() { out_ = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n"; }
    void object(int number, std::string_view body) {
        if (offsets_.size() < static_cast<std::size_t>(number) + 1)
            offsets_.resize(static_cast<std::size_t>(number) + 1);
        offsets_[static_cast<std::size_t>(number)] = out_.size();
        out_ += std::to_string(number) + " 0 obj\n";
        out_ += body;
        out_ += "\nendobj\n";
    }
    void stream(int number, std::string_view dictionary, std::string_view data) {
        object(number, std::string("<< ") + std::string(dictionary) + (dictionary.empty() ? "" : " ") + "/Length " +
                           std::to_string(data.size()) + " >>\nstream\n" + std::string(data) + "\nendstream");
    }
    std::string finish(int root, int info) {
        const std::size_t xref = out_.size();
        out_ += "xref\n0 " + std::to_string(offsets_.size()) + "\n0000000000 65535 f \n";
        char entry[24];
        for (std::size_t n = 1; n < offsets_.size(); ++n) {
            std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offsets_[n]);
            out_ += entry;
        }
        out_ += "trailer\n<< /Size " + std::to_string(offsets_.size()) + " /Root " + std::to_string(root) +
                " 0 R /Info " + std::to_string(info) + " 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
        return std::move(out_);
    }

private:
    std::string out_;
    std::vector<std::size_t> offsets_;
};

std::optional<std::string> deflated(const std::string& data) {
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    std::string out(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.data()),
                  static_cast<uLong>(data.size()), Z_BEST_COMPRESSION) != Z_OK)
        return std::nullopt;
    out.resize(size);
    return out;
}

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

    // 1 catalogue, 2 page tree, 3 and 4 the fonts, 5 document information, 6 Symbol's
    // meaning, then each page and its content. No dates: the same printer file gives the
    // same PDF.
    enum { CATALOG = 1, PAGE_TREE, COURIER, SYMBOL, INFO, SYMBOL_TO_UNICODE, FIRST_PAGE };
    PdfWriter w;
    w.object(CATALOG, "<< /Type /Catalog /Pages 2 0 R >>");
    std::string kids;
    for (std::size_t i = 0; i < pages.size(); ++i) kids += std::to_string(FIRST_PAGE + 2 * i) + " 0 R ";
    w.object(PAGE_TREE, "<< /Type /Pages /Kids [ " + kids + "] /Count " + std::to_string(pages.size()) + " >>");
    w.object(COURIER, "<< /Type /Font /Subtype /Type1 /BaseFont /Courier /Encoding /WinAnsiEncoding >>");
    w.object(SYMBOL, "<< /Type /Font /Subtype /Type1 /BaseFont /Symbol /ToUnicode 6 0 R >>");
    w.object(INFO, "<< /Creator (praxo-print) /Producer (praxo-print) >>");
    w.stream(SYMBOL_TO_UNICODE, "", symbolToUnicode());
    const std::string mediaBox = "[0 0 " + num(PRINT_PAGE_WIDTH) + ' ' + num(PRINT_PAGE_HEIGHT) + ']';
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const int page = FIRST_PAGE + 2 * static_cast<int>(i);
        w.object(page, "<< /Type /Page /Parent 2 0 R /MediaBox " + mediaBox +
                           " /Resources << /Font << /F1 3 0 R /F2 4 0 R >> /ProcSet [/PDF /Text] >> /Contents " +
                           std::to_string(page + 1) + " 0 R >>");
        std::optional<std::string> content = deflated(pageOperators(pages[i]));
        if (!content) return fail(error, "cannot compress page " + std::to_string(i + 1));
        w.stream(page + 1, "/Filter /FlateDecode", *content);
    }
    const std::string bytes = w.finish(CATALOG, INFO);

    // The output is the user's: standard output, a device or FIFO directly, a file atomically.
    try {
        writeOutputAt(pdf, bytes);
    } catch (const Failure& f) {
        return fail(error, "cannot write " + pdf.string() + ": " + describeFileFailure(f));
    }
    return true;
}

}  // namespace praxo
