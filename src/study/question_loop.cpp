// The question loop: select, show, read one key, answer or run a command, repeat.
#include <cctype>
#include <string>
#include <string_view>

#include "study/study.h"
#include "study/study_externals.h"
#include "study/study_internal.h"

namespace praxo {

using namespace study_detail;

namespace {

// The question screen without its question: frame and side panel on a cleared screen.
void drawEmptyQuestionScreen(StudyLayer& p) {
    setColor(p, p.colors.basic);
    p.screen.cls();
    drawScreenFrame(p, 1, frameMarks(p.session));
    drawSidePanel(p);
}

// What the include/skip menu of a hand-picked written test decided.
enum class Offer { INCLUDE, SKIP, SHOW_AGAIN };

Offer offerIncludeOrSkip(StudyLayer& p) {
    const std::string& figure = p.pool.presented.figureRef;
    resetMenuTable(p);
    setMenuRow(p, 1, "I", "Include in Test");
    setMenuRow(p, 2, "S", "Skip Question");
    if (!figure.empty()) {
        setMenuRow(p, 3, "F", "View Figure");
        setMenuRow(p, 4, "Q", "Quit");
    } else {
        setMenuRow(p, 3, "Q", "Quit");
    }
    setColor(p, p.colors.basic);
    const std::string key = selectFromMenu(p, " Written Test Options", 0, 17, 55, 25);
    if (key == "I") return Offer::INCLUDE;
    if (key == "S") return Offer::SKIP;
    if (key == "F") {
        // The viewer waits for a key only outside a written test.
        p.writtenTestActive = false;
        showFigure(p, figure, p.written.printer);
        p.writtenTestActive = true;
        redrawQuestionScreen(p);
        return Offer::SHOW_AGAIN;
    }
    p.screen.cls();
    finishTestFiles(p);  // what was printed so far is kept
    throw ProgramEnd{0};
}

// What can end the program from outside while a session runs finds the session file
// as a save would write it; once the session is left there is nothing to keep.
struct KeptForExit {
    StudyLayer& p;
    ~KeptForExit() { p.platform.keepFileForExit({}, {}); }
};

}  // namespace

std::string readQuestionKey(StudyLayer& p, std::string_view validKeys) {
    const bool hasFigure = !p.pool.presented.figureRef.empty();
    for (;;) {
        std::string key = p.writtenTestActive ? std::string("A") : p.platform.waitKey();
        setColor(p, p.colors.highlite);
        p.screen.locate(23, 43);
        for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (key.size() == 1) p.screen.print(key);
        if (key.empty()) continue;

        const bool valid =
            key.size() == 1 && validKeys.find(key[0]) != std::string_view::npos && (key != "F" || hasFigure);
        if (!valid) {
            printAt(p, 24, 5, "Incorrect Entry, A,B,C or D to answer, H for Help or Q to quit");
            printAt(p, 23, 43, " ");
            continue;
        }
        setColor(p, p.colors.basic);
        drawMessageDivider(p);
        return p.writtenTestActive ? std::string("A") : key;
    }
}

// After a command: the bars as they were, not recomputed.
void redrawQuestionScreen(StudyLayer& p) {
    drawEmptyQuestionScreen(p);
    drawProgressBars(p);
    drawQuestion(p);
}

void runQuestionLoop(StudyLayer& p) {
    KeptForExit kept{p};
    SessionState& s = p.session;
    if (s.sampleTestActive) {
        int total = 0;
        for (int a = 1; a <= AREA_COUNT; ++a) total += p.pool.index.areas[a].examQuota;
        s.stats.questionsInPlay = static_cast<std::int16_t>(total);
    }
    drawEmptyQuestionScreen(p);

    for (;;) {  // one question: select it, then show it until it is answered
        computeSessionStats(p);
        drawProgressBars(p);
        bool answered = false;
        while (!answered) {
            selectNextQuestion(p);
            if (s.restartRequested) return;

            bool skipped = false;
            while (!answered && !skipped) {  // show the same question, after every command
                drawQuestion(p);
                keepSessionForExit(p);
                if (s.manualSelection) {
                    const Offer offer = offerIncludeOrSkip(p);
                    if (offer == Offer::SKIP) {
                        skipped = true;
                        continue;
                    }
                    if (offer == Offer::SHOW_AGAIN) continue;
                }
                if (p.writtenTestActive) {
                    printTestQuestion(p);
                    if (!p.pool.presented.figureRef.empty())
                        showFigure(p, p.pool.presented.figureRef, p.written.printer);
                }

                const std::string key = readQuestionKey(p, "ABCDQHFSL");
                if (key == "Q") {
                    showSummary(p, true);
                    if (s.restartRequested) return;
                } else if (key == "H") {
                    p.showHelp();
                } else if (key == "S") {
                    showDetailedScore(p);
                } else if (key == "F") {
                    showFigure(p, p.pool.presented.figureRef, p.written.printer);
                } else if (key == "L") {
                    runCalculator(p, p.calc);
                } else {
                    recordAnswer(p, key == p.pool.presented.correctAnswer, key[0]);
                    answered = true;
                    continue;
                }
                redrawQuestionScreen(p);
            }
        }
    }
}

}  // namespace praxo
