#pragma once
// The printer stream of a written test (code page 437 text with CR, LF, FF and the
// Epson ESC/P line-spacing and bit-image commands) laid out on US Letter pages, as a
// 10 cpi, 6 lpi dot-matrix printer on continuous 11-inch forms put it on paper, and
// rendered to PDF.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace praxo {

// What the renderer met in a stream.
struct RenderStats {
    int pages = 0;
    long characters = 0;        // printed characters, blanks not counted
    long graphicsColumns = 0;   // bit-image columns printed
    long unknownCommands = 0;   // control codes and escape sequences it does not know, skipped
    long skippedBytes = 0;      // bytes skipped with them
    long clippedDots = 0;       // bit-image dots past the right edge of the print line
    bool truncated = false;     // the stream ended inside a command
    bool tooManyPages = false;  // laid out no further: more pages than MAX_PRINTED_PAGES
};

// The most a written test of the largest pool prints: for each question its banner,
// heading and 20 text lines, a form feed and a figure (25 bands of at most 720 dot
// columns, its name); then the answer sheet. A longer stream is no written test.
inline constexpr std::size_t MAX_PRINTER_FILE_BYTES =
    std::size_t{999} * (3 * 82 + 20 * 63 + 3 + 25 * (5 + 720) + 260) + std::size_t{999} * 24 + 4096;
// Pages of that test: a page for each question at most, and the answer sheet's.
inline constexpr std::size_t MAX_PRINTED_PAGES = 999 + 999 / 50 + 4;

// Page geometry in points (1/72 inch).
inline constexpr double PRINT_PAGE_WIDTH = 612;   // 8.5 in
inline constexpr double PRINT_PAGE_HEIGHT = 792;  // 11 in: 66 lines at 6 lpi
inline constexpr double PRINT_LEFT_MARGIN = 18;   // an 8 in print line centred on the sheet
inline constexpr double PRINT_LINE_WIDTH = 576;   // 8 in: 80 columns
inline constexpr double PRINT_CHAR_WIDTH = 7.2;   // 10 cpi
inline constexpr double PRINT_CHAR_HEIGHT = 12;   // one line at 6 lpi

// The 11-inch form (66 lines, in the points above) is drawn shrunk into the sheet, centred,
// so that at least this margin stays blank on every side: a printer cannot reach the edge.
inline constexpr double PRINT_SHEET_MARGIN = 18;  // 0.25 in
// Glyphs reach a little beyond their line (an accent over a capital, a descender): the
// form is shrunk so that this much above its first line and below its last one keeps the
// margin too, and nothing is drawn further out.
inline constexpr double PRINT_INK_OVERHANG = 2;
inline constexpr double PRINT_FORM_SCALE =
    (PRINT_PAGE_HEIGHT - 2 * PRINT_SHEET_MARGIN) / (PRINT_PAGE_HEIGHT + 2 * PRINT_INK_OVERHANG);
// Where a point of the form lands on the sheet.
inline constexpr double sheetX(double formX) {
    return PRINT_PAGE_WIDTH / 2 + (formX - PRINT_PAGE_WIDTH / 2) * PRINT_FORM_SCALE;
}
inline constexpr double sheetY(double formY) {
    return PRINT_SHEET_MARGIN + (formY + PRINT_INK_OVERHANG) * PRINT_FORM_SCALE;
}

// A run of characters on the 10 cpi grid: `x` is its left edge, `top` the top of its line.
struct PrintedText {
    double x = 0;
    double top = 0;
    std::string utf8;
};
// A box-drawing, block or shade character (code page 437 0xB0-0xDF), drawn as lines and
// areas so that neighbouring cells join.
struct PrintedCell {
    double x = 0;
    double top = 0;
    std::uint8_t ch = 0;
};
// A filled rectangle of bit-image dots.
struct PrintedDots {
    double x = 0;
    double top = 0;
    double width = 0;
    double height = 0;
};
struct PrintedPage {
    std::vector<PrintedText> texts;
    std::vector<PrintedCell> cells;
    std::vector<PrintedDots> dots;
};

// True for the code page 437 bytes drawn as PrintedCell.
bool isDrawnCell(std::uint8_t ch);

// Lays the stream out on pages. Never fails: what it does not know is skipped and counted.
// Always at least one page.
std::vector<PrintedPage> layOutPrinterStream(std::string_view stream, RenderStats& stats);

// Lays out and writes the PDF (replacing `pdf` only once it is complete). Returns false,
// with a reason in `error` when given, if the PDF cannot be made or written.
bool renderPrinterStreamToPdf(const std::string& streamBytes, const std::filesystem::path& pdf, RenderStats& stats,
                              std::string* error = nullptr);

}  // namespace praxo
