// Answer feedback: the retry rule applied, the verdict, the correct choice marked,
// and the explanation and figure offered afterwards.
#include <functional>
#include <string>

#include "study/study.h"
#include "study/study_externals.h"
#include "study/study_internal.h"

namespace praxo {

using namespace study_detail;

void recordAnswer(StudyLayer& p, bool correct, char given) {
    PresentedQuestion& q = p.pool.presented;
    SessionState& s = p.session;

    // An answer counts for its area; a question outside the nine areas has none to count in.
    if (OneBased<std::int16_t, AREA_COUNT>::inRange(q.area)) ++s.answersGiven[q.area];
    std::int16_t& indicator = s.scoreIndicator[q.number];
    // The learner's answer is in the pool's history, synced, before anything shows it; the
    // written test's answers are the program's own.
    if (given != 0 && !p.writtenTestActive) {
        const bool own = !p.learner.feedbackMode.empty();
        recordAnswer(p, q.number, given, indicator == NOT_TRIED, own ? p.learner.feedbackMode : classicModeName(p),
                     own ? "-" : sessionNameOf(p), [&] { redrawQuestionScreen(p); });
    }
    indicator = indicatorAfterAnswer(indicator, correct);
    // Every answer is on disk at once: nothing is lost when the program ends otherwise than by Q.
    saveAnsweredSession(p);

    showAnswerFeedback(p, correct, frameMarks(s), [&] { drawSidePanel(p); });
}

void showAnswerFeedback(StudyLayer& p, bool correct, FrameMarks marks, const std::function<void()>& drawPanel) {
    PresentedQuestion& q = p.pool.presented;
    const bool mono = p.switches.monochromeDisplay;
    const bool hasExplanation = q.explanationNumber != 0;

    setColor(p, p.colors.basic);
    printAt(p, 23, 10, std::string(33, ' '));
    drawPlainBottomBorder(p);
    if (correct) {
        if (mono)
            p.screen.color(0, 7);
        else
            p.screen.color(15, 2);
        printAt(p, 24, 7,
                hasExplanation ? "**You are Correct ** Press E for Explanation or enter to continue**"
                               : "      ******You are Correct ***** Press any key to continue ****      ");
        highlightCorrectAnswer(p, 2);
    } else {
        if (mono)
            p.screen.color(0, 7);
        else
            p.screen.color(15, 4);
        printAt(p, 24, 5,
                "The Correct Answer is " + q.correctAnswer +
                    (hasExplanation ? " -Press E for Explanation or <enter> to continue" : " -Press any key to go on"));
        highlightCorrectAnswer(p, 4);
    }

    timedPause(p, 0);
    const std::string key = p.menu.lastKey;
    if ((key == "F" || key == "f") && !q.figureRef.empty()) {
        showFigure(p, q.figureRef, p.written.printer);
        drawPanel();
    }
    if ((key == "E" || key == "e") && hasExplanation) showExplanation(p);
    drawScreenFrame(p, 1, marks);
}

void highlightCorrectAnswer(StudyLayer& p, int backColour) {
    SiteScope site(p, SITE_CHOOSERS_AND_PRINTING);
    if (p.switches.monochromeDisplay)
        highlightChoice(p, p.pool.presented.correctAnswer, 15, 0);
    else
        highlightChoice(p, p.pool.presented.correctAnswer, 15, backColour);
}

void highlightChoice(StudyLayer& p, const std::string& letter, int foreground, int background) {
    const std::string startMark = letter + "-";
    std::string endMark = "ZZ";
    if (letter == "A")
        endMark = "B-";
    else if (letter == "B")
        endMark = "C-";
    else if (letter == "C")
        endMark = "D-";

    p.screen.color(foreground, background);
    bool on = false;
    for (int k = 1; k <= TEXT_LINE_COUNT; ++k) {
        const std::string& line = p.pool.textLines[k];
        const std::string head = line.substr(0, 2);
        if (head == startMark) on = true;
        if (head == endMark) on = false;
        if (line.substr(0, 10).find_first_not_of(' ') == std::string::npos) on = false;
        if (on) printAt(p, k + 1, 3, line);
    }
}

}  // namespace praxo
