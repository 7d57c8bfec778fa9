#include "app/settings.h"

#include <cerrno>
#include <fstream>

#include "platform/files.h"
#include "text/number_form.h"
#include "text/rounding.h"

namespace praxo {

void applySwitches(Switches& switches, std::string_view tail) {
    auto has = [&](char upper) {
        return tail.find(upper) != std::string_view::npos ||
               tail.find(static_cast<char>(upper + 32)) != std::string_view::npos;
    };
    if (has('G')) switches.graphicsUnavailable = true;
    if (has('B')) switches.monochromeDisplay = true;
    if (has('H')) switches.herculesPictures = true;
    if (has('P')) switches.plottedPictures = true;
}

namespace {

constexpr std::size_t PRINT_ZONE = 14;

bool isSeparator(char c) { return c == ' ' || c == ',' || c == '\r' || c == '\n' || c == '\t'; }

// A numeric field as the classic reader took it: optional sign, digits with at most one
// decimal point; anything else ends the number, nothing numeric reads as 0. Rounded
// half to even into a 16-bit value; a value that does not fit is an overflow.
std::int16_t fieldValue(std::string_view field) {
    std::size_t i = 0;
    bool negative = false;
    if (i < field.size() && (field[i] == '-' || field[i] == '+')) negative = field[i++] == '-';
    double value = 0, scale = 0;
    for (; i < field.size(); ++i) {
        char c = field[i];
        if (c >= '0' && c <= '9') {
            if (scale == 0) {
                value = value * 10 + (c - '0');
            } else {
                value += (c - '0') * scale;
                scale /= 10;
            }
        } else if (c == '.' && scale == 0) {
            scale = 0.1;
        } else {
            break;
        }
    }
    if (negative) value = -value;
    return roundToInt16(value);
}

// Reads the next of the seven values from `text` at `pos`.
std::int16_t nextValue(std::string_view text, std::size_t& pos) {
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t' || text[pos] == '\r' || text[pos] == '\n'))
        ++pos;
    if (pos >= text.size()) throw Failure{FAIL_INPUT_PAST_END};
    std::size_t start = pos;
    while (pos < text.size() && !isSeparator(text[pos])) ++pos;
    std::int16_t v = fieldValue(text.substr(start, pos - start));
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) ++pos;
    if (pos < text.size() && text[pos] == ',') ++pos;  // a comma ends this field only
    return v;
}

}  // namespace

std::string settingsLine(const Program& p) {
    const int values[7] = {p.colors.window.foreground,   p.colors.window.background,
                           p.colors.basic.foreground,    p.colors.basic.background,
                           p.colors.question.foreground, p.colors.question.background,
                           p.shell.formFeedsOn};
    std::string line;
    for (int i = 0; i < 7; ++i) {
        if (i > 0) {
            // Blanks up to the start of the next print zone.
            std::size_t next = (line.size() / PRINT_ZONE + 1) * PRINT_ZONE;
            line.append(next - line.size(), ' ');
        }
        line += integerForm(values[i]);
    }
    return line + "\r\n";
}

void loadSettings(Program& p) {
    std::string text = readWholeFile(p.platform.currentDirectory, SETTINGS_FILE_NAME);
    p.screen.locate(23, 10);
    p.screen.color(p.colors.question.foreground, p.colors.question.background);
    p.screen.print(" Configuration data is being obtained - Stand By ");
    p.platform.refresh();

    std::size_t pos = 0;
    std::int16_t v[7];
    for (auto& value : v) value = nextValue(text, pos);
    p.colors.window = {v[0], v[1]};
    p.colors.basic = {v[2], v[3]};
    p.colors.question = {v[4], v[5]};
    p.shell.formFeedsOn = v[6];
}

void saveSettings(Program& p) {
    p.shell.failureSite = SITE_SETTINGS_WRITE_OPEN;
    fs::path path = resolveFile(p.platform.currentDirectory, SETTINGS_FILE_NAME);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) throw Failure{failureNumberFromErrno(errno)};
    p.shell.failureSite = SITE_OTHER;
    std::string line = settingsLine(p);
    out.write(line.data(), static_cast<std::streamsize>(line.size()));
    out.close();
    if (!out) throw Failure{FAIL_DISK_FULL};
}

}  // namespace praxo
