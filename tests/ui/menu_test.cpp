// The menu selector: the entry-screen menu cell by cell, then key handling by a table of cases.
#include <gtest/gtest.h>

#include "core/failure.h"
#include "support/fake_platform.h"
#include "ui/draw.h"
#include "ui/menu.h"
#include "ui/screen_frame.h"
#include "ui_support.h"

using namespace praxo;
using namespace praxo::testing;

namespace {

const char* const ENTRY_KEYS[] = {"R", "N", "A", "T", "S", "W", "U", "Q"};
const char* const ENTRY_LABELS[] = {"      Resume an Earlier Session",
                                    "      Start a New Session",
                                    "      Auto Weighted Study",
                                    "      Try a Sample Test",
                                    "      Study a Specific Area",
                                    "      Prepare a Written Test",
                                    "      Utilities",
                                    "      Quit Program"};
const std::string ENTRY_TITLE = " Entry Screen for The Praxo";

void fillEntryMenu(Program& p) {
    resetMenuTable(p);
    for (int i = 1; i <= 8; ++i) {
        p.menu.table[i].key = ENTRY_KEYS[i - 1];
        p.menu.table[i].label = ENTRY_LABELS[i - 1];
    }
}

// The entry screen as the program shows it: Basic pair, cleared, framed, menu at 10, 15, 53.
std::string showEntryMenu(FakeProgram& f, const std::string& startKey = {}) {
    Program& p = f.program;
    fillEntryMenu(p);
    setColor(p, p.colors.basic);
    f.screen().cls();
    drawScreenFrame(p, 0, {});
    return selectFromMenu(p, ENTRY_TITLE, 0, 10, 15, 53, startKey);
}

// The highlighted row: the one whose " K - label" is written reversed.
int highlightedRow(const TextScreen& s, int R, int C, int n) {
    int found = 0;
    for (int i = 1; i <= n; ++i)
        if (s.attributeAt(R + i, C + 1) == Attr{4, 3}) found = found ? -1 : i;
    return found;
}

std::string times(const std::string& s, int n) {
    std::string out;
    for (int k = 0; k < n; ++k) out += s;
    return out;
}

}  // namespace

TEST(Menu, ResetEmptiesEveryRowAndSetsTheChooserSite) {
    FakeProgram f;
    Program& p = f.program;
    for (int i = 1; i <= MENU_ROWS; ++i) p.menu.table[i] = MenuRow{"K", "label", "entry", 3.5f, "text"};
    p.failureSite = SITE_OTHER;
    resetMenuTable(p);
    for (int i = 1; i <= MENU_ROWS; ++i) {
        const MenuRow& r = p.menu.table[i];
        EXPECT_TRUE(r.key.empty() && r.label.empty() && r.entryLabel.empty() && r.entryText.empty()) << i;
        EXPECT_EQ(r.entryValue, 0.0f);
    }
    EXPECT_EQ(p.failureSite, SITE_CHOOSERS_AND_PRINTING);
    EXPECT_EQ(menuRowCount(p), 0);
}

TEST(Menu, EntryScreenMenuEveryCell) {
    FakeProgram f;
    f.keys().add("r");
    ASSERT_EQ(showEntryMenu(f), "R");
    const TextScreen& s = f.screen();

    // Characters of rows 8 to 21, columns 13 to 67.
    std::vector<std::string> rows;
    rows.push_back(blanks(55));                             // 8: shadow, 13-66
    rows.push_back("  ╒" + times("═", 51) + "╕");           // 9: top border
    rows.push_back("  │" + padded(ENTRY_TITLE, 51) + "│");  // 10: title
    for (int i = 0; i < 8; ++i)                             // 11-18: rows
        rows.push_back("  │" + padded(std::string(" ") + ENTRY_KEYS[i] + " - " + ENTRY_LABELS[i], 51) + "│");
    rows.push_back("  │" + blanks(51) + "│");                             // 19: empty message
    rows.push_back("  │" + padded("   ENTER SELECTION -> R", 51) + "│");  // 20: prompt echoes R
    rows.push_back("  ╘" + times("═", 51) + "╛");                         // 21: bottom border
    for (int r = 8; r <= 21; ++r) EXPECT_EQ(s.text(r, 13, 55), rows[static_cast<std::size_t>(r - 8)]) << r;

    // Colours of every cell of that region.
    const Attr basic{2, 1}, window{3, 4}, reversed{4, 3}, shadow{0, 0};
    for (int r = 8; r <= 21; ++r) {
        for (int c = 13; c <= 67; ++c) {
            Attr want = window;
            if (r == 8)
                want = c <= 66 ? shadow : basic;
            else if (c <= 14)
                want = r <= 20 ? shadow : basic;
            else if (r == 11 && c >= 16 && c < 16 + 5 + 31)
                want = reversed;  // " R - " + label
            EXPECT_EQ(s.attributeAt(r, c), want) << r << "," << c;
        }
    }
    // Nothing outside the box and shadow changed: the frame and the Basic background stay.
    EXPECT_EQ(s.text(7, 13, 55), blanks(55));
    EXPECT_EQ(s.attributeAt(7, 40), basic);
    EXPECT_EQ(s.text(22, 12, 57), blanks(57));
    EXPECT_EQ(s.text(10, 12, 1), " ");
    EXPECT_EQ(s.text(10, 68, 1), " ");
    EXPECT_EQ(s.text(1, 6, 11), "╛THE PRAXO╘");
    EXPECT_TRUE(f.keys().keys.empty());
}

TEST(Menu, KeyHandling) {
    const std::string& U = keys::UP;
    const std::string& D = keys::DOWN;
    const std::string& E = keys::ENTER;
    struct Case {
        const char* what;
        std::vector<std::string> keys;
        std::string chosen;
        int highlighted;
        std::string message;     // on screen after the choice
        std::string start = {};  // the key the highlight starts on
    } cases[] = {
        {"upper-case key", {"N"}, "N", 2, ""},
        {"lower-case key returns the stored key", {"r"}, "R", 1, ""},
        {"Enter takes the highlighted row", {D, D, E}, "A", 3, ""},
        {"Space moves down like Down", {" ", " ", E}, "A", 3, ""},
        {"Up on row 1 wraps to the last row", {U, E}, "Q", 8, ""},
        {"Down on the last row wraps to row 1", {U, D, E}, "R", 1, ""},
        {"eight Downs come round to row 1", {D, D, D, D, D, D, D, D, E}, "R", 1, ""},
        {"a key beside a moved highlight", {D, D, "w"}, "W", 6, ""},
        {"Left is invalid and does not move", {keys::LEFT, E}, "R", 1, "Invalid Selection"},
        {"Right, F1, a digit, an unused letter",
         {keys::RIGHT, keys::function(1), "5", "x", "U"},
         "U",
         7,
         "Invalid Selection"},
        {"the message stays through arrows", {D, "?", D, E}, "A", 3, "Invalid Selection"},
        {"Escape is no choice", {keys::ESCAPE, "q"}, "Q", 8, "Invalid Selection"},
        {"the highlight starts on the row of its key", {E}, "N", 2, "", "N"},
        {"from a start row the arrows go on from there", {U, U, E}, "Q", 8, "", "N"},
        {"a start key on the last row wraps down to row 1", {D, E}, "R", 1, "", "Q"},
        {"a start key no row has: row 1", {E}, "R", 1, "", "Z"},
    };
    for (const Case& c : cases) {
        FakeProgram f;
        for (const auto& k : c.keys) f.keys().add(k);
        EXPECT_EQ(showEntryMenu(f, c.start), c.chosen) << c.what;
        EXPECT_EQ(f.program.menu.lastKey, c.chosen) << c.what;
        EXPECT_EQ(f.program.menu.menuMessage, "") << c.what;
        EXPECT_EQ(highlightedRow(f.screen(), 10, 15, 8), c.highlighted) << c.what;
        EXPECT_EQ(f.screen().text(20, 16, 23), "   ENTER SELECTION -> " + c.chosen) << c.what;
        EXPECT_EQ(f.screen().text(19, 16, 51), padded(c.message, 51)) << c.what;
        EXPECT_TRUE(f.keys().keys.empty()) << c.what;
    }
}

TEST(Menu, PendingMessageShowsBeforeTheFirstKeyAndIsClearedAfterTheChoice) {
    SnapshotProgram sp;
    Program& p = sp.program;
    fillEntryMenu(p);
    p.menu.menuMessage = "No files available";
    sp.keyboard.type("N");
    EXPECT_EQ(selectFromMenu(p, ENTRY_TITLE, 0, 10, 15, 53), "N");
    ASSERT_EQ(sp.keyboard.seen.size(), 1u);
    const TextScreen& before = sp.keyboard.seen[0].screen;
    EXPECT_EQ(before.text(19, 16, 18), "No files available");
    EXPECT_EQ(before.attributeAt(19, 16), (Attr{14, 4}));
    EXPECT_EQ(highlightedRow(before, 10, 15, 8), 1);
    // The final redraw still shows the old text; only the variable is cleared.
    EXPECT_EQ(sp.screen().text(19, 16, 18), "No files available");
    EXPECT_EQ(p.menu.menuMessage, "");
}

TEST(Menu, InvalidKeyShowsTheMessageAtOnce) {
    SnapshotProgram sp;
    Program& p = sp.program;
    fillEntryMenu(p);
    sp.keyboard.add(keys::DOWN);
    sp.keyboard.add(keys::LEFT);
    sp.keyboard.add(keys::ENTER);
    EXPECT_EQ(selectFromMenu(p, ENTRY_TITLE, 0, 10, 15, 53), "N");
    ASSERT_EQ(sp.keyboard.seen.size(), 3u);
    EXPECT_EQ(sp.keyboard.seen[1].screen.text(19, 16, 17), blanks(17));  // message line still empty
    EXPECT_EQ(sp.keyboard.seen[1].screen.text(20, 38, 1), "N");          // Down echoed
    EXPECT_EQ(sp.keyboard.seen[2].screen.text(19, 16, 17), "Invalid Selection");
    EXPECT_EQ(sp.keyboard.seen[2].screen.attributeAt(19, 16), (Attr{14, 4}));
    EXPECT_EQ(highlightedRow(sp.keyboard.seen[2].screen, 10, 15, 8), 2);
}

TEST(Menu, OneRowMenu) {
    FakeProgram f;
    Program& p = f.program;
    resetMenuTable(p);
    p.menu.table[1].key = "C";
    p.menu.table[1].label = "Continue";
    for (const auto& k : {keys::UP, keys::DOWN, std::string(" ")}) f.keys().add(k);
    f.keys().add(keys::ENTER);
    setColor(p, p.colors.basic);
    f.screen().cls();
    EXPECT_EQ(selectFromMenu(p, "Title", 0, 5, 20, 30), "C");
    const TextScreen& s = f.screen();
    EXPECT_EQ(s.text(4, 20, 30), "╒" + times("═", 28) + "╕");
    EXPECT_EQ(s.text(5, 20, 30), "│" + padded("Title", 28) + "│");
    EXPECT_EQ(s.text(6, 20, 30), "│" + padded(" C - Continue", 28) + "│");
    EXPECT_EQ(s.text(7, 20, 30), "│" + blanks(28) + "│");
    EXPECT_EQ(s.text(8, 20, 30), "│" + padded("   ENTER SELECTION -> C", 28) + "│");
    EXPECT_EQ(s.text(9, 20, 30), "╘" + times("═", 28) + "╛");
    EXPECT_EQ(highlightedRow(s, 5, 20, 1), 1);
    // Shadow: row 3 from column 18 to 48 (W + 1 cells), columns 18-19 of rows 4 to 8.
    for (int c = 18; c <= 48; ++c) EXPECT_EQ(s.attributeAt(3, c), (Attr{0, 0})) << c;
    EXPECT_EQ(s.attributeAt(3, 49), (Attr{2, 1}));
    for (int r = 4; r <= 9; ++r)
        for (int c = 18; c <= 19; ++c) EXPECT_EQ(s.attributeAt(r, c), r <= 8 ? (Attr{0, 0}) : (Attr{2, 1})) << r;
}

TEST(Menu, ShadowColourDuplicateKeysAndAnEmptyTable) {
    FakeProgram f;
    Program& p = f.program;
    resetMenuTable(p);
    const char* k[] = {"A", "B", "A"};
    for (int i = 1; i <= 3; ++i) {
        p.menu.table[i].key = k[i - 1];
        p.menu.table[i].label = "x";
    }
    f.keys().add("a");
    EXPECT_EQ(selectFromMenu(p, "T", 6, 5, 10, 20), "A");
    EXPECT_EQ(highlightedRow(f.screen(), 5, 10, 3), 3);  // the last matching row wins
    EXPECT_EQ(f.screen().attributeAt(3, 8), (Attr{0, 6}));

    resetMenuTable(p);
    try {
        selectFromMenu(p, "T", 0, 5, 10, 20);
        ADD_FAILURE() << "a menu without rows returned";
    } catch (const Failure& e) {
        EXPECT_EQ(e.number, FAIL_ILLEGAL_FUNCTION_CALL);
    }
}

TEST(MenuColours, BrightWindowForegroundShowsTheHighlightInItsNormalForm) {
    FakeProgram f;
    Program& p = f.program;
    p.colors.window = {11, 1};  // bright cyan on blue: the bar is blue on cyan
    f.keys().add("\r");
    EXPECT_EQ(showEntryMenu(f), "R");
    EXPECT_EQ(f.screen().attributeAt(11, 16), (std::pair<int, int>{1, 3}));
    EXPECT_EQ(f.screen().attributeAt(12, 16), (std::pair<int, int>{11, 1}));
}
