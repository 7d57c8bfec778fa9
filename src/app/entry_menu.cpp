#include "app/entry_menu.h"

#include <optional>
#include <string>

#include "app/help_screen.h"
#include "app/pool_choice.h"
#include "app/progress_screen.h"
#include "app/session_start.h"
#include "app/settings.h"
#include "app/study_directory.h"
#include "core/failure_guard.h"
#include "pool/picture.h"
#include "study/exam.h"
#include "study/review.h"
#include "study/study.h"
#include "text/rounding.h"
#include "ui/draw.h"
#include "ui/entry_box.h"
#include "ui/menu.h"
#include "ui/pause.h"
#include "ui/screen_frame.h"
#include "writtentest/written_test.h"

namespace praxo {

namespace {

void clearFramed(Program& p) {
    setColor(p, p.colors.basic);
    p.screen.cls();
    drawScreenFrame(p, 0, frameMarks(p.session));
}

[[noreturn]] void quitProgram(Program& p) {
    p.screen.cls();
    p.platform.refresh();
    throw ProgramEnd{0};
}

// Two rows above the utilities' box, so that the entry screen's eleven rows, the box and
// its shadow stay inside the frame.
constexpr int ENTRY_MENU_TOP_ROW = 8;

// Below the entry box, which ends at row 22 with its eleven rows: how many questions fall
// due for review today; nothing before the pool has an answer history.
constexpr int DUE_LINE_ROW = 24;

void showDueForReview(Program& p) {
    const std::optional<int> due = questionsDueToday(p);
    if (!due) return;
    const std::string text = dueForReviewText(*due);
    setColor(p, p.colors.highlite);
    printAt(p, DUE_LINE_ROW, (80 - static_cast<int>(text.size())) / 2 + 1, text);
}

int combination(const ColorPair& pair) { return 8 * pair.foreground + pair.background; }

}  // namespace

void showTitleAndHelp(Program& p) {
    if (!p.shell.titlePictureShown) {
        showPicture(p, std::string(TITLE_PICTURE));
        // The picture keeps rows 1 to 24 on every display: the last row says what to do.
        printAt(p, 25, 23, "Press any key to begin - H for help");
        timedPause(p, 0);
    }
    p.platform.switchToText();
    if (p.menu.lastKey == "H" || p.menu.lastKey == "h") showHelp(p);
}

void showEntryMenu(Program& p) {
    // The pool stays while the entry screen is shown again and again: its line is read once.
    const std::string poolLine = openPoolLine(p);
    for (;;) {
        resetMenuTable(p);
        // The classic rows keep their letters, texts and order; the newer modes stand before
        // the utilities.
        static const char* const ROWS[][2] = {{"R", "      Resume an Earlier Session"},
                                              {"N", "      Start a New Session"},
                                              {"A", "      Auto Weighted Study"},
                                              {"T", "      Try a Sample Test"},
                                              {"S", "      Study a Specific Area"},
                                              {"W", "      Prepare a Written Test"},
                                              {"D", "      Review Due Questions"},
                                              {"X", "      Exam Day Practice"},
                                              {"P", "      Progress and Readiness"},
                                              {"U", "      Utilities"},
                                              {"Q", "      Quit Program"}};
        int row = 0;
        for (const auto& r : ROWS) setMenuRow(p, ++row, r[0], r[1]);
        clearFramed(p);
        printAt(p, 3, 15, poolLine);  // above the box and the shadows of the menus over it
        showDueForReview(p);
        // Straight on where the learner is: resume a pool's session, or start its first.
        const std::string start = poolHasSessions(p) ? "R" : "N";
        const std::string key = selectFromMenu(p, " Entry Screen for The Praxo", 0, ENTRY_MENU_TOP_ROW, 15, 53, start);
        p.failureSite = SITE_OTHER;
        if (key == "R") {
            if (resumeSession(p)) return;
        } else if (key == "N") {
            nameNewSession(p);
            return;
        } else if (key == "A") {
            p.session.autoWeighted = true;
            nameNewSession(p);
            return;
        } else if (key == "T") {
            p.session.sampleTestActive = true;
            nameNewSession(p);
            return;
        } else if (key == "S") {
            selectSpecificArea(p);
            nameNewSession(p);
            return;
        } else if (key == "W") {
            showWrittenTestOptions(p, p.session.manualSelection, frameMarks(p.session));
            p.session.sampleTestActive = true;
            startWrittenTest(p);
            nameNewSession(p);
            return;
        } else if (key == "D") {
            runReview(p);
        } else if (key == "X") {
            // Back to the entry screen afterwards; the exam needs no session.
            runExamDay(p);
        } else if (key == "P") {
            if (showProgress(p)) return;
        } else if (key == "U") {
            showUtilities(p);
        } else if (key == "Q") {
            quitProgram(p);
        }
    }
}

void showUtilities(Program& p) {
    for (;;) {
        resetMenuTable(p);
        setMenuRow(p, 1, "F",
                   p.written.formFeedsOn != 0 ? "      Remove Form Feeds on Written Test"
                                              : "      Include Form Feeds on Written Test");
        setMenuRow(p, 2, "C", "      Change Program Colors");
        setMenuRow(p, 3, "D", "      Use Color Defaults");
        setMenuRow(p, 4, "B", "      Use Monochrome Defaults");
        setMenuRow(p, 5, "M", "      Return to Main Menu");
        setMenuRow(p, 6, "S", "      Save Settings");
        setMenuRow(p, 7, "Q", "      Quit Program");
        clearFramed(p);
        const std::string key = selectFromMenu(p, " Utility Options", 0, 10, 15, 53);
        p.failureSite = SITE_OTHER;
        if (key == "F") {
            // Any value but 0 is on, also a 1 from a hand-edited config.dat, whose complement
            // -2 would still be on: the switch stores exactly 0 or -1.
            p.written.formFeedsOn = static_cast<std::int16_t>(p.written.formFeedsOn != 0 ? 0 : -1);
        } else if (key == "C") {
            chooseColors(p);
        } else if (key == "D") {
            p.colors = COLOR_DEFAULTS;
        } else if (key == "B") {
            p.colors = MONOCHROME_DEFAULTS;
        } else if (key == "M") {
            return;
        } else if (key == "S") {
            runStep(p, SITE_SETTINGS_WRITE_OPEN, [&] { saveSettings(p); });
        } else if (key == "Q") {
            quitProgram(p);
        }
    }
}

ColorPair pairFromCombination(double number, const ColorPair& current) {
    const double n = roundHalfEven(number);
    if (n < 0 || n > 127) return current;
    const int whole = static_cast<int>(n);
    return {static_cast<std::int16_t>(whole / 8), static_cast<std::int16_t>(whole % 8)};
}

void chooseColors(Program& p) {
    setColor(p, p.colors.basic);
    p.screen.cls();
    for (int b = 0; b <= 7; ++b) {
        for (int f = 0; f <= 15; ++f) {
            std::string number = std::to_string(8 * f + b);
            p.screen.locate(b + 2, 4 * f + 10);
            p.screen.color(f, b);
            p.screen.print(std::string(3 - number.size(), ' ') + number + " ");
        }
    }
    setColor(p, p.colors.basic);
    printAt(p, 10, 25, "****** Current Basic Colors ******");
    setColor(p, p.colors.window);
    printAt(p, 11, 25, "****** Current Window Colors *****");
    setColor(p, p.colors.question);
    printAt(p, 12, 25, "***** Current Question Colors ****");
    setColor(p, p.colors.highlite);
    printAt(p, 13, 25, "***** Current Highlite Colors ****");

    resetMenuTable(p);
    ColorPair* pairs[4] = {&p.colors.basic, &p.colors.window, &p.colors.question, &p.colors.highlite};
    const char* labels[4] = {" Basic Colors", " Window Colors", " Question Colors", " Highlite Colors"};
    for (int i = 0; i < 4; ++i) {
        MenuRow& row = p.menu.table[i + 1];
        row.entryLabel = labels[i];
        row.entryValue = static_cast<float>(combination(*pairs[i]));
        row.entryText.clear();
    }
    enterValues(p, "Enter Number of Color Combination You Desire", 18, 17, 55, 8);
    for (int i = 0; i < 4; ++i) *pairs[i] = pairFromCombination(p.menu.table[i + 1].entryValue, *pairs[i]);
}

}  // namespace praxo
