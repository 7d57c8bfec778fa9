#include "ui/draw.h"

namespace praxo {

void setColor(Program& p, const ColorPair& pair) { p.screen.color(pair.foreground, pair.background); }

// A bright foreground (8-15) cannot be a text-mode background: it shows as its normal
// form, so a learner's bright Window colour never ends the program with a failure.
void setReversed(Program& p, const ColorPair& pair) {
    const int background = pair.foreground >= 8 && pair.foreground <= 15 ? pair.foreground - 8 : pair.foreground;
    p.screen.color(pair.background, background);
}

void printAt(Program& p, int row, int column, std::string_view cp437Text) {
    p.screen.locate(row, column);
    p.screen.print(cp437Text);
}

void printAtUtf8(Program& p, int row, int column, std::string_view utf8Text) {
    p.screen.locate(row, column);
    p.screen.printUtf8(utf8Text);
}

}  // namespace praxo
