#include "app/progress_screen.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>

#include "app/session_start.h"
#include "core/failure_guard.h"
#include "text/rounding.h"
#include "ui/draw.h"
#include "ui/pause.h"
#include "ui/screen_frame.h"

namespace praxo {

namespace {

// Text in the Basic pair, figures in the Highlite foreground on the Basic background (as
// the summary writes its numbers), the chance of passing in the Highlite pair.
struct Painter {
    Program& p;
    void text(int row, int column, std::string_view cp437Text) {
        setColor(p, p.colors.basic);
        printAt(p, row, column, cp437Text);
    }
    void figure(int row, int column, std::string_view cp437Text) {
        p.screen.color(p.colors.highlite.foreground, p.colors.basic.background);
        printAt(p, row, column, cp437Text);
    }
    void glyphs(int row, int column, int foreground, std::string_view utf8) {
        p.screen.color(foreground, p.colors.basic.background);
        printAtUtf8(p, row, column, utf8);
    }
};

std::string rightAligned(const std::string& text, std::size_t width) {
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

// Cut or padded with blanks to `width` characters.
std::string fitted(std::string text, std::size_t width) {
    text.resize(width, ' ');
    return text;
}

void drawFrame(Program& p, std::string_view keyLine) {
    setColor(p, p.colors.basic);
    p.screen.cls();
    drawScreenFrame(p, 0, frameMarks(p.session));
    printAtUtf8(p, 1, 17, "═╛Progress and Readiness╘");
    printAtUtf8(p, 25, 3, keyLine);
}

void drawTitle(Painter& w, const ProgressFacts& f, std::string_view what) {
    std::string title = f.className;
    title.erase(0, std::min(title.find_first_not_of(' '), title.size()));
    title.erase(title.find_last_not_of(' ') + 1);
    title += std::string(" - ") + std::string(what);
    title = title.substr(0, 76);
    w.figure(2, 2 + static_cast<int>((78 - title.size()) / 2), title);
}

// The bar of an area: 25 cells of 4 % each, and the pass mark (74 %, in the cell from 72 to
// 76 %) drawn through every bar as one line down the rows.
constexpr int BAR_COLUMN = 52;
constexpr int BAR_CELLS = 25;
constexpr int PASS_MARK_CELL = 19;

void drawBar(Painter& w, int row, double share) {
    const int filled = static_cast<int>(roundHalfEven(std::clamp(share, 0.0, 1.0) * BAR_CELLS));
    const int on = w.p.colors.highlite.foreground;
    const int off = w.p.colors.basic.foreground;
    for (int cell = 1; cell <= BAR_CELLS; ++cell) {
        const int column = BAR_COLUMN + cell - 1;
        if (cell == PASS_MARK_CELL) {
            setColor(w.p, w.p.colors.highlite);
            printAtUtf8(w.p, row, column, "│");
        } else {
            w.glyphs(row, column, cell <= filled ? on : off, cell <= filled ? "█" : "░");
        }
    }
}

void drawNumbersPage(Program& p, const ProgressFacts& f) {
    Painter w{p};
    const Readiness& r = f.readiness;
    drawTitle(w, f, "Progress and Readiness");

    w.text(4, 3, "Seen");
    w.figure(4, 8, std::to_string(r.seen));
    w.text(4, 9 + static_cast<int>(std::to_string(r.seen).size()), "of " + std::to_string(r.total) + " questions");
    w.text(4, 33, "Mastered");
    w.figure(4, 42, std::to_string(r.mastered));
    w.text(4, 49, "Missed, not yet put right");
    w.figure(4, 75, std::to_string(r.missedNotPutRight));

    setColor(p, p.colors.highlite);
    printAt(p, 6, 3, "Chance of passing today: " + chanceText(r.passProbability));
    w.text(6, 35,
           r.anyHistory
               ? "(" + std::to_string(r.testLength) + " questions, passing is " + std::to_string(r.passMark) + ")"
               : std::string("- no answers yet"));

    w.text(8, 3, "Area");
    w.text(8, 31, "Seen");
    w.text(8, 36, "1st try");
    w.text(8, 44, "Chance");
    w.text(8, BAR_COLUMN, "0 %");
    w.text(8, BAR_COLUMN + PASS_MARK_CELL - 5, "74 %");
    w.glyphs(8, BAR_COLUMN + PASS_MARK_CELL - 1, p.colors.highlite.foreground, "▼");
    w.text(8, BAR_COLUMN + BAR_CELLS - 5, "100 %");
    for (int a = 1; a <= AREA_COUNT; ++a) {
        const AreaReadiness& area = r.areas[static_cast<std::size_t>(a)];
        const int row = 8 + a;
        w.text(row, 3, fitted(f.areaLines[a], 25));
        if (area.questions == 0) continue;
        w.figure(row, 28, rightAligned(std::to_string(area.seen) + "/" + std::to_string(area.questions), 7));
        w.figure(row, 37,
                 area.firstTried == 0
                     ? std::string("   - ")
                     : rightAligned(percentText(static_cast<double>(area.firstRight) / area.firstTried), 5));
        w.figure(row, 45, rightAligned(percentText(area.chance), 5));
        drawBar(w, row, area.chance);
    }

    if (r.studyNextArea >= 1 && r.studyNextArea <= AREA_COUNT) {
        const AreaReadiness& area = r.areas[static_cast<std::size_t>(r.studyNextArea)];
        w.text(19, 3, "Study next:");
        w.figure(19, 15, f.areaLines[r.studyNextArea].substr(0, 62));
        w.text(20, 15,
               "about " + oneDecimalText(area.expectedLost) + " of its " + testQuestionsText(area.testQuestions) +
                   " lost - S studies it");
    } else {
        w.text(19, 3, "Study next: no area of this pool is in the test");
    }

    w.text(21, 3, "Due for review today:");
    w.figure(21, 25, std::to_string(f.dueNextDays[0]));
    std::string days = "Next days:";
    LocalDay day = localDay(f.nowUtc);
    for (std::size_t d = 1; d < f.dueNextDays.size(); ++d) {
        day = nextLocalDay(day);
        days += "  " + day.isoDate().substr(5) + " " + std::to_string(f.dueNextDays[d]);
    }
    w.text(22, 3, days.substr(0, 76));

    if (f.exams.empty()) {
        w.text(23, 3, "No practice exam results yet");
    } else {
        w.text(23, 3, "Practice exams: " + std::to_string(f.exams.size()) + ", last " + examScoreText(f.exams.back()));
    }
    if (!f.problems.empty()) {
        std::string note = f.problems.front();
        if (f.problems.size() > 1) note += " (+" + std::to_string(f.problems.size() - 1) + ")";
        setColor(p, p.colors.highlite);
        printAt(p, 24, 3, note.substr(0, 62));
    }
    w.text(24, 67, "Page 1 of 2");
}

// The chart: one column per result, its height the share right in 15 rows, the pass line
// on the row where 74 % falls; a result's column crosses the pass line when it passed.
constexpr int CHART_ROWS = 15;
constexpr int CHART_BOTTOM_ROW = 20;  // row of height 1; the axis below it
constexpr int CHART_COLUMN = 10;
constexpr int PASS_LINE_HEIGHT = 11;  // round(15 x 0.74)

void drawExamsPage(Program& p, const ProgressFacts& f) {
    Painter w{p};
    drawTitle(w, f, "Practice Exams");
    w.text(24, 67, "Page 2 of 2");
    if (f.exams.empty()) {
        w.text(11, 3, "No practice exam results yet.");
        w.text(12, 3, "Each practice exam you finish adds its score and date to this chart.");
        return;
    }
    const ExamResult* best = &bestExam(f.exams);
    w.text(3, 3, "Best:");
    w.figure(3, 9, examScoreText(*best));
    w.text(4, 3, "Last:");
    w.figure(4, 9, examScoreText(f.exams.back()));

    const std::size_t shown = std::min<std::size_t>(f.exams.size(), EXAM_CHART_RESULTS);
    const std::size_t first = f.exams.size() - shown;
    const int lineEnd = CHART_COLUMN + 3 * EXAM_CHART_RESULTS - 1;

    w.text(CHART_BOTTOM_ROW + 1 - CHART_ROWS, 3, "100 %");
    w.text(CHART_BOTTOM_ROW + 1 - PASS_LINE_HEIGHT, 3, " 74 %");
    w.text(CHART_BOTTOM_ROW + 1, 3, "  0 %");
    for (int k = 1; k <= CHART_ROWS; ++k) w.glyphs(CHART_BOTTOM_ROW + 1 - k, 8, p.colors.basic.foreground, "│");
    w.glyphs(CHART_BOTTOM_ROW + 1, 8, p.colors.basic.foreground, "└" + repeatText("─", lineEnd - 8));
    w.glyphs(CHART_BOTTOM_ROW + 1 - PASS_LINE_HEIGHT, 9, p.colors.highlite.foreground, repeatText("─", lineEnd - 8));
    w.glyphs(CHART_BOTTOM_ROW + 1 - CHART_ROWS, 72, p.colors.highlite.foreground, "██ pass");
    w.glyphs(CHART_BOTTOM_ROW + 2 - CHART_ROWS, 72, p.colors.basic.foreground, "██ fail");

    int lastMonth = 0;
    for (std::size_t i = 0; i < shown; ++i) {
        const ExamResult& e = f.exams[first + i];
        const int column = CHART_COLUMN + 3 * static_cast<int>(i);
        const double share = e.total == 0 ? 0.0 : std::clamp(static_cast<double>(e.right) / e.total, 0.0, 1.0);
        const int height = static_cast<int>(roundHalfEven(share * CHART_ROWS));
        const int colour = e.passed ? p.colors.highlite.foreground : p.colors.basic.foreground;
        for (int k = 1; k <= CHART_ROWS; ++k) {
            const bool filled = k == PASS_LINE_HEIGHT ? e.passed : height >= k;
            if (filled) w.glyphs(CHART_BOTTOM_ROW + 1 - k, column, colour, "██");
        }
        const LocalDay day = localDay(e.utc);
        w.text(CHART_BOTTOM_ROW + 2, column, rightAligned(std::to_string(day.day), 2));
        if (day.month != lastMonth) {
            static const char* const MONTHS[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
            w.text(CHART_BOTTOM_ROW + 3, column, MONTHS[(day.month - 1) % 12]);
            lastMonth = day.month;
        }
    }
    const std::string range = localDay(f.exams[first].utc).isoDate() + " to " + localDay(f.exams.back().utc).isoDate();
    w.text(24, 3,
           (shown < f.exams.size() ? "The last " + std::to_string(shown) + " of " + std::to_string(f.exams.size())
                                   : "All " + std::to_string(shown)) +
               " results, " + range);
}

}  // namespace

void drawProgressPage(Program& p, const ProgressFacts& facts, ProgressPage page) {
    if (page == ProgressPage::NUMBERS) {
        drawFrame(p, "╛S Study Next -- PgDn Practice Exams -- H Help -- Q Leave╘");
        drawNumbersPage(p, facts);
    } else {
        drawFrame(p, "╛PgUp Progress -- S Study Next -- H Help -- Q Leave╘");
        drawExamsPage(p, facts);
    }
}

void showProgressHelp(Program& p, const ProgressFacts& facts) {
    drawFrame(p, "╛Press any key to continue╘");
    Painter w{p};
    drawTitle(w, facts, "How the Numbers Are Worked Out");
    const std::string lines[] = {
        "Every answer you give, in every mode and session, is kept in " + facts.historyFile + ";",
        "these numbers come from that history alone.",
        "",
        "Seen: answered at least once. First try: your first answer ever to it.",
        "Mastered: last answer right, and never missed or the last two right.",
        "Not yet put right: the last answer was wrong.",
        "",
        "Memory: FSRS-6 (the Free Spaced Repetition Scheduler, default weights) rates",
        "each answer: right Good, wrong Again, right just after a wrong one Hard.",
        "It gives each question a recall R that falls with the days since the last",
        "answer, at least one day counted (recall within a session is not memory).",
        "A question's chance now: R + (1 - R) / 4, a guess for what is not recalled;",
        "1/4 while its last answer is wrong. An unseen one: your first-try rate in",
        "its area drawn towards your overall rate r: (right + 2 r) / (tried + 2).",
        "",
        "Chance of passing today: a test drawn now (one question per group, each",
        "area's quota) and at least 74 % right; worked out exactly from the chances.",
        "An area's chance: its expected share right. Study next: the area with the",
        "most test questions expected lost, quota x (1 - mean chance).",
        "Due for review: recall below 90 %, or the last answer wrong.",
    };
    int row = 4;
    for (const std::string& line : lines) w.text(row++, 3, line);
    timedPause(p, 0);
}

bool showProgress(Program& p) {
    ProgressFacts facts;
    runStep(p, SITE_OTHER, [&] { facts = gatherProgress(p, p.platform.currentDirectory); });
    ProgressPage page = ProgressPage::NUMBERS;
    for (;;) {
        drawProgressPage(p, facts, page);
        std::string key = p.platform.waitKey();
        if (key.size() == 1) key[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(key[0])));
        if (key == "Q" || key == keys::ESCAPE) return false;
        if (key == keys::PAGE_DOWN) {
            page = ProgressPage::EXAMS;
        } else if (key == keys::PAGE_UP) {
            page = ProgressPage::NUMBERS;
        } else if (key == " ") {
            page = page == ProgressPage::NUMBERS ? ProgressPage::EXAMS : ProgressPage::NUMBERS;
        } else if (key == "H") {
            showProgressHelp(p, facts);
        } else if (key == "S") {
            const int area = facts.readiness.studyNextArea;
            if (area < 1 || area > AREA_COUNT) continue;
            p.session.specificArea = static_cast<std::int16_t>(area);
            nameNewSession(p);
            return true;
        }
    }
}

}  // namespace praxo
