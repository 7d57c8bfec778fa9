#include "app/settings.h"

#include <sys/stat.h>

#include "platform/files.h"
#include "text/number_reading.h"
#include "text/print_zones.h"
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

bool isSeparator(char c) { return c == ' ' || c == ',' || c == '\r' || c == '\n' || c == '\t'; }

// A numeric field read the way the program writes numbers (sign, digits, point), rounded
// half to even into 16 bits; a value that does not fit is an overflow.
std::int16_t fieldValue(std::string_view field) { return roundToInt16(readSignedNumber(field)); }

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
    return integersInPrintZones({p.colors.window.foreground, p.colors.window.background, p.colors.basic.foreground,
                                 p.colors.basic.background, p.colors.question.foreground, p.colors.question.background,
                                 p.written.formFeedsOn}) +
           "\r\n";
}

void loadSettings(Program& p) {
    // Something else at the name (a FIFO, a device) is said as such: taken for a missing
    // file, the defaults written over it would fail in turn without naming it.
    struct stat st {};
    const fs::path at = p.platform.currentDirectory / SETTINGS_FILE_NAME;
    if (::stat(at.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        throw Failure{FAIL_BAD_FILE_NAME, std::string(SETTINGS_FILE_NAME) + " is not a regular file"};
    // Seven numbers in print zones: a file of a megabyte is no settings file.
    std::string text = readWholeFile(p.platform.currentDirectory, SETTINGS_FILE_NAME, 1 << 20);
    p.screen.locate(23, 10);
    p.screen.color(p.colors.question.foreground, p.colors.question.background);
    p.screen.print(" Configuration data is being obtained - Stand By ");
    p.platform.refresh();

    std::size_t pos = 0;
    std::int16_t v[7];
    for (auto& value : v) value = nextValue(text, pos);
    // A colour the display refuses would fail every screen, the error screen too, at
    // every start: refuse the file instead, with the colours still at their defaults.
    for (int k = 0; k < 6; k += 2)
        if (v[k] < 0 || v[k] > 31 || v[k + 1] < 0 || v[k + 1] > 7)
            throw Failure{FAIL_ILLEGAL_FUNCTION_CALL, "Bad colour in config.dat - delete the file"};
    p.colors.window = {v[0], v[1]};
    p.colors.basic = {v[2], v[3]};
    p.colors.question = {v[4], v[5]};
    p.written.formFeedsOn = v[6];
}

void saveSettings(Program& p) {
    SiteScope site(p, SITE_SETTINGS_WRITE_OPEN);
    // Written like the session file: a temporary renamed over the old file, so that a
    // failed save keeps the settings there were.
    try {
        writeFileAtomically(p.platform.currentDirectory, SETTINGS_FILE_NAME, settingsLine(p));
    } catch (const Failure& f) {
        // A full disk is said as such, not as a file that cannot be opened.
        if (f.number == FAIL_DISK_FULL) p.failureSite = SITE_OTHER;
        throw;
    }
}

}  // namespace praxo
