// Interprets the printer byte stream as an Epson 8-pin dot-matrix printer does.
// Positions are kept in whole printer units so that nothing drifts over a long stream:
// vertical in 1/216 inch (the ESC "3" unit), horizontal in 1/720 inch (a multiple of
// every character and dot pitch used).
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <map>
#include <unordered_set>

#include "core/cp437.h"
#include "printer_pdf.h"

namespace praxo {
namespace {

constexpr long V_UNITS_PER_INCH = 216;
constexpr long H_UNITS_PER_INCH = 720;
constexpr long FORM_LENGTH = 11 * V_UNITS_PER_INCH;     // continuous 11-inch forms
constexpr long LINE_WIDTH = 8 * H_UNITS_PER_INCH;       // 80 columns at 10 cpi
constexpr long CHAR_PITCH = H_UNITS_PER_INCH / 10;      // 10 cpi
constexpr long DEFAULT_SPACING = V_UNITS_PER_INCH / 6;  // 6 lpi
constexpr long CHAR_HEIGHT = V_UNITS_PER_INCH / 6;      // a character cell: one line at 6 lpi
constexpr long DOT_PITCH = V_UNITS_PER_INCH / 72;       // pin spacing of an 8-pin head
constexpr long TAB_COLUMNS = 8;

constexpr char ESC = 27;

double toPointsX(long x) { return PRINT_LEFT_MARGIN + static_cast<double>(x) * 72.0 / H_UNITS_PER_INCH; }
double toPointsY(long y) { return static_cast<double>(y) * 72.0 / V_UNITS_PER_INCH; }

// Horizontal dot pitch of an 8-pin bit-image density, or 0 for one it does not know.
long dotPitchForDensity(int m) {
    switch (m) {
        case 0: return H_UNITS_PER_INCH / 60;
        case 1:
        case 2: return H_UNITS_PER_INCH / 120;
        case 3: return H_UNITS_PER_INCH / 240;
        case 4: return H_UNITS_PER_INCH / 80;
        case 5: return H_UNITS_PER_INCH / 72;
        case 6: return H_UNITS_PER_INCH / 90;
        default: return 0;
    }
}

class Printer {
public:
    explicit Printer(RenderStats& stats) : stats_(stats) {}

    void run(std::string_view s) {
        std::size_t i = 0;
        while (i < s.size()) {
            if (page_ >= MAX_PRINTED_PAGES) {  // no written test is this long: stop holding pages
                stats_.tooManyPages = true;
                break;
            }
            auto b = static_cast<std::uint8_t>(s[i]);
            if (b == static_cast<std::uint8_t>(ESC)) {
                i = escape(s, i);
                continue;
            }
            ++i;
            switch (b) {
                case '\r': x_ = 0; break;
                case '\n': lineFeed(spacing_); break;
                case '\f': formFeed(); break;
                case '\t': {
                    long stop = TAB_COLUMNS * CHAR_PITCH;
                    x_ = (x_ / stop + 1) * stop;
                    if (x_ > LINE_WIDTH) x_ = LINE_WIDTH;
                    break;
                }
                case '\b':
                    if (x_ >= CHAR_PITCH) x_ -= CHAR_PITCH;
                    break;
                default:
                    if (b < 32 || b == 127) {
                        unknown(1);
                    } else {
                        character(b);
                    }
            }
        }
        flushRun();
    }

    std::vector<PrintedPage> finish() {
        flushRun();
        if (pages_.empty()) pages_.resize(1);
        stats_.pages = static_cast<int>(pages_.size());
        return std::move(pages_);
    }

private:
    RenderStats& stats_;
    std::vector<PrintedPage> pages_;
    std::size_t page_ = 0;  // index of the sheet under the head
    long x_ = 0;
    long y_ = 0;  // from the top of the current sheet
    long spacing_ = DEFAULT_SPACING;

    // The text run being collected: characters at consecutive grid positions.
    std::string run_;
    long runX_ = 0;
    long runEnd_ = 0;
    long runY_ = 0;
    std::size_t runPage_ = 0;
    bool runOpen_ = false;

    // What is already on the sheets the head can still reach (the current one, and the
    // next for the lower pins of a bit image): a character or a row of dots printed again
    // where it already is adds nothing, so that overprinting costs no memory and the
    // work stays in proportion to the page, not to the bytes.
    std::map<std::size_t, std::unordered_set<std::uint64_t>> printed_;

    // True the first time `key` is printed on sheet `index`.
    bool firstOn(std::size_t index, std::uint64_t key) {
        while (!printed_.empty() && printed_.begin()->first < page_) printed_.erase(printed_.begin());
        return printed_[index].insert(key).second;
    }
    static std::uint64_t characterKey(long x, long y, std::uint8_t b) {
        return (std::uint64_t{1} << 62) | (static_cast<std::uint64_t>(y) << 24) | (static_cast<std::uint64_t>(x) << 8) |
               b;
    }
    static std::uint64_t dotsKey(long x, long y, long width) {
        return (std::uint64_t{2} << 62) | (static_cast<std::uint64_t>(y) << 40) |
               (static_cast<std::uint64_t>(x) << 20) | static_cast<std::uint64_t>(width);
    }

    PrintedPage& sheet(std::size_t index) {
        if (pages_.size() <= index) pages_.resize(index + 1);
        return pages_[index];
    }

    void unknown(long bytes) {
        ++stats_.unknownCommands;
        stats_.skippedBytes += bytes;
    }

    void lineFeed(long amount) {
        flushRun();
        x_ = 0;
        y_ += amount;
        // Continuous paper: past the end of the form the head is on the next sheet.
        while (y_ >= FORM_LENGTH) {
            y_ -= FORM_LENGTH;
            ++page_;
        }
    }

    void formFeed() {
        flushRun();
        sheet(page_);  // the sheet is ejected even when nothing was printed on it
        ++page_;
        x_ = 0;
        y_ = 0;
    }

    void flushRun() {
        if (!runOpen_) return;
        while (!run_.empty() && run_.back() == ' ') run_.pop_back();
        if (!run_.empty()) sheet(runPage_).texts.push_back({toPointsX(runX_), toPointsY(runY_), run_});
        run_.clear();
        runOpen_ = false;
    }

    // A line of characters that would cross the end of the form (after line spacings that
    // do not add up to the form length, as figures leave them) is printed whole at the top
    // of the next sheet, never over the edge of this one.
    void keepLineOnSheet() {
        if (y_ + CHAR_HEIGHT <= FORM_LENGTH) return;
        flushRun();
        ++page_;
        y_ = 0;
    }

    void character(std::uint8_t b) {
        if (x_ + CHAR_PITCH > LINE_WIDTH) lineFeed(spacing_);  // a full line wraps, as on paper
        if (b != ' ') keepLineOnSheet();
        if (b != ' ' && !firstOn(page_, characterKey(x_, y_, b))) {
            // Struck again where it already is: nothing new on paper.
            flushRun();
            ++stats_.characters;
            x_ += CHAR_PITCH;
            return;
        }
        if (isDrawnCell(b)) {
            flushRun();
            sheet(page_).cells.push_back({toPointsX(x_), toPointsY(y_), b});
            ++stats_.characters;
        } else if (b == ' ') {
            if (runOpen_ && runEnd_ == x_ && runY_ == y_ && runPage_ == page_) {
                run_ += ' ';
                runEnd_ += CHAR_PITCH;
            }
        } else {
            if (!(runOpen_ && runEnd_ == x_ && runY_ == y_ && runPage_ == page_)) {
                flushRun();
                runOpen_ = true;
                runX_ = x_;
                runY_ = y_;
                runPage_ = page_;
            }
            if (b < 128) {
                run_ += static_cast<char>(b);
            } else {
                appendUtf8(run_, cp437ToUnicode(b));
            }
            runEnd_ = x_ + CHAR_PITCH;
            ++stats_.characters;
        }
        x_ += CHAR_PITCH;
    }

    // The columns of an 8-dot bit image (top pin = bit 7); `data` may be shorter than
    // `columns` when the stream ends early.
    void bitImage(std::string_view data, long columns, long pitch) {
        flushRun();
        long present = std::min<long>(columns, static_cast<long>(data.size()));
        long fit = std::max<long>(0, (LINE_WIDTH - x_) / pitch);  // the rest falls off the line
        long drawn = std::min(present, fit);
        for (long c = drawn; c < present; ++c) stats_.clippedDots += std::popcount(static_cast<std::uint8_t>(data[c]));
        for (int pin = 0; pin < 8; ++pin) {
            int mask = 0x80 >> pin;
            long dotY = y_ + pin * DOT_PITCH;
            std::size_t onPage = page_ + static_cast<std::size_t>(dotY / FORM_LENGTH);
            dotY %= FORM_LENGTH;
            long c = 0;
            while (c < drawn) {
                if (!(static_cast<std::uint8_t>(data[c]) & mask)) {
                    ++c;
                    continue;
                }
                long start = c;
                while (c < drawn && (static_cast<std::uint8_t>(data[c]) & mask)) ++c;
                if (!firstOn(onPage, dotsKey(x_ + start * pitch, dotY, (c - start) * pitch))) continue;
                sheet(onPage).dots.push_back({toPointsX(x_ + start * pitch), toPointsY(dotY),
                                              static_cast<double>((c - start) * pitch) * 72.0 / H_UNITS_PER_INCH,
                                              static_cast<double>(DOT_PITCH) * 72.0 / V_UNITS_PER_INCH});
            }
        }
        stats_.graphicsColumns += present;
        x_ += drawn * pitch;
    }

    // Handles the escape sequence at s[i]; returns the index after it.
    std::size_t escape(std::string_view s, std::size_t i) {
        auto param = [&](std::size_t k) { return static_cast<std::uint8_t>(s[i + k]); };
        auto have = [&](std::size_t bytes) {
            if (i + bytes <= s.size()) return true;
            stats_.truncated = true;
            unknown(static_cast<long>(s.size() - i));
            return false;
        };
        if (!have(2)) return s.size();
        switch (s[i + 1]) {
            case '@': spacing_ = DEFAULT_SPACING; return i + 2;
            case '0': spacing_ = V_UNITS_PER_INCH / 8; return i + 2;
            case '1': spacing_ = 7 * V_UNITS_PER_INCH / 72; return i + 2;
            case '2': spacing_ = DEFAULT_SPACING; return i + 2;
            case '3':
                if (!have(3)) return s.size();
                spacing_ = param(2);
                return i + 3;
            case 'A':
                if (!have(3)) return s.size();
                spacing_ = param(2) * (V_UNITS_PER_INCH / 72);
                return i + 3;
            case 'J':
                if (!have(3)) return s.size();
                {
                    long keepX = x_;
                    lineFeed(param(2));
                    x_ = keepX;  // ESC J feeds the paper without a carriage return
                }
                return i + 3;
            case 'K':
            case 'L':
            case 'Y':
            case 'Z':
            case '*': {
                std::size_t header = s[i + 1] == '*' ? 5 : 4;
                if (!have(header)) return s.size();
                long pitch = 0;
                switch (s[i + 1]) {
                    case 'K': pitch = dotPitchForDensity(0); break;
                    case 'L': pitch = dotPitchForDensity(1); break;
                    case 'Y': pitch = dotPitchForDensity(2); break;
                    case 'Z': pitch = dotPitchForDensity(3); break;
                    default: pitch = dotPitchForDensity(param(2)); break;
                }
                if (pitch == 0) {  // a density we cannot lay out: skip the command header only
                    unknown(3);
                    return i + 3;
                }
                long columns = param(header - 2) + 256L * param(header - 1);
                std::string_view data = s.substr(i + header);
                if (static_cast<long>(data.size()) < columns) {
                    stats_.truncated = true;
                } else {
                    data = data.substr(0, static_cast<std::size_t>(columns));
                }
                bitImage(data, columns, pitch);
                return i + header + data.size();
            }
            default: unknown(2); return i + 2;
        }
    }
};

}  // namespace

bool isDrawnCell(std::uint8_t ch) { return ch >= 0xB0 && ch <= 0xDF; }

std::vector<PrintedPage> layOutPrinterStream(std::string_view stream, RenderStats& stats) {
    stats = RenderStats{};
    Printer printer(stats);
    printer.run(stream);
    return printer.finish();
}

}  // namespace praxo
