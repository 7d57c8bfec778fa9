// The session summary: statistics box, estimate, encouragement, the save, exit options.
#include <algorithm>
#include <string>
#include <unordered_set>

#include "core/failure_guard.h"
#include "learner/answer_history.h"
#include "learner/readiness.h"
#include "platform/files.h"
#include "study/learner_link.h"
#include "study/study.h"
#include "study/study_externals.h"
#include "study/study_internal.h"

namespace praxo {

using namespace study_detail;

int comprehensionEstimate(StudyLayer& p) {
    computeAreaTallies(p);
    const PoolIndex& index = p.pool.index;
    if (index.examQuotaTotal == 0) return 0;  // no quotas: nothing to weight by
    float sum = 0.0f;
    for (int a = 1; a <= AREA_COUNT; ++a) {
        sum += static_cast<float>(p.session.tallies[a].percent * index.areas[a].examQuota) /
               static_cast<float>(index.examQuotaTotal);
    }
    return roundEven(sum);
}

std::string passVerdict(int testQuestions, int firstTryCorrect) {
    const int mark = passMarkFor(testQuestions);
    return "Passing is " + std::to_string(mark) + " of " + std::to_string(testQuestions) +
           (firstTryCorrect >= mark ? ": you would PASS" : ": you would not pass yet");
}

bool testAnswersAreTheLearners(StudyLayer& p) {
    const PoolShape& shape = loadedPoolShape(p);
    const std::string session = sessionNameOf(p);
    const std::string_view test = answerModeName(AnswerMode::TEST);
    std::unordered_set<std::string> answered;
    for (const Answer& a : readHistory(p.platform.currentDirectory, p.pool.poolName).answers)
        if (a.mode == test && equalNoCase(a.session, session)) answered.insert(a.question);
    const int n = std::min(static_cast<int>(shape.questions.size()), int{p.pool.index.questionCount});
    for (int q = 1; q <= n; ++q)
        if (p.session.scoreIndicator[q] != NOT_TRIED &&
            !answered.count(shape.questions[static_cast<std::size_t>(q) - 1].key))
            return false;
    return true;
}

namespace {

const std::string BOX_TOP = "   ╔" + repeatText("═", 53) + "╗";
const std::string BOX_EMPTY = "   ║" + std::string(53, ' ') + "║";
const std::string BOX_BOTTOM = "   ╚" + repeatText("═", 53) + "╝";

void drawBox(StudyLayer& p) {
    const std::string lines[15] = {
        BOX_TOP,
        "   ║ This Study aid contained       questions.           ║",
        BOX_EMPTY,
        "   ║ You have attempted to answer      of them.          ║",
        BOX_EMPTY,
        "   ║ You correctly answered     or     % on your 1st try.║",
        BOX_EMPTY,
        "   ║ Of the questions missed on the first try, you       ║",
        "   ║   answered     or     %  correctly 2 times.         ║",
        BOX_EMPTY,
        "   ║ Your Total Comprehension at this time is estimated  ║",
        "   ║   at     % based on weighted scores from each area  ║",
        "   ║   of the test.                                      ║",
        BOX_EMPTY,
        BOX_BOTTOM,
    };
    for (int i = 0; i < 15; ++i) printAtUtf8(p, i + 1, 1, lines[i]);
}

}  // namespace

void showSummary(StudyLayer& p, bool resumeAllowed) {
    SessionState& s = p.session;
    const SessionStats& st = s.stats;
    const ColorPair basic = basicOrMono(p);

    setColor(p, basic);
    p.screen.cls();
    drawBox(p);

    const int estimate = comprehensionEstimate(p);
    p.screen.color(p.colors.highlite.foreground, basic.background);
    const struct {
        int row, column;
        long value;
    } numbers[] = {
        {2, 31, st.questionsInPlay},
        {4, 35, st.attempted},
        {6, 28, st.firstTryCorrect},
        {6, 35, st.firstTryPercent},
        {9, 16, st.credited - st.firstTryCorrect},
        {9, 23, st.creditedPercent - st.firstTryPercent},
        {12, 10, estimate},
    };
    for (const auto& n : numbers) printAt(p, n.row, n.column, integerForm(n.value));

    const float attemptedShare =
        st.questionsInPlay == 0 ? 0.0f : static_cast<float>(st.attempted) / static_cast<float>(st.questionsInPlay);
    if (attemptedShare > 0.75f && st.creditedPercent > 80) {
        // Black on the Basic background; on a black background that would not show,
        // so there it stands in reverse.
        if (basic.background == 0)
            p.screen.color(0, 7);
        else
            p.screen.color(0, basic.background);
        printAt(p, 13, 7, " I Think You Have It!!  Sign up for the Test!! ");
    }

    // The verdict weighs the learner's first tries against the test the pool gives: an area
    // with fewer groups than its quota asks only those. A written test's answers were the
    // program's own, also when its session is resumed.
    const int testLength =
        s.sampleTestActive && !p.writtenTestActive && !s.programAnswered ? testLengthOf(loadedPoolShape(p)) : 0;
    if (testLength > 0) {
        p.screen.color(p.colors.highlite.foreground, basic.background);
        // Row 10: the exit menu covers the box from row 14 on.
        printAt(p, 10, 6, passVerdict(testLength, st.firstTryCorrect));
    }

    setColor(p, p.colors.highlite);
    printAt(p, 24, 5, "******* Please Stand by -  Your Score is Being Recorded *******");
    p.platform.refresh();
    runStep(p, SITE_OTHER, [&] { saveSession(p); });

    if (p.writtenTestActive) {
        p.screen.cls();
        printAnswerSheet(p);
        throw ProgramEnd{0};
    }

    for (;;) {
        resetMenuTable(p);
        setMenuRow(p, 1, "Q", "      Quit Program");
        setMenuRow(p, 2, "D", "      Detailed Score");
        setMenuRow(p, 3, "M", "      Main Menu");
        if (resumeAllowed) setMenuRow(p, 4, "R", "      Resume Session");
        setColor(p, basic);
        printAt(p, 24, 1, std::string(75, ' '));
        const std::string key = selectFromMenu(p, " Exit Options for The Praxo", 0, 16, 15, 53);
        if (key == "R") {
            s.restartRequested = false;
            return;
        }
        if (key == "D") {
            showDetailedScore(p);
            continue;
        }
        if (key == "Q") {
            p.screen.locate(24, 1);
            throw ProgramEnd{0};
        }
        if (key == "M") {
            s.restartRequested = true;
            return;
        }
    }
}

}  // namespace praxo
