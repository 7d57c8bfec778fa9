#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "core/cp437.h"
#include "pool/picture.h"
#include "printer_pdf.h"
#include "support/fake_platform.h"

namespace praxo {
namespace {

using testing::TempDir;

const std::string ESC = "\x1b";
const std::string CRLF = "\r\n";

std::string bitImage(const std::string& columns) {
    std::string s = ESC + "K";
    s += static_cast<char>(columns.size() % 256);
    s += static_cast<char>(columns.size() / 256);
    return s + columns;
}

// Runs a shell command; returns its exit status and its output (stdout and stderr).
std::pair<int, std::string> run(const std::string& command) {
    std::string out;
    FILE* f = popen((command + " 2>&1").c_str(), "r");
    if (!f) return {-1, ""};
    std::array<char, 4096> buf{};
    std::size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), f)) > 0) out.append(buf.data(), n);
    int status = pclose(f);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

// Text with every run of blanks as one blank: pdftotext places words by position and
// may round a wide gap by one blank.
std::string squeezed(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == ' ' && (out.empty() || out.back() == ' ' || out.back() == '\n')) continue;
        if (c == '\n' && !out.empty() && out.back() == ' ') out.pop_back();
        out += c;
    }
    return out;
}

std::string quoted(const std::filesystem::path& p) { return "'" + p.string() + "'"; }

int pdfPages(const std::filesystem::path& pdf) {
    auto [status, out] = run("pdfinfo " + quoted(pdf));
    EXPECT_EQ(status, 0) << out;
    auto at = out.find("Pages:");
    if (at == std::string::npos) return -1;
    return std::stoi(out.substr(at + 6));
}

// A greyscale rendering of one page at `dpi`.
struct Gray {
    int width = 0, height = 0;
    std::string pixels;
    int at(int x, int y) const { return static_cast<unsigned char>(pixels[static_cast<std::size_t>(y) * width + x]); }
    // The pixel at a point of the form (in points), as it lands on the sheet.
    static int px(double formX, double dpi) { return static_cast<int>(sheetX(formX) * dpi / 72); }
    static int py(double formY, double dpi) { return static_cast<int>(sheetY(formY) * dpi / 72); }
    // Mean grey over a rectangle of the form given in points.
    double mean(double x0, double y0, double x1, double y1, double dpi) const {
        double sum = 0;
        int n = 0;
        for (int y = py(y0, dpi); y < py(y1, dpi); ++y)
            for (int x = px(x0, dpi); x < px(x1, dpi); ++x) {
                sum += at(x, y);
                ++n;
            }
        return n ? sum / n : -1;
    }
};

Gray renderPage(const std::filesystem::path& pdf, int page, int dpi, const TempDir& dir) {
    auto base = dir.path() / "page";
    auto [status, out] = run("pdftoppm -gray -singlefile -r " + std::to_string(dpi) + " -f " + std::to_string(page) +
                             " -l " + std::to_string(page) + " " + quoted(pdf) + " " + quoted(base));
    EXPECT_EQ(status, 0) << out;
    std::ifstream in(base.string() + ".pgm", std::ios::binary);
    std::string magic;
    int maxval = 0;
    Gray g;
    in >> magic >> g.width >> g.height >> maxval;
    in.get();
    g.pixels.resize(static_cast<std::size_t>(g.width) * g.height);
    in.read(g.pixels.data(), static_cast<std::streamsize>(g.pixels.size()));
    EXPECT_EQ(magic, "P5");
    return g;
}

// What the written test sends: heading, a question with a figure, the answer sheet.
std::string writtenTestStream() {
    std::string s;
    auto line = [&](const std::string& utf8) { s += cp437(utf8) + CRLF; };
    line(std::string(67, '*'));
    line("   FCC / VEC Written Test for Sample Class License");
    line(std::string(67, '*'));
    line("");
    line("<<<<<  Rules and Regulations  >>>>>");
    line("    1 . ------------------------                 Answer ->> [    ] ");
    line("What is the unit of resistance?                              ");
    line("A- The ohm                                                   ");
    s += ESC + "3" + std::string(1, 24);
    for (int band = 0; band < 22; ++band) s += CRLF + bitImage(std::string(283, static_cast<char>(0xFF)));
    s += ESC + "2" + "FIG1" + CRLF;
    s += "\f" + CRLF;
    line("╔" + [] {
        std::string r;
        for (int i = 0; i < 65; ++i) r += "═";
        return r;
    }() + "╗");
    line("                    Answer Sheet ");
    line("╚" + [] {
        std::string r;
        for (int i = 0; i < 65; ++i) r += "═";
        return r;
    }() + "╝");
    line(std::string(14, ' '));
    line("Question      Correct");
    line(" Number       Answer");
    line("    1 ---------- A");
    line("Résumé");
    return s;
}

TEST(PrinterLayout, TextLinesSpacingAndPages) {
    RenderStats stats;
    std::string s = "AB" + CRLF + "  C" + CRLF;
    s += ESC + "3" + std::string(1, 24) + "D\n";  // 24/216 inch = 8 pt
    s += ESC + "2" + "E\n";                       // back to 12 pt
    s += "F\fG";
    auto pages = layOutPrinterStream(s, stats);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(stats.pages, 2);
    const auto& t = pages[0].texts;
    ASSERT_EQ(t.size(), 5u);
    struct Want {
        double x, top;
        const char* text;
    };
    Want want[] = {{18, 0, "AB"}, {18 + 2 * 7.2, 12, "C"}, {18, 24, "D"}, {18, 32, "E"}, {18, 44, "F"}};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_DOUBLE_EQ(t[i].x, want[i].x) << i;
        EXPECT_DOUBLE_EQ(t[i].top, want[i].top) << i;
        EXPECT_EQ(t[i].utf8, want[i].text) << i;
    }
    ASSERT_EQ(pages[1].texts.size(), 1u);
    EXPECT_DOUBLE_EQ(pages[1].texts[0].top, 0);
    EXPECT_EQ(stats.characters, 7);
    EXPECT_EQ(stats.unknownCommands, 0);
}

TEST(PrinterLayout, SixtySixLinesFillASheetAndTheNextLineStartsTheNext) {
    RenderStats stats;
    std::string s;
    for (int i = 1; i <= 67; ++i) s += "L" + std::to_string(i) + CRLF;
    auto pages = layOutPrinterStream(s, stats);
    ASSERT_EQ(pages.size(), 2u);
    ASSERT_EQ(pages[0].texts.size(), 66u);
    EXPECT_EQ(pages[0].texts.back().utf8, "L66");
    EXPECT_DOUBLE_EQ(pages[0].texts.back().top, 65 * 12);
    ASSERT_EQ(pages[1].texts.size(), 1u);
    EXPECT_EQ(pages[1].texts[0].utf8, "L67");
    EXPECT_DOUBLE_EQ(pages[1].texts[0].top, 0);
}

TEST(PrinterLayout, ALineThatWouldCrossTheEndOfTheFormStartsTheNextSheet) {
    RenderStats stats;
    // Ten feeds of 237/216 inch leave the head 6/216 inch (2 pt) above the end of the form.
    std::string s = ESC + "3" + std::string(1, static_cast<char>(237)) + std::string(10, '\n') + ESC + "2";
    s += "  Xg" + CRLF + cp437("╚═") + "next" + CRLF;
    auto pages = layOutPrinterStream(s, stats);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_TRUE(pages[0].texts.empty());
    ASSERT_EQ(pages[1].texts.size(), 2u);
    EXPECT_EQ(pages[1].texts[0].utf8, "Xg");
    EXPECT_DOUBLE_EQ(pages[1].texts[0].top, 0);
    EXPECT_DOUBLE_EQ(pages[1].texts[0].x, 18 + 2 * 7.2);
    EXPECT_EQ(pages[1].texts[1].utf8, "next");
    EXPECT_DOUBLE_EQ(pages[1].texts[1].top, 12) << "the lines after it follow it";
    ASSERT_EQ(pages[1].cells.size(), 2u);
    EXPECT_DOUBLE_EQ(pages[1].cells[0].top, 12);
}

TEST(PrinterLayout, FormFeedEjectsEvenAnEmptySheetButATrailingOneAddsNoPage) {
    RenderStats stats;
    EXPECT_EQ(layOutPrinterStream("\f\fX\f", stats).size(), 3u);
    EXPECT_EQ(layOutPrinterStream("", stats).size(), 1u);
}

TEST(PrinterLayout, BitImageTopBitIsTopDotAndTheHeadMovesOn) {
    RenderStats stats;
    // Columns: top dot only, bottom dot only, two full columns.
    std::string s = "AB" + bitImage(std::string("\x80\x01\xFF\xFF", 4)) + "C";
    auto pages = layOutPrinterStream(s, stats);
    ASSERT_EQ(pages.size(), 1u);
    const auto& dots = pages[0].dots;
    const double x0 = 18 + 2 * 7.2, col = 1.2;
    auto has = [&](double x, double top, double width) {
        for (const auto& d : dots)
            if (std::abs(d.x - x) < 1e-9 && std::abs(d.top - top) < 1e-9 && std::abs(d.width - width) < 1e-9 &&
                std::abs(d.height - 1) < 1e-9)
                return true;
        return false;
    };
    EXPECT_TRUE(has(x0, 0, col)) << "top pin: column 0";
    EXPECT_TRUE(has(x0 + 2 * col, 0, 2 * col)) << "top pin: the two full columns";
    EXPECT_TRUE(has(x0 + col, 7, 3 * col)) << "bottom pin: column 1 and the full ones";
    for (int pin = 1; pin < 7; ++pin) EXPECT_TRUE(has(x0 + 2 * col, pin, 2 * col)) << pin;
    EXPECT_EQ(dots.size(), 9u);
    EXPECT_EQ(stats.graphicsColumns, 4);
    ASSERT_EQ(pages[0].texts.size(), 2u);
    EXPECT_DOUBLE_EQ(pages[0].texts[1].x, x0 + 4 * col);
}

TEST(PrinterLayout, BoxDrawingBecomesCellsAndOtherBytesTheirGlyphs) {
    RenderStats stats;
    auto pages = layOutPrinterStream(cp437("╔═╗ é½ ░█"), stats);
    const auto& p = pages[0];
    ASSERT_EQ(p.cells.size(), 5u);
    EXPECT_EQ(p.cells[0].ch, 0xC9);
    EXPECT_DOUBLE_EQ(p.cells[2].x, 18 + 2 * 7.2);
    ASSERT_EQ(p.texts.size(), 1u);
    EXPECT_EQ(p.texts[0].utf8, "é½");
    EXPECT_DOUBLE_EQ(p.texts[0].x, 18 + 4 * 7.2);
}

TEST(PrinterLayout, DamagedStreamsAreSkippedAndCounted) {
    struct Case {
        const char* name;
        std::string stream;
        long unknown;
        bool truncated;
        long graphicsColumns;
    };
    std::string high;
    for (int b = 128; b < 256; ++b) high += static_cast<char>(b);
    const Case cases[] = {
        {"ESC K without its count", "A" + ESC + "K\x05", 1, true, 0},
        {"ESC K with fewer columns than announced", ESC + "K" + std::string("\x0A\x00", 2) + "\xFF\xFF", 0, true, 2},
        {"ESC K announcing 65535 columns", ESC + "K\xFF\xFF" + std::string(10, '\x0F'), 0, true, 10},
        {"ESC at the very end", "AB" + ESC, 1, true, 0},
        {"ESC 3 without its spacing", ESC + "3", 1, true, 0},
        {"unknown escapes", ESC + "x" + "A" + ESC + "\x7F" + "B", 2, false, 0},
        {"unknown control codes and DEL", std::string("\x01\x0E\x0F\x12\x14\x7F", 6) + "A", 6, false, 0},
        {"NUL bytes", std::string("A\0B\0", 4), 2, false, 0},
        {"bytes 128 to 255", high, 0, false, 0},
    };
    for (const Case& c : cases) {
        RenderStats stats;
        auto pages = layOutPrinterStream(c.stream, stats);
        EXPECT_GE(pages.size(), 1u) << c.name;
        EXPECT_EQ(stats.unknownCommands, c.unknown) << c.name;
        EXPECT_EQ(stats.truncated, c.truncated) << c.name;
        EXPECT_EQ(stats.graphicsColumns, c.graphicsColumns) << c.name;
    }
    RenderStats stats;
    layOutPrinterStream(high, stats);
    EXPECT_EQ(stats.characters, 128);  // every one of them printed, none dropped
}

TEST(PrinterLayout, ClipsGraphicsAndWrapsTextAtTheEndOfTheLine) {
    RenderStats stats;
    // 480 columns at 60 dpi fill the 8-inch line; 20 more fall off it.
    auto pages = layOutPrinterStream(bitImage(std::string(500, '\x80')), stats);
    ASSERT_EQ(pages[0].dots.size(), 1u);
    EXPECT_DOUBLE_EQ(pages[0].dots[0].width, 480 * 1.2);
    EXPECT_EQ(stats.clippedDots, 20);

    pages = layOutPrinterStream(std::string(81, 'x'), stats);
    ASSERT_EQ(pages[0].texts.size(), 2u);
    EXPECT_EQ(pages[0].texts[0].utf8.size(), 80u);
    EXPECT_DOUBLE_EQ(pages[0].texts[1].top, 12);
}

TEST(PrinterLayout, OverprintingTheSamePlaceAddsNothing) {
    // The same line struck again and again, ended by CR only: one line on the page.
    std::string blocks, text, dots;
    for (int k = 0; k < 5000; ++k) {
        blocks += std::string(80, '\xdb') + "\r";
        text += "Answer ->> [ A ]\r";
        dots += bitImage(std::string(40, '\x81')) + "\r";
    }
    RenderStats stats;
    std::vector<PrintedPage> pages = layOutPrinterStream(blocks, stats);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].cells.size(), 80u);
    EXPECT_EQ(stats.characters, 5000 * 80) << "every strike is still counted";
    pages = layOutPrinterStream(text, stats);
    ASSERT_EQ(pages[0].texts.size(), 1u);
    EXPECT_EQ(pages[0].texts[0].utf8, "Answer ->> [ A ]");
    pages = layOutPrinterStream(dots, stats);
    EXPECT_EQ(pages[0].dots.size(), 2u);  // the top and the bottom pin's row
    // Struck over with something else, a place shows both, as on paper.
    pages = layOutPrinterStream("AB\rA_\r", stats);
    ASSERT_EQ(pages[0].texts.size(), 2u);
    EXPECT_EQ(pages[0].texts[0].utf8, "AB");
    EXPECT_EQ(pages[0].texts[1].utf8, "_");
}

TEST(PrinterLayout, RandomBytesNeverBreakTheLayout) {
    std::mt19937 gen(1234);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int round = 0; round < 200; ++round) {
        std::string s(2000, '\0');
        for (char& c : s) c = static_cast<char>(byte(gen));
        RenderStats stats;
        auto pages = layOutPrinterStream(s, stats);
        ASSERT_EQ(static_cast<int>(pages.size()), stats.pages);
        for (const auto& p : pages)
            for (const auto& d : p.dots) {
                ASSERT_GE(d.top, 0);
                ASSERT_LT(d.top, PRINT_PAGE_HEIGHT);
                ASSERT_LE(d.x + d.width, PRINT_LEFT_MARGIN + 8 * 72 + 1e-9);
            }
    }
}

TEST(PrinterPdf, WrittenTestRendersItsPagesTextAndFigure) {
    TempDir dir;
    auto pdf = dir.path() / "LPT1.PDF";
    RenderStats stats;
    std::string error;
    ASSERT_TRUE(renderPrinterStreamToPdf(writtenTestStream(), pdf, stats, &error)) << error;
    EXPECT_EQ(stats.pages, 2);
    EXPECT_EQ(pdfPages(pdf), 2);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "LPT1.PDF.part"));

    auto [status, text] = run("pdftotext -layout " + quoted(pdf) + " -");
    ASSERT_EQ(status, 0) << text;
    auto formFeed = text.find('\f');
    ASSERT_NE(formFeed, std::string::npos);
    std::string page1 = squeezed(text.substr(0, formFeed)), page2 = squeezed(text.substr(formFeed));
    for (const char* want :
         {"*******************************************************************",
          "   FCC / VEC Written Test for Sample Class License", "<<<<<  Rules and Regulations  >>>>>",
          "    1 . ------------------------                 Answer ->> [    ]", "What is the unit of resistance?",
          "A- The ohm", "FIG1"})
        EXPECT_NE(page1.find(squeezed(want)), std::string::npos) << want << "\n" << page1;
    for (const char* want :
         {"Answer Sheet", "Question      Correct", " Number       Answer", "    1 ---------- A", "Résumé"})
        EXPECT_NE(page2.find(squeezed(want)), std::string::npos) << want << "\n" << page2;
    EXPECT_EQ(page1.find("Answer Sheet"), std::string::npos);
}

// The PDF names only the standard Courier and Symbol fonts, embeds no font file, and every
// character code page 437 prints as text reads back as itself.
TEST(PrinterPdf, EveryPrintedCharacterReadsBackFromTheStandardFonts) {
    TempDir dir;
    auto pdf = dir.path() / "chars.pdf";
    // Drawn, not set as glyphs: ₧ (as "Pt"), ⌐, ⁿ (a small n), ■; the non-breaking blank.
    const std::string drawn = "\x9E\xA9\xFC\xFE\xFF";
    std::string s = cp437("Resistance 10 kΩ, 5 µF, 3², ± 5 %, 20 °C, 2πr, √2") + CRLF;
    std::string expected;
    int printed = 0;
    for (int b = 0x80; b <= 0xFF; ++b) {
        if ((b >= 0xB0 && b <= 0xDF) || drawn.find(static_cast<char>(b)) != std::string::npos) continue;
        s += static_cast<char>(b);
        // The bullet operator prints as the middle dot, the nearest glyph Courier has.
        appendUtf8(expected, b == 0xF9 ? U'\u00B7' : cp437ToUnicode(static_cast<std::uint8_t>(b)));
        // Blanks between them, within the 80 columns of a line.
        const bool lineEnd = ++printed % 32 == 0;
        s += lineEnd ? CRLF : " ";
        expected += lineEnd ? "\n" : " ";
    }
    s += CRLF;
    expected.pop_back();  // the blank after the last
    RenderStats stats;
    ASSERT_TRUE(renderPrinterStreamToPdf(s, pdf, stats));

    auto [status, fonts] = run("pdffonts " + quoted(pdf));
    ASSERT_EQ(status, 0) << fonts;
    std::istringstream lines(fonts);
    std::vector<std::string> names;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("name", 0) == 0 || line.rfind("---", 0) == 0) continue;
        names.push_back(line.substr(0, line.find(' ')));
        EXPECT_NE(line.find(" no  no "), std::string::npos) << "embedded: " << line;
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Courier", "Symbol"})) << fonts;

    auto [textStatus, text] = run("pdftotext -layout " + quoted(pdf) + " -");
    ASSERT_EQ(textStatus, 0) << text;
    EXPECT_NE(text.find("Resistance 10 kΩ, 5 µF, 3², ± 5 %, 20 °C, 2πr, √2"), std::string::npos) << text;
    EXPECT_NE(squeezed(text).find(squeezed(expected)), std::string::npos) << expected << "\n" << text;
}

TEST(PrinterPdf, PageImageShowsTheFigureWhereItWasPrintedAndTheBoxJoined) {
    TempDir dir;
    auto pdf = dir.path() / "t.pdf";
    // Line 3 holds a bit image at column 10: four bands of 60 columns (1 inch wide, 32 pt
    // high at 24/216 inch spacing); its right half carries only the upper four pins.
    std::string s = "line 1" + CRLF + "line 2" + CRLF + ESC + "3" + std::string(1, 24);
    for (int band = 0; band < 4; ++band)
        s += "          " + bitImage(std::string(30, '\xFF') + std::string(30, '\xF0')) + CRLF;
    s += ESC + "2" + cp437("╔════╗") + CRLF + cp437("╚════╝") + CRLF;
    RenderStats stats;
    ASSERT_TRUE(renderPrinterStreamToPdf(s, pdf, stats));
    const int dpi = 144;
    Gray g = renderPage(pdf, 1, dpi, dir);
    ASSERT_EQ(g.width, 612 * 2);
    ASSERT_EQ(g.height, 792 * 2);

    const double left = 18 + 10 * 7.2, top = 24;
    EXPECT_LT(g.mean(left + 1, top + 1, left + 35, top + 31, dpi), 40) << "full columns are black";
    for (int band = 0; band < 4; ++band) {
        double y = top + band * 8;
        EXPECT_LT(g.mean(left + 37, y + 0.5, left + 71, y + 3.5, dpi), 40) << "upper pins of band " << band;
        EXPECT_GT(g.mean(left + 37, y + 4.5, left + 71, y + 7.5, dpi), 215) << "lower pins of band " << band;
    }
    EXPECT_GT(g.mean(18, top + 1, left - 2, top + 31, dpi), 250) << "nothing left of the figure";
    EXPECT_GT(g.mean(left + 74, top, 600, top + 32, dpi), 250) << "nothing right of the figure";

    // The double line of the box runs unbroken along its top: both strokes stay dark
    // across every cell boundary.
    const double boxTop = top + 32, boxLeft = 18;
    for (double x = boxLeft + 7.2 * 1.5; x < boxLeft + 7.2 * 4.5; x += 0.5) {
        int px = Gray::px(x, dpi);
        int darkest = 255;
        for (int y = Gray::py(boxTop + 3, dpi); y < Gray::py(boxTop + 6, dpi); ++y)
            darkest = std::min(darkest, g.at(px, y));
        EXPECT_LT(darkest, 128) << "upper stroke at x " << x;
        darkest = 255;
        for (int y = Gray::py(boxTop + 6, dpi); y < Gray::py(boxTop + 9, dpi); ++y)
            darkest = std::min(darkest, g.at(px, y));
        EXPECT_LT(darkest, 128) << "lower stroke at x " << x;
    }
}

TEST(PrinterPdf, InkStaysAQuarterInchFromEveryEdge) {
    // Line 1 and line 66 of a page, each as wide as the print line (80 columns) in full
    // blocks, with accents over capitals and descenders on the lines next to them; then a
    // line that starts 2 pt above the end of the form, after spacings that do not add up.
    const std::string full(80, '\xDB');  // a full block: ink over the whole cell
    const std::string glyphs = cp437("ÉÅ|gjpqy_ ÉÅ|gjpqy_");
    std::string s = glyphs + "\r" + full + CRLF + glyphs + CRLF;
    for (int line = 3; line < 66; ++line) s += CRLF;
    s += glyphs + "\r" + full + CRLF;
    s += ESC + "3" + std::string(1, static_cast<char>(237)) + std::string(10, '\n') + ESC + "2" + glyphs + CRLF;
    TempDir dir;
    auto pdf = dir.path() / "margins.pdf";
    RenderStats stats;
    ASSERT_TRUE(renderPrinterStreamToPdf(s, pdf, stats));
    ASSERT_EQ(stats.pages, 3) << "66 lines are one page, the second ends too early for the late line";
    const int dpi = 144;
    const int margin = static_cast<int>(PRINT_SHEET_MARGIN) * dpi / 72;  // 0.25 inch
    for (int page : {1, 3}) {
        Gray g = renderPage(pdf, page, dpi, dir);
        int top = g.height, bottom = -1, left = g.width, right = -1;
        for (int y = 0; y < g.height; ++y)
            for (int x = 0; x < g.width; ++x)
                if (g.at(x, y) < 250) {
                    top = std::min(top, y), bottom = std::max(bottom, y);
                    left = std::min(left, x), right = std::max(right, x);
                }
        ASSERT_GE(bottom, 0) << "nothing printed on page " << page;
        EXPECT_GE(top, margin) << "page " << page;
        EXPECT_GE(left, margin) << "page " << page;
        EXPECT_LT(bottom, g.height - margin) << "page " << page;
        EXPECT_LT(right, g.width - margin) << "page " << page;
        if (page == 1) {
            EXPECT_GT(bottom - top, 1400) << "lines 1 and 66 both printed, the page between them";
        }
    }
}

// A figure of the sample pool, printed by the figure viewer as during a written test:
// every dot of the page image matches the picture's point at that place.
TEST(PrinterPdf, PrintedSampleFigureMatchesThePictureDotForDot) {
    testing::FakeProgram fp;
    Program& p = fp.program;
    p.platform.currentDirectory = PRAXO_DATA_DIR;  // the figure as the pool ships it
    p.writtenTestActive = true;
    std::ostringstream printer;
    p.written.printer = &printer;
    p.pool.presented.figureRef = "S-1";
    printer << "Question with a figure" << CRLF;
    showFigure(p, "S-1", p.written.printer);

    std::ifstream in(std::filesystem::path(PRAXO_DATA_DIR) / "S-1.pic", std::ios::binary);
    std::string pic((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GE(pic.size(), 7u + 8192 + 8000);
    auto pixel = [&](int x, int y) {
        auto byte = static_cast<unsigned char>(pic[7 + 80 * (y / 2) + 8192 * (y % 2) + x / 4]);
        return (byte >> (6 - 2 * (x % 4))) & 3;
    };

    TempDir dir;
    auto pdf = dir.path() / "fig.pdf";
    RenderStats stats;
    ASSERT_TRUE(renderPrinterStreamToPdf(printer.str(), pdf, stats));
    EXPECT_EQ(stats.graphicsColumns, 22 * 283);
    EXPECT_EQ(stats.unknownCommands, 0);

    const int dpi = 360;  // 6 x 5 pixels a dot
    Gray g = renderPage(pdf, 1, dpi, dir);
    int mismatches = 0, inked = 0;
    for (int y = 15; y < 15 + 22 * 8; ++y) {
        // The question's line ends at 12 pt; each band starts a 24/216-inch (8 pt) line lower.
        int band = (y - 15) / 8, pin = (y - 15) % 8;
        double top = 12 + 8.0 * (band + 1) + pin;
        for (int x = 18; x <= 300; ++x) {
            double left = PRINT_LEFT_MARGIN + (x - 18) * 1.2;
            int px = Gray::px(left + 0.6, dpi), py = Gray::py(top + 0.5, dpi);
            bool dark = g.at(px, py) < 128;
            bool set = pixel(x, y) > 0;
            inked += set;
            if (dark != set) ++mismatches;
        }
    }
    EXPECT_GT(inked, 100) << "the sample figure has lines to print";
    EXPECT_EQ(mismatches, 0);
}

TEST(PrinterPdf, DamagedStreamStillMakesAPdf) {
    TempDir dir;
    auto pdf = dir.path() / "d.pdf";
    std::string s = "text" + ESC + "Q\x01" + std::string("\x80\x9F\xFE\xFF", 4) + "\f" + ESC + "K\x40\x01\xAA";
    RenderStats stats;
    std::string error;
    ASSERT_TRUE(renderPrinterStreamToPdf(s, pdf, stats, &error)) << error;
    EXPECT_TRUE(stats.truncated);
    EXPECT_EQ(pdfPages(pdf), 2);
}

TEST(PrinterPdf, UnwritableTargetIsReportedNotClaimed) {
    TempDir dir;
    RenderStats stats;
    std::string error;
    EXPECT_FALSE(renderPrinterStreamToPdf("x", dir.path() / "missing" / "out.pdf", stats, &error));
    EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
}

TEST(PraxoPrintCommand, UsageErrorsAndSuccess) {
    TempDir dir;
    const std::string exe = quoted(PRAXO_PRINT_EXE);

    auto [status, out] = run(exe);
    EXPECT_EQ(status, 2);
    EXPECT_NE(out.find("Usage: praxo-print PRINTER-FILE OUTPUT.pdf"), std::string::npos) << out;

    std::tie(status, out) = run(exe + " " + quoted(dir.path() / "LPT1.PRN") + " " + quoted(dir.path() / "o.pdf"));
    EXPECT_EQ(status, 1);
    EXPECT_NE(out.find("cannot read " + (dir.path() / "LPT1.PRN").string() + ": No such file or directory"),
              std::string::npos)
        << out;
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "o.pdf"));

    std::tie(status, out) = run(exe + " " + quoted(dir.path()) + " " + quoted(dir.path() / "o.pdf"));
    EXPECT_EQ(status, 1);
    EXPECT_NE(out.find("is a directory"), std::string::npos) << out;

    auto prn = dir.write("LPT1.PRN", writtenTestStream() + ESC + "~");
    std::tie(status, out) = run(exe + " " + quoted(prn) + " " + quoted(dir.path() / "o.pdf"));
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("2 pages"), std::string::npos) << out;
    EXPECT_NE(out.find("skipped 1 unknown printer command"), std::string::npos) << out;
    EXPECT_EQ(pdfPages(dir.path() / "o.pdf"), 2);

    std::tie(status, out) = run(exe + " " + quoted(prn) + " " + quoted(dir.path() / "no" / "o.pdf"));
    EXPECT_EQ(status, 1);
    EXPECT_NE(out.find("cannot write"), std::string::npos) << out;

    std::tie(status, out) = run("{ " + exe + " " + quoted(prn) + " " + quoted(dir.path() / "o.pdf") + " >/dev/full; }");
    EXPECT_EQ(status, 1);
    EXPECT_NE(out.find("praxo-print: the PDF is written, but not the page count: cannot write the standard output"),
              std::string::npos)
        << out;
}

}  // namespace
}  // namespace praxo
