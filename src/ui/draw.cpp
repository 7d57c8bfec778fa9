#include "ui/draw.h"

namespace praxo {

void setColor(Program& p, const ColorPair& pair) { p.screen.color(pair.foreground, pair.background); }

void setReversed(Program& p, const ColorPair& pair) { p.screen.color(pair.background, pair.foreground); }

void printAt(Program& p, int row, int column, std::string_view cp437Text) {
    p.screen.locate(row, column);
    p.screen.print(cp437Text);
}

void printAtUtf8(Program& p, int row, int column, std::string_view utf8Text) {
    p.screen.locate(row, column);
    p.screen.printUtf8(utf8Text);
}

}  // namespace praxo
