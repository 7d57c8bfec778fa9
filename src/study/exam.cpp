// The practice examination on screen: continue or draw, answer in any order, finish,
// record, then the result and a review of every miss.
#include <cctype>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "core/failure_guard.h"
#include "learner/exam_history.h"
#include "learner/readiness.h"
#include "platform/file_lock.h"
#include "platform/files.h"
#include "study/count_panel.h"
#include "study/exam.h"
#include "study/learner_link.h"
#include "study/study.h"
#include "study/study_externals.h"
#include "study/study_internal.h"

namespace praxo {

using namespace study_detail;

namespace {

const char* const TITLE_MARK = "═╛Exam Day Practice╘";

std::string upper(std::string key) {
    for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return key;
}

// The title bar's mark and, right-aligned to column 64, the counter in "╡...╞".
void drawExamTitle(StudyLayer& p, const std::string& counter) {
    setColor(p, p.colors.basic);
    printAtUtf8(p, 1, 17, TITLE_MARK);
    printAt(p, 1, 37, repeatText(cp437("═"), 28));  // an earlier, longer counter
    const std::string text = cp437("╡") + counter + cp437("╞");
    printAt(p, 1, 65 - static_cast<int>(text.size()), text);
}

// The keys of the screen in the bottom border, columns 3 to 78.
void drawKeyLine(StudyLayer& p, const std::string& utf8Keys) {
    std::string line = cp437("╛" + utf8Keys + "╘");
    const int fill = 76 - static_cast<int>(line.size());
    if (fill > 0) line += repeatText(cp437("═"), fill);
    setColor(p, p.colors.basic);
    printAt(p, 25, 3, line.substr(0, 76));
}

// The side panel's box with lines of text in it and "EXAM" in the name panel.
void drawExamPanel(StudyLayer& p, const std::vector<std::string>& lines) {
    drawSidePanelBox(p);
    for (std::size_t i = 0; i < lines.size() && i < 20; ++i) printAt(p, 3 + static_cast<int>(i), 68, lines[i]);
    drawNamePanel(p, "EXAM");
}

// The message row inside the divider above the bottom border.
void showMessage(StudyLayer& p, const std::string& message) {
    setColor(p, p.colors.basic);
    drawMessageDivider(p);
    if (message.empty()) return;
    setColor(p, p.colors.highlite);
    printAt(p, 24, 5, message);
}

// ---- The exam file ---------------------------------------------------------------

struct ExamFiles {
    StudyLayer& p;
    std::string name;  // NAME.exm

    const std::filesystem::path& dir() const { return p.platform.currentDirectory; }

    // The exam in progress on disk: nothing when there is none, else the paper or why
    // it cannot be continued.
    std::optional<ExamFileRead> read(const std::vector<std::string>& keys) {
        const std::optional<std::filesystem::path> path = findFile(dir(), name);
        if (!path) return std::nullopt;
        name = path->filename().string();  // the file as it is spelt, to be replaced and removed
        try {
            return parseExamFile(readFileAt(*path, 1 << 20), keys);
        } catch (const Failure& f) {
            return ExamFileRead{std::nullopt, describeFileFailure(f)};
        }
    }
    // Replaces the file at once. The caller draws its screen again afterwards, also
    // after a write-protect wait of the failure handler.
    void save(const ExamPaper& paper) {
        const std::string text = examFileText(paper);
        runStep(p, SITE_OTHER, [&] { writeFileAtomically(dir(), name, text); });
    }
    void remove() {
        runStep(p, SITE_OTHER, [&] {
            std::error_code ec;
            std::filesystem::remove(dir() / name, ec);
            if (ec) throw Failure{failureNumberFromErrno(ec.value())};
        });
    }
};

// ---- Continue or draw ------------------------------------------------------------

void clearFramedScreen(StudyLayer& p) {
    setColor(p, p.colors.basic);
    p.screen.cls();
    drawScreenFrame(p, 0, {});
    drawExamTitle(p, "Exam Day");
}

// Y or N (either case); Esc is nothing.
std::optional<bool> askYesNo(StudyLayer& p) {
    for (;;) {
        const std::string key = upper(p.platform.waitKey());
        if (key == "Y") return true;
        if (key == "N") return false;
        if (key == keys::ESCAPE) return std::nullopt;
    }
}

// The paper to work on: the one in progress when the learner continues it, else a new
// draw. Nothing when the learner goes back to the entry screen.
std::optional<ExamPaper> paperToWorkOn(StudyLayer& p, ExamFiles& files, const std::vector<std::string>& keys) {
    if (std::optional<ExamFileRead> kept = files.read(keys)) {
        clearFramedScreen(p);
        setColor(p, p.colors.highlite);
        if (kept->paper) {
            const ExamPaper& paper = *kept->paper;
            printAt(p, 12, 5,
                    "Continue the exam you started on " + localDay(paper.startedUtc).isoDate() + " (" +
                        std::to_string(paper.answered()) + " of " + std::to_string(paper.items.size()) +
                        " answered)? (Y/N)");
            const std::optional<bool> yes = askYesNo(p);
            if (!yes) return std::nullopt;
            if (*yes) return kept->paper;
        } else {
            printAt(p, 11, 5, files.name + " cannot be continued: " + kept->problem);
            printAt(p, 13, 5, "Start a new exam in its place? (Y/N)");
            const std::optional<bool> yes = askYesNo(p);
            if (!yes || !*yes) return std::nullopt;
        }
    }
    ExamPaper paper;
    paper.startedUtc = p.platform.clock.utcSeconds();
    for (int q : drawExamQuestions(p)) paper.items.push_back({q, keys[static_cast<std::size_t>(q)], EXAM_UNANSWERED});
    if (paper.items.empty()) {
        p.menu.menuMessage = "This pool has no exam to draw";
        return std::nullopt;
    }
    return paper;
}

// ---- Answering -------------------------------------------------------------------

// Marks the learner's choice while the exam runs: no colour that says right or wrong.
constexpr int CHOSEN_FOREGROUND = 0;
constexpr int CHOSEN_BACKGROUND = 7;

void drawAnswerScreen(StudyLayer& p, const ExamPaper& paper, const std::string& message) {
    const ExamItem& item = paper.items[static_cast<std::size_t>(paper.position)];
    setColor(p, p.colors.basic);
    p.screen.cls();
    drawScreenFrame(p, 1, {});
    drawExamTitle(p, "Question " + std::to_string(paper.position + 1) + " of " + std::to_string(paper.items.size()) +
                         " (" + item.key + ")");
    drawKeyLine(p, "H Help - A-D Answer - Enter/→ Next - ← Back - U Unanswered - Q Finish");
    drawQuestion(p);
    if (item.given != EXAM_UNANSWERED) {
        highlightChoice(p, std::string(1, item.given), CHOSEN_FOREGROUND, CHOSEN_BACKGROUND);
        setColor(p, p.colors.highlite);
        printAt(p, 23, 43, std::string(1, item.given));
    }
    showMessage(p, message);

    // The answered ones as "■", the others as "·", ten to a row.
    std::vector<std::string> panel{" Answered",   "   " + rightAligned(paper.answered(), 3),   "",
                                   " Unanswered", "   " + rightAligned(paper.unanswered(), 3), ""};
    std::string row = " ";
    for (std::size_t i = 0; i < paper.items.size(); ++i) {
        row += paper.items[i].given != EXAM_UNANSWERED ? cp437("■") : cp437("·");
        if (row.size() == 11) {
            panel.push_back(row);
            row = " ";
        }
    }
    if (row.size() > 1) panel.push_back(row);
    drawExamPanel(p, panel);
}

void showExamHelp(StudyLayer& p, const std::string& fileName) {
    clearFramedScreen(p);
    const char* const lines[] = {
        "A, B, C or D    chooses the answer, or changes it; it stays marked",
        "Enter or "
        "\x1a"
        "      the next question",
        "\x1b"
        "               the question before",
        "U               the first question not answered yet",
        "F               the figure of the question (+ and - zoom)",
        "L               the calculator",
        "Q               finishes the exam: the result, then each miss",
        "",
        "Nothing is marked right or wrong until the exam is finished, and a",
        "question left unanswered counts as wrong. Every answer is kept at once",
    };
    setColor(p, p.colors.highlite);
    printAt(p, 3, 5, "The keys of the exam");
    setColor(p, p.colors.question);
    int r = 5;
    for (const char* line : lines) printAt(p, r++, 5, line);
    printAt(p, r++, 5, "in " + fileName + ": after an interruption the next X offers to continue.");
    setColor(p, p.colors.highlite);
    printAt(p, 23, 5, "Press any key to return to the exam");
    timedPause(p, 0);
}

// Runs the answering until the learner finishes; the paper is saved after every answer.
void answerExam(StudyLayer& p, ExamPaper& paper, ExamFiles& files) {
    std::string message;
    int fetched = -1;
    for (;;) {
        const ExamItem& item = paper.items[static_cast<std::size_t>(paper.position)];
        if (fetched != paper.position) {
            fetchQuestion(p, item.question);
            fetched = paper.position;
        }
        drawAnswerScreen(p, paper, message);
        message.clear();
        const std::string key = upper(p.platform.waitKey());
        const int last = static_cast<int>(paper.items.size()) - 1;
        if (key.size() == 1 && key[0] >= 'A' && key[0] <= 'D') {
            ExamItem& chosen = paper.items[static_cast<std::size_t>(paper.position)];
            if (chosen.given != key[0]) {
                chosen.given = key[0];
                files.save(paper);
            }
        } else if (key == keys::ENTER || key == keys::RIGHT) {
            if (paper.position < last)
                ++paper.position;
            else
                message = "This is the last question: U goes to one unanswered, Q finishes";
        } else if (key == keys::LEFT) {
            if (paper.position > 0)
                --paper.position;
            else
                message = "This is the first question";
        } else if (key == "U") {
            const int open = paper.firstUnanswered();
            if (open < 0)
                message = "Every question is answered: Q finishes the exam";
            else
                paper.position = open;
        } else if (key == "F" && !p.pool.presented.figureRef.empty()) {
            showFigure(p, p.pool.presented.figureRef, nullptr);
        } else if (key == "L") {
            runCalculator(p, p.calc);
        } else if (key == "H") {
            showExamHelp(p, files.name);
        } else if (key == "Q") {
            const int open = paper.unanswered();
            if (open == 0) return;
            drawAnswerScreen(p, paper, "");
            showMessage(p, std::to_string(open) + (open == 1 ? " question" : " questions") +
                               " unanswered - finish the exam? (Y/N)");
            if (askYesNo(p).value_or(false)) return;
        } else {
            message =
                "A-D answer, Enter or "
                "\x1a"
                " next, "
                "\x1b"
                " back, U unanswered, H Help, Q finish";
        }
    }
}

// ---- Recording -------------------------------------------------------------------

ExamResult resultOf(const ExamScore& score, double utc) {
    ExamResult r;
    r.utc = utc;
    r.right = score.right;
    r.total = score.total;
    r.passMark = score.passMark;
    r.passed = score.passed;
    for (int a = 0; a <= AREA_COUNT; ++a) {
        r.areaRight[static_cast<std::size_t>(a)] = score.areaRight[static_cast<std::size_t>(a)];
        r.areaAsked[static_cast<std::size_t>(a)] = score.areaAsked[static_cast<std::size_t>(a)];
    }
    return r;
}

// Each answered question once, with its final letter, into the pool's answer history;
// the result into NAME.exh; then the exam in progress is gone.
void recordExam(StudyLayer& p, const ExamPaper& paper, const ExamScore& score, ExamFiles& files) {
    for (const ExamItem& item : paper.items)
        if (item.given != EXAM_UNANSWERED)
            recordAnswer(p, item.question, item.given, true, "exam", "-", {});  // the result is drawn next
    const ExamResult result = resultOf(score, p.platform.clock.utcSeconds());
    runStep(p, SITE_OTHER, [&] { appendExamResult(p.platform.currentDirectory, p.pool.poolName, result); });
    files.remove();
}

// ---- Result and review -----------------------------------------------------------

void drawResult(StudyLayer& p, const ExamScore& score) {
    clearFramedScreen(p);
    drawExamTitle(p, "Result");
    setColor(p, p.colors.highlite);
    printAt(p, 3, 5, examScoreLine(score));
    printAt(p, 4, 5, passVerdict(score.total, score.right));
    setColor(p, p.colors.window);
    printAt(p, 6, 5, "By area");
    printAt(p, 6, 63, "right");
    setColor(p, p.colors.question);
    int row = 7;
    for (int a = 1; a <= AREA_COUNT; ++a) {
        const int asked = score.areaAsked[static_cast<std::size_t>(a)];
        if (asked == 0) continue;
        printAt(p, row, 5, p.pool.index.areas[a].line.substr(0, 54));
        printAt(p, row, 62,
                rightAligned(score.areaRight[static_cast<std::size_t>(a)], 2) + " of " + rightAligned(asked, 2));
        ++row;
    }
    const int misses = static_cast<int>(score.misses.size());
    setColor(p, p.colors.highlite);
    if (misses == 0) {
        printAt(p, 18, 5, "No question missed.");
    } else {
        printAt(p, 18, 5,
                std::to_string(misses) + (misses == 1 ? " question" : " questions") +
                    " missed: Enter, PgDn or "
                    "\x1a"
                    " shows the first, one after another.");
    }
    printAt(p, 19, 5, "Q or Esc goes back to the entry screen.");
    drawKeyLine(p, misses == 0 ? "Q/Esc Entry Screen" : "Enter/PgDn/→ First Miss - Q/Esc Entry Screen");
}

// The last line of `lines` (1 to 20) that is not blank; 0 when all are.
template <typename Lines>
int lastTextLine(const Lines& lines) {
    for (int k = TEXT_LINE_COUNT; k >= 1; --k)
        if (lines[static_cast<std::size_t>(k)].find_first_not_of(' ') != std::string::npos) return k;
    return 0;
}

// One miss: the question with the learner's choice in red and the key in green, and the
// explanation below it where both fit, else on its own after E.
void drawMiss(StudyLayer& p, const ExamPaper& paper, const ExamScore& score, int miss, bool explanationOnly) {
    const ExamItem& item = paper.items[static_cast<std::size_t>(score.misses[static_cast<std::size_t>(miss)])];
    fetchQuestion(p, item.question);
    const PresentedQuestion& q = p.pool.presented;
    CutRecord explanation;
    int explanationLength = 0;
    if (q.explanationNumber != 0) {
        explanation = explanationLines(p, q.explanationNumber);
        explanationLength = lastTextLine(explanation.lines);
    }
    const int questionLength = lastTextLine(p.pool.textLines);
    const bool fits = explanationLength == 0 || questionLength + 1 + explanationLength <= TEXT_LINE_COUNT;

    setColor(p, p.colors.basic);
    p.screen.cls();
    drawScreenFrame(p, 1, {});
    drawExamTitle(p, "Question " + std::to_string(score.misses[static_cast<std::size_t>(miss)] + 1) + " of " +
                         std::to_string(paper.items.size()) + " (" + item.key + ")");
    drawKeyLine(p, "Enter/PgDn/→ Next Miss - PgUp/← Previous" +
                       std::string(fits || explanationLength == 0 ? "" : " - E Explanation") + " - Q/Esc Leave");
    drawQuestion(p);
    setColor(p, p.colors.basic);
    printAt(p, 23, 2, std::string(63, ' '));
    setColor(p, p.colors.highlite);
    const std::string missLine =
        "Miss " + std::to_string(miss + 1) + " of " + std::to_string(score.misses.size()) + ": " +
        (item.given == EXAM_UNANSWERED ? std::string("not answered") : "your answer " + std::string(1, item.given)) +
        ", the correct answer " + q.correctAnswer;
    printAt(p, 23, 3, missLine);

    if (explanationOnly) {
        setColor(p, p.colors.window);
        for (int k = 1; k <= TEXT_LINE_COUNT; ++k) printAt(p, k + 1, 3, explanation.lines[static_cast<std::size_t>(k)]);
    } else {
        const bool mono = p.switches.monochromeDisplay;
        if (item.given != EXAM_UNANSWERED) {
            if (mono)
                highlightChoice(p, std::string(1, item.given), 0, 7);
            else
                highlightChoice(p, std::string(1, item.given), 15, 4);
        }
        highlightChoice(p, q.correctAnswer, 15, mono ? 0 : 2);
        if (fits && explanationLength > 0) {
            setColor(p, p.colors.window);
            for (int k = 1; k <= explanationLength; ++k)
                printAt(p, questionLength + 2 + k, 3, explanation.lines[static_cast<std::size_t>(k)]);
        }
    }
    showMessage(p, fits ? "" : explanationOnly ? "E shows the question again" : "E shows the explanation");
    drawExamPanel(
        p, {" Score", "  " + rightAligned(score.right, 2) + " of " + rightAligned(score.total, 2), "", " Passing",
            "  " + rightAligned(score.passMark, 2) + " of " + rightAligned(score.total, 2), "",
            score.passed ? " PASS" : " not yet", "", " Misses",
            "   " + rightAligned(miss + 1, 2) + " of " + rightAligned(static_cast<int>(score.misses.size()), 2)});
}

// Page 0 is the result, page k the k-th miss; returns when the learner leaves.
void showResultAndReview(StudyLayer& p, const ExamPaper& paper, const ExamScore& score) {
    const int misses = static_cast<int>(score.misses.size());
    int page = 0;
    bool explanationOnly = false;
    for (;;) {
        if (page == 0)
            drawResult(p, score);
        else
            drawMiss(p, paper, score, page - 1, explanationOnly);
        const std::string key = upper(p.platform.waitKey());
        if (key == "Q" || key == keys::ESCAPE) return;
        if (key == keys::ENTER || key == keys::PAGE_DOWN || key == keys::RIGHT) {
            if (page < misses) {
                ++page;
                explanationOnly = false;
            }
        } else if (key == keys::PAGE_UP || key == keys::LEFT) {
            if (page > 0) {
                --page;
                explanationOnly = false;
            }
        } else if (key == "E" && page > 0) {
            explanationOnly = !explanationOnly;
        } else if (key == "F" && page > 0 && !p.pool.presented.figureRef.empty()) {
            showFigure(p, p.pool.presented.figureRef, nullptr);
        }
    }
}

}  // namespace

void runExamDay(StudyLayer& p) {
    ExamFiles files{p, examFileName(p.pool.poolName)};
    std::optional<FileLock> lock;
    int holder = 0;
    runStep(p, SITE_OTHER, [&] {
        lock = FileLock::tryAcquire(p.platform.currentDirectory, lockFileName(files.name), FileLock::Mode::EXCLUSIVE,
                                    &holder);
    });
    if (!lock) {
        p.menu.menuMessage = holder != 0 ? "The exam is open in process " + std::to_string(holder)
                                         : "The exam is open in another process";
        return;
    }

    std::vector<std::string> keys(1);  // keys[q] for pool question q
    for (const PoolQuestion& question : loadedPoolShape(p).questions) keys.push_back(question.key);

    std::optional<ExamPaper> paper = paperToWorkOn(p, files, keys);
    if (!paper) return;
    files.save(*paper);

    answerExam(p, *paper, files);
    const ExamScore score = scoreExam(*paper, p.pool.index);
    recordExam(p, *paper, score, files);
    showResultAndReview(p, *paper, score);
}

}  // namespace praxo
