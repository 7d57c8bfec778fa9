#pragma once
// The study engine: session state and file, question loop, question screen, answer
// feedback, question selection, summary with exit options, detailed score chart.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "study/study_layer.h"

namespace praxo {

// ---- Session state and session file ----------------------------------------------

// Lines of the session file of a pool of up to 522 questions: two for each of the 525
// question slots, two for each of the nine areas. A larger pool of N questions has
// N + 3 slots, so 2 (N + 3) + 18 lines.
constexpr int SESSION_FILE_LINES = 2 * QUESTION_SLOTS + 2 * AREA_COUNT;  // 1068
int sessionFileLines(int questionCount);

// The retry rule: the indicator after an answer to a question holding `before`.
// Credited indicators are final and stay as they are.
std::int16_t indicatorAfterAnswer(std::int16_t before, bool correct);

// True for the five indicator values.
bool isValidIndicator(int value);

// Loads the pool of p.pool.poolName (loadPoolIndex) and fits the session to it: its
// question slots and the questions in play.
void loadStudyPool(StudyLayer& p);

void computeSessionStats(StudyLayer& p);
// Ends the program with "Error: invalid Score indicator" on an unknown indicator.
void computeAreaTallies(StudyLayer& p);

// The session file as the summary's save writes it now: the session fields (area chosen,
// sample-test flag, question on screen, auto-weighted) go into their slots first.
std::string sessionFileText(StudyLayer& p);
// Writes the session file `sessionFileName` (sessionFileLines lines) in the current directory,
// replacing the old one only once the new one is complete, and keeps the same text for
// an end from outside. Throws Failure on error.
void saveSession(StudyLayer& p);
// Keeps the session file as a save would write it now for an end from outside (Ctrl-C,
// a terminating signal, the terminal closing); nothing is written yet.
void keepSessionForExit(StudyLayer& p);
// The save after an answer, under the failure handler like the summary's; after a
// write-protect wait the question screen is drawn again.
void saveAnsweredSession(StudyLayer& p);
// Runs `write` (a file write that follows an answer) under the failure handler. A
// write-protect wait clears the screen: after a second attempt `redraw` (when given) draws
// it again and the answer letter echoed after the prompt is put back.
void runAnswerWrite(StudyLayer& p, const std::function<void()>& write, const std::function<void()>& redraw);
// Reads the session file into the state and sets the four session fields.
// A damaged file ends in a Failure with a message of its own.
void loadSession(StudyLayer& p);

// ---- Question screen --------------------------------------------------------------

void drawQuestion(StudyLayer& p);
void drawSidePanel(StudyLayer& p);
// Row 23 of the side panel: "╚═╡", `name` (at most 8 characters), "╞", "═" to fill, "╝".
void drawNamePanel(StudyLayer& p, const std::string& name);
void drawProgressBars(StudyLayer& p);

// ---- Answer feedback --------------------------------------------------------------

// The feedback on an answer: the retry rule, the session saved, the verdict shown. An answer
// the learner gave (`given`, "A" to "D"; not the written test's automatic one) goes into the
// pool's answer history first; without `given` nothing is recorded.
void recordAnswer(StudyLayer& p, bool correct, char given = 0);
// The feedback screen alone, for a question screen framed with `marks` whose side panel
// `drawPanel` draws again after a figure: verdict, the correct choice marked, a key, then
// the figure or the explanation it asks for.
void showAnswerFeedback(StudyLayer& p, bool correct, FrameMarks marks, const std::function<void()>& drawPanel);
void highlightCorrectAnswer(StudyLayer& p, int backColour);
// Rewrites the lines of choice `letter` ("A" to "D") of the question text in the colours
// given: from its "X-" line to the next choice's line or a line of ten leading blanks.
void highlightChoice(StudyLayer& p, const std::string& letter, int foreground, int background);

// ---- Question selection -----------------------------------------------------------

// The test area walk of a sample or written test: true when `candidate` may be taken.
// Moves on to the next area (at most one per call) once the current one has its quota;
// a question of a group already answered in this test is refused. An area of 0 stops
// the program with "Error in  q Invalid Segment type" on the status row.
bool checkTestArea(StudyLayer& p, int candidate);

// One question of a test's draw in `area`: a group that no used question belongs to
// (`used(q)`), drawn uniformly, then one of its questions of the area, uniformly. A
// question without a group is a group of its own. 0 when the area has no open group; a
// question of area 0 stops the program as the walk does.
int drawFromOpenGroup(StudyLayer& p, int area, const std::function<bool(int)>& used);
// A whole examination drawn that way: areas in order, each its quota of questions, or
// one for each group it has when it has fewer. Uses the pool's quotas as loaded.
std::vector<int> drawExamQuestions(StudyLayer& p);

// The next question of the session's mode. A test on a pool with groups draws it group by
// group, and stops at a question of area 0 as the walk does.
void selectNextQuestion(StudyLayer& p);
// The draw weight of an area before the weights are scaled to sum to about 100
// (from its tally, as computeAreaTallies left it).
std::int16_t areaDrawWeight(const StudyLayer& p, int area);
void chooseWeightedArea(StudyLayer& p);
void selectSpecificArea(StudyLayer& p);

// ---- Summary, exit options, detailed score ----------------------------------------

// "Passing is 26 of 35: you would PASS" or "... you would not pass yet": the mark is the
// smallest whole number of first-try answers at or above 74 % of the test (passMarkFor).
std::string passVerdict(int testQuestions, int firstTryCorrect);
// True when every question a test loaded from its session file has tried was answered by
// the learner in that session: the pool's history holds a test answer of the session to it.
// A written test's answers are the program's own and never go into the history.
bool testAnswersAreTheLearners(StudyLayer& p);

// The comprehension estimate of the summary (calls computeAreaTallies).
int comprehensionEstimate(StudyLayer& p);
void showSummary(StudyLayer& p, bool resumeAllowed);
void showDetailedScore(StudyLayer& p);

// ---- Question loop ----------------------------------------------------------------

// Returns only when restartRequested is set (back to the pool choice).
void runQuestionLoop(StudyLayer& p);
// The question screen as it stands after a command: frame, side panel, question, bars.
void redrawQuestionScreen(StudyLayer& p);
// Reads keys until one of `validKeys` comes (F only when the question has a figure), with
// the echo and the "Incorrect Entry" message; returns it in upper case. During a written
// test the key is "A" without a wait.
std::string readQuestionKey(StudyLayer& p, std::string_view validKeys);

}  // namespace praxo
