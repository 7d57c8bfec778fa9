#include "ui/menu.h"

#include "core/cp437.h"
#include "ui/draw.h"

namespace praxo {

namespace {

struct MenuGeometry {
    std::string_view title;
    int shadowColour;
    int R, C, W, n;
};

void drawBoxAndShadow(UiLayer& p, const MenuGeometry& g) {
    setColor(p, p.colors.window);
    printAt(p, g.R - 1, g.C, boxLine("╒", "═", "╕", g.W));
    const std::string side = boxLine("│", " ", "│", g.W);
    for (int i = 1; i <= MENU_ROWS; ++i)
        if (!p.menu.table[i].key.empty()) printAt(p, g.R + i - 1, g.C, side);
    for (int r = g.R + g.n; r <= g.R + g.n + 2; ++r) printAt(p, r, g.C, side);
    printAt(p, g.R + g.n + 3, g.C, boxLine("╘", "═", "╛", g.W));

    drawBoxShadow(p, g.R - 2, g.C - 2, g.W + 1, g.R + g.n + 2, g.shadowColour);
}

void drawContents(UiLayer& p, const MenuGeometry& g, int highlighted) {
    setColor(p, p.colors.window);
    printAt(p, g.R, g.C + 1, g.title);
    for (int i = 1; i <= g.n; ++i) {
        const MenuRow& row = p.menu.table[i];
        if (i == highlighted)
            setReversed(p, p.colors.window);
        else
            setColor(p, p.colors.window);
        printAt(p, g.R + i, g.C + 1, " " + row.key + " - " + row.label);
    }
    setColor(p, p.colors.highlite);
    printAt(p, g.R + g.n + 1, g.C + 1, p.menu.menuMessage);
    setColor(p, p.colors.window);
    printAt(p, g.R + g.n + 2, g.C + 1, "   ENTER SELECTION -> " + p.menu.table[highlighted].key);
}

}  // namespace

void resetMenuTable(UiLayer& p) {
    p.failureSite = SITE_CHOOSERS_AND_PRINTING;
    for (int i = 1; i <= MENU_ROWS; ++i) p.menu.table[i] = MenuRow{};
}

void setMenuRow(UiLayer& p, int row, std::string_view key, std::string_view label) {
    p.menu.table[row].key = key;
    p.menu.table[row].label = label;
}

int menuRowCount(const UiLayer& p) {
    for (int i = MENU_ROWS; i >= 1; --i)
        if (!p.menu.table[i].key.empty()) return i;
    return 0;
}

std::string selectFromMenu(UiLayer& p, std::string_view title, int shadowColour, int R, int C, int W,
                           std::string_view startKey) {
    const int n = menuRowCount(p);
    if (n == 0) throw Failure{FAIL_ILLEGAL_FUNCTION_CALL};
    const MenuGeometry g{title, shadowColour, R, C, W, n};
    int highlighted = 1;
    for (int i = 1; i <= n && !startKey.empty(); ++i)
        if (p.menu.table[i].key == startKey) {
            highlighted = i;
            break;
        }

    drawBoxAndShadow(p, g);
    drawContents(p, g, highlighted);
    for (;;) {
        std::string key = p.platform.waitKey();
        const bool down = key == keys::DOWN || key == " ";
        const bool up = key == keys::UP;
        if (down) highlighted = highlighted == n ? 1 : highlighted + 1;
        if (up) highlighted = highlighted == 1 ? n : highlighted - 1;
        if (key == keys::ENTER) key = p.menu.table[highlighted].key;
        if (down || up) {
            drawContents(p, g, highlighted);
            continue;
        }

        bool valid = false;
        for (int i = 1; i <= n; ++i) {
            const std::string& rowKey = p.menu.table[i].key;
            if (rowKey.empty()) continue;  // a row without a key cannot be chosen
            const int lower = static_cast<unsigned char>(rowKey[0]) + 32;
            if (key == rowKey) {
                valid = true;
                highlighted = i;
            } else if (lower <= 255 && key == std::string(1, static_cast<char>(lower))) {
                valid = true;
                highlighted = i;
                key = rowKey;
            }
        }
        if (!valid) p.menu.menuMessage = "Invalid Selection";

        drawBoxAndShadow(p, g);
        drawContents(p, g, highlighted);
        if (valid) {
            p.menu.menuMessage.clear();
            p.menu.lastKey = key;
            return key;
        }
    }
}

}  // namespace praxo
