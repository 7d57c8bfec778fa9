// The question screen: question text with its prompt, the side panel, the three bars.
#include <algorithm>
#include <string>

#include "study/study.h"
#include "study/study_internal.h"

namespace praxo {

using namespace study_detail;

namespace {

// Writes `label` downwards, one character per row, from `row` at `column`.
void vertical(StudyLayer& p, int row, int column, const std::string& label) {
    for (std::size_t i = 0; i < label.size(); ++i) {
        printAt(p, row + static_cast<int>(i), column, std::string(1, label[i]));
    }
}

}  // namespace

void drawQuestion(StudyLayer& p) {
    const PresentedQuestion& q = p.pool.presented;
    setColor(p, p.colors.basic);
    printAtUtf8(p, 22, 3, "╣");
    setColor(p, p.colors.window);
    // A question outside the nine areas (a faulty index) has no area name to show.
    if (OneBased<StudyArea, AREA_COUNT>::inRange(q.area)) p.screen.print(p.pool.index.areas[q.area].name);
    setColor(p, p.colors.basic);
    p.screen.printUtf8("╠" + repeatText("═", 14));

    setColor(p, p.colors.window);
    printAt(p, 23, 10, "Enter Your Answer (ABC or D) -> ");
    setColor(p, p.colors.highlite);
    printAt(p, 23, 43, " ");
    setColor(p, p.colors.basic);
    drawMessageDivider(p);

    setColor(p, p.colors.question);
    for (int k = 1; k <= TEXT_LINE_COUNT; ++k) printAt(p, k + 1, 3, p.pool.textLines[k]);

    if (!q.figureRef.empty()) {
        setColor(p, p.colors.highlite);
        printAt(p, 21, 10, "Press F to View associated Figure");
    }
}

void drawSidePanel(StudyLayer& p) {
    setColor(p, p.colors.window);
    for (int row = 3; row <= 22; ++row) {
        printAtUtf8(p, row, 67, "║  ");
        printAt(p, row, 71, "  ");
        printAt(p, row, 74, "  ");
        printAtUtf8(p, row, 77, " │║");
    }
    printAtUtf8(p, 3, 78, "╕");
    printAtUtf8(p, 7, 78, "┤");
    printAtUtf8(p, 12, 78, "╪");
    printAtUtf8(p, 17, 78, "┤");
    printAtUtf8(p, 22, 78, "╛");
    printAtUtf8(p, 2, 67, "╔" + repeatText("═", 11) + "╗");

    const std::string& file = p.session.sessionFileName;
    // Eight characters fit between the panel's corners; a longer name (a file renamed by
    // hand) is cut there.
    drawNamePanel(p, file.substr(0, std::min(file.find('.'), std::size_t{8})));

    vertical(p, 4, 69, "% ATTEMPTTED");  // twelve rows, as the panel has always read
    vertical(p, 4, 72, "% CORRECT FIRST TRY");
    vertical(p, 4, 75, "% TOTAL CORRECT");
}

void drawNamePanel(StudyLayer& p, const std::string& name) {
    const int fill = 8 - static_cast<int>(name.size());
    printAtUtf8(p, 23, 67, "╚═╡");
    p.screen.print(name);
    p.screen.printUtf8("╞" + repeatText("═", fill) + "╝");
}

void drawProgressBars(StudyLayer& p) {
    const SessionStats& s = p.session.stats;
    const struct {
        int column;
        int percent;
    } bars[] = {{70, s.attemptedPercent}, {73, s.firstTryPercent}, {76, s.creditedPercent}};
    setColor(p, p.colors.highlite);
    for (const auto& bar : bars) {
        const float v = static_cast<float>(bar.percent) / 2.5f;
        const int whole = static_cast<int>(v);
        for (int a = 1; a <= 20; ++a) {
            const char* cell = whole >= 2 * a ? "█" : v >= static_cast<float>(2 * a - 1) ? "▄" : " ";
            printAtUtf8(p, 23 - a, bar.column, cell);
        }
    }
}

}  // namespace praxo
