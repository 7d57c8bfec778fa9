// The practice examination: its draw on the shipped pools, its file, its score, and the
// whole exam driven by keys (answers changed and skipped, finish, record, review, continue).
#include <gtest/gtest.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

#include "learner/answer_history.h"
#include "learner/exam_history.h"
#include "platform/file_lock.h"
#include "study/exam.h"
#include "study/study.h"
#include "study_fixture.h"
#include "support/scoped_env.h"
#include "ui/ui_support.h"

namespace praxo::testing::study {
namespace {

// ---- The draw on the shipped pools --------------------------------------------------

struct ShippedPool {
    const char* name;
    int length;
    bool grouped;
};

TEST(ExamDraw, ShippedPoolsGiveOneQuestionPerGroupAndEveryAreaItsQuota) {
    const ShippedPool pools[] = {{"TECH", 35, true}, {"GENERAL", 35, true}, {"EXTRA", 50, true}, {"SAMPLE", 18, false}};
    for (const ShippedPool& shipped : pools) {
        FakeProgram fp;
        for (const char* ext : {".qdb", ".qdx", ".edx", ".edb"})
            std::filesystem::copy_file(std::filesystem::path(PRAXO_DATA_DIR) / (std::string(shipped.name) + ext),
                                       fp.fake.dir.path() / (std::string(shipped.name) + ext));
        Program& p = fp.program;
        p.pool.poolName = shipped.name;
        loadStudyPool(p);
        const PoolIndex& index = p.pool.index;
        // What an area can give: one question per group (or per question without groups).
        std::map<int, std::set<std::string>> groupsOfArea;
        for (int q = 1; q <= index.questionCount; ++q)
            groupsOfArea[index.entries[q].area].insert(index.entries[q].group.empty() ? "#" + std::to_string(q)
                                                                                      : index.entries[q].group);
        for (const auto& values : {std::vector<double>{0.5}, {0.0, 0.999}, {0.13, 0.71, 0.42, 0.97, 0.05}}) {
            fp.fake.random.values = values;
            fp.fake.random.nextIndex = 0;
            const std::vector<int> drawn = drawExamQuestions(p);
            EXPECT_EQ(static_cast<int>(drawn.size()), shipped.length) << shipped.name;
            std::map<int, int> perArea;
            std::set<std::string> groups;
            int lastArea = 0;
            for (int q : drawn) {
                const QuestionEntry& e = index.entries[q];
                EXPECT_GE(e.area, lastArea) << shipped.name << " areas in order";
                lastArea = e.area;
                ++perArea[e.area];
                EXPECT_EQ(e.group.empty(), !shipped.grouped) << shipped.name;
                EXPECT_TRUE(groups.insert(e.group.empty() ? "#" + std::to_string(q) : e.group).second)
                    << shipped.name << ": group " << e.group << " twice";
            }
            for (int a = 1; a <= AREA_COUNT; ++a) {
                const int canGive = std::min<int>(index.areas[a].examQuota, static_cast<int>(groupsOfArea[a].size()));
                EXPECT_EQ(perArea[a], canGive) << shipped.name << " area " << a;
            }
        }
    }
}

TEST(ExamDraw, AreaWithFewerGroupsThanItsQuotaGivesOnePerGroup) {
    Pool pool;
    pool.quotas = {3, 1, 0, 0, 0, 0, 0, 0, 0};
    for (const char* g : {"T1A", "T1A", "T1B", "T1B"}) pool.add(1).areaField = std::string("1") + g;
    pool.add(2).areaField = "2T2A";
    StudyProgram sp(pool);
    const std::vector<int> drawn = drawExamQuestions(sp.p());
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_NE(sp.p().pool.index.entries[drawn[0]].group, sp.p().pool.index.entries[drawn[1]].group);
    EXPECT_EQ(drawn[2], 5);
    EXPECT_EQ(sp.p().pool.index.areas[1].examQuota, 3) << "the pool's quotas stay as loaded";
}

// ---- The file -----------------------------------------------------------------------

const std::vector<std::string> KEYS{"", "T1A01", "T1A02", "T2B01", "T2B02"};

TEST(ExamFile, WrittenAndReadBack) {
    ExamPaper paper;
    paper.startedUtc = 1797847200.7;
    paper.position = 1;
    paper.items = {{3, "T2B01", 'C'}, {1, "T1A01", EXAM_UNANSWERED}};
    const std::string text = examFileText(paper);
    EXPECT_EQ(text, "PRAXO-EXAM 1 1797847200 1 2\r\n3 T2B01 C\r\n1 T1A01 -\r\n");
    const ExamFileRead read = parseExamFile(text, KEYS);
    ASSERT_TRUE(read.paper) << read.problem;
    EXPECT_EQ(read.paper->startedUtc, 1797847200.0);
    EXPECT_EQ(read.paper->position, 1);
    ASSERT_EQ(read.paper->items.size(), 2u);
    EXPECT_EQ(read.paper->items[0].question, 3);
    EXPECT_EQ(read.paper->items[0].given, 'C');
    EXPECT_EQ(read.paper->items[1].given, EXAM_UNANSWERED);
    EXPECT_EQ(read.paper->answered(), 1);
    EXPECT_EQ(read.paper->firstUnanswered(), 1);
}

TEST(ExamFile, DamagedOrForeignFilesAreRefusedWithTheReason) {
    const struct {
        const char* text;
        const char* problem;
    } cases[] = {
        {"", "it is empty"},
        {"PRAXO-EXAM 1 100 0 2\r\n1 T1A01 A\r\n2 T1A02 B", "its last line is cut off"},
        {"PRAXO-EXAM 1 100 0 3\r\n1 T1A01 A\r\n2 T1A02 B\r\n", "it has not all its questions"},
        {"PRAXO-EXAM 2 100 0 1\r\n1 T1A01 A\r\n", "it is no exam file of this program"},
        {"PRAXO-EXAM 1 100 5 1\r\n1 T1A01 A\r\n", "line 1 is damaged"},
        {"PRAXO-EXAM 1 100 0 1\r\n1 T1A01 E\r\n", "line 2 is damaged"},
        {"PRAXO-EXAM 1 100 0 1\r\nx T1A01 A\r\n", "line 2 is damaged"},
        {"PRAXO-EXAM 1 100 0 1\r\n2 T1A01 A\r\n", "question T1A01 is not in the pool as it was"},
        {"PRAXO-EXAM 1 100 0 1\r\n9 T1A01 A\r\n", "question T1A01 is not in the pool as it was"},
        {"PRAXO-EXAM 1 100 0 2\r\n1 T1A01 A\r\n1 T1A01 B\r\n", "line 3 repeats a question"},
    };
    for (const auto& c : cases) {
        const ExamFileRead read = parseExamFile(c.text, KEYS);
        EXPECT_FALSE(read.paper) << c.text;
        EXPECT_EQ(read.problem, c.problem) << c.text;
    }
}

// ---- The score ----------------------------------------------------------------------

// A paper of `total` questions in area 1 (and area 2 from the 21st), every key A: the
// first `right` answered A, then `wrong` answered B, the rest unanswered.
struct ScoredPaper {
    PoolIndex index;
    ExamPaper paper;
    ScoredPaper(int total, int right, int wrong) {
        for (int q = 1; q <= total; ++q) {
            index.entries[q].correctAnswer = "A";
            index.entries[q].area = static_cast<std::int16_t>(q <= 20 ? 1 : 2);
            const char given = q <= right ? 'A' : q <= right + wrong ? 'B' : EXAM_UNANSWERED;
            paper.items.push_back({q, "#" + std::to_string(q), given});
        }
    }
};

TEST(ExamScore, PassMarkBoundaryAndTheWordsOfTheResult) {
    const struct {
        int total, right;
        bool passed;
        const char* line;
        const char* verdict;
    } cases[] = {
        {35, 25, false, "You answered 25 of 35 correctly (71 %)", "Passing is 26 of 35: you would not pass yet"},
        {35, 26, true, "You answered 26 of 35 correctly (74 %)", "Passing is 26 of 35: you would PASS"},
        {50, 36, false, "You answered 36 of 50 correctly (72 %)", "Passing is 37 of 50: you would not pass yet"},
        {50, 37, true, "You answered 37 of 50 correctly (74 %)", "Passing is 37 of 50: you would PASS"},
    };
    for (const auto& c : cases) {
        ScoredPaper s(c.total, c.right, c.total - c.right);
        const ExamScore score = scoreExam(s.paper, s.index);
        EXPECT_EQ(score.passed, c.passed) << c.line;
        EXPECT_EQ(examScoreLine(score), c.line);
        EXPECT_EQ(passVerdict(score.total, score.right), c.verdict);
    }
}

TEST(ExamScore, UnansweredCountsWrongAndTheMissesAreExactlyTheWrongOnes) {
    ScoredPaper s(35, 24, 3);       // 24 right, 3 wrong, 8 unanswered
    s.paper.items[30].given = 'A';  // one of the unanswered answered right after all
    const ExamScore score = scoreExam(s.paper, s.index);
    EXPECT_EQ(score.right, 25);
    EXPECT_FALSE(score.passed);
    std::vector<int> expected{24, 25, 26, 27, 28, 29, 31, 32, 33, 34};
    EXPECT_EQ(score.misses, expected);
    EXPECT_EQ(score.areaAsked[1], 20);
    EXPECT_EQ(score.areaRight[1], 20);
    EXPECT_EQ(score.areaAsked[2], 15);
    EXPECT_EQ(score.areaRight[2], 5);
}

// ---- The exam on screen -------------------------------------------------------------

// The study pool with two questions in each area (quota 1: an exam of nine) on a
// keyboard that keeps every screen, in UTC.
struct ExamProgram : SnapshotProgram {
    struct ZoneReread {
        ~ZoneReread() { ::tzset(); }
    } zoneReread;  // destroyed after tz below has put TZ back
    ScopedEnv tz{"TZ", "UTC0"};
    explicit ExamProgram(const std::filesystem::path& dir = {}) {
        ::tzset();
        platform.currentDirectory = dir.empty() ? fake.dir.path() : dir;
        platform.driveB = fake.driveBDir.path();
        if (dir.empty()) areaPool(2, 1).write(fake.dir);
        program.pool.poolName = "TEST";
        program.pool.poolLetter = "T";
        loadStudyPool(program);
        program.screen.cls();
    }
    // Runs X until it returns (true) or the keys run out (false: the program "killed").
    bool run(const std::vector<std::string>& keys) {
        for (const std::string& k : keys) keyboard.add(k);
        try {
            runExamDay(program);
            return true;
        } catch (const KeysExhausted&) {
            return false;
        }
    }
    std::string file(const std::string& name) const {
        std::ifstream in(platform.currentDirectory / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::optional<ExamPaper> kept() {
        std::vector<std::string> keys(1);
        for (int q = 1; q <= program.pool.index.questionCount; ++q) keys.push_back("#" + std::to_string(q));
        return parseExamFile(file("TEST.exm"), keys).paper;
    }
    char key(int q) { return program.pool.index.entries[q].correctAnswer[0]; }
    const TextScreen& lastSeen() const { return keyboard.seen.back().screen; }
    // The screen at the last key wait whose title bar held `text`.
    const TextScreen* lastWith(int row, const std::string& text) const {
        for (auto it = keyboard.seen.rbegin(); it != keyboard.seen.rend(); ++it)
            if (it->screen.row(row).find(text) != std::string::npos) return &it->screen;
        return nullptr;
    }
};

const std::string ENTER = keys::ENTER;
const std::string LEFT = keys::LEFT;

TEST(ExamDay, AnswersAreChangedSkippedAndComeBackToNothingMarkedRightOrWrong) {
    ExamProgram ep;
    // Q1: B then A; Q2 skipped; Q3: C; back to Q2 with the left arrow; U from Q1 finds Q2.
    EXPECT_FALSE(ep.run({"b", "a", ENTER, ENTER, "c", LEFT, LEFT, "u"}));
    const TextScreen& s = ep.lastSeen();
    EXPECT_NE(s.row(1).find("Exam Day Practice"), std::string::npos) << s.row(1);
    EXPECT_NE(s.row(1).find("╡Question 2 of 9 (#"), std::string::npos) << s.row(1);
    EXPECT_EQ(s.text(23, 67, 13), "╚═╡EXAM╞════╝");
    EXPECT_EQ(s.text(3, 68, 11), " Answered  ");
    EXPECT_EQ(s.text(4, 68, 6), "     2");
    EXPECT_EQ(s.text(6, 68, 11), " Unanswered");
    EXPECT_EQ(s.text(7, 68, 6), "     7");
    EXPECT_EQ(s.text(9, 68, 10), " ■·■······");

    // The answer stays marked on its question; nothing says right or wrong.
    const TextScreen* first = ep.lastWith(1, "╡Question 1 of 9");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->text(23, 43, 1), "A");
    EXPECT_EQ(first->attributeAt(4, 3), (Attr{0, 7})) << "A- one marked";
    EXPECT_NE(first->attributeAt(5, 3), (Attr{0, 7})) << "B- two no longer marked";
    for (const auto& seen : ep.keyboard.seen) {
        EXPECT_EQ(seen.screen.row(24).find("Correct"), std::string::npos);
        EXPECT_EQ(seen.screen.row(25).find("Detailed Score"), std::string::npos) << "S is not offered";
    }

    const std::optional<ExamPaper> kept = ep.kept();
    ASSERT_TRUE(kept);
    ASSERT_EQ(kept->items.size(), 9u);
    EXPECT_EQ(kept->items[0].given, 'A');
    EXPECT_EQ(kept->items[1].given, EXAM_UNANSWERED);
    EXPECT_EQ(kept->items[2].given, 'C');
    EXPECT_EQ(kept->answered(), 2);
}

TEST(ExamDay, FinishedExamIsScoredRecordedAndEveryMissReviewed) {
    ExamProgram ep;
    // Draw the same exam the run will draw, to know its keys.
    const std::vector<int> drawn = drawExamQuestions(ep.program);
    ep.fake.random.nextIndex = 0;
    ASSERT_EQ(drawn.size(), 9u);
    auto wrong = [&](int q) { return std::string(1, ep.key(q) == 'A' ? 'B' : 'A'); };
    // 1 right, 6 wrong, 2 unanswered (items 8 and 9).
    std::vector<std::string> keys{std::string(1, ep.key(drawn[0])), ENTER};
    for (int i = 1; i <= 6; ++i) {
        keys.push_back(wrong(drawn[static_cast<std::size_t>(i)]));
        keys.push_back(ENTER);
    }
    keys.insert(keys.end(), {"q", "n", "q", "y"});
    // The review: first miss, next five, and one Enter too many; back one, forward, leave.
    for (int i = 0; i < 9; ++i) keys.push_back(i % 2 ? keys::PAGE_DOWN : ENTER);
    keys.insert(keys.end(), {keys::PAGE_UP, keys::RIGHT, "q"});
    ASSERT_TRUE(ep.run(keys));

    EXPECT_TRUE(ep.lastWith(24, "2 questions unanswered - finish the exam? (Y/N)"));
    const TextScreen* result = ep.lastWith(3, "You answered");
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->text(3, 5, 38), "You answered 1 of 9 correctly (11 %)  ");
    EXPECT_EQ(result->text(4, 5, 41), "Passing is 7 of 9: you would not pass yet");
    // Per area: the first area right, every other one missed.
    EXPECT_EQ(result->text(7, 5, 25), "T1A Rules and regulations");
    EXPECT_EQ(result->text(7, 62, 8), " 1 of  1");
    EXPECT_EQ(result->text(8, 62, 8), " 0 of  1");
    EXPECT_NE(result->row(1).find("═╡Result╞═"), std::string::npos) << result->row(1);
    EXPECT_EQ(result->text(18, 5, 19), "8 questions missed:");

    // Every miss once, in exam order, with its letters; the review stops at the last.
    std::vector<std::string> missLines;
    for (const auto& seen : ep.keyboard.seen) {
        const std::string line = seen.screen.text(23, 3, 50);
        if (line.rfind("Miss ", 0) == 0 && (missLines.empty() || missLines.back() != line)) missLines.push_back(line);
    }
    std::vector<std::string> expected;
    for (int i = 1; i <= 8; ++i) {
        const int q = drawn[static_cast<std::size_t>(i)];
        std::string line = "Miss " + std::to_string(i) +
                           " of 8: " + (i <= 6 ? "your answer " + wrong(q) : std::string("not answered")) +
                           ", the correct answer " + std::string(1, ep.key(q));
        expected.push_back(line + std::string(50 - line.size(), ' '));
    }
    expected.push_back(expected[6]);  // PgUp from the last
    expected.push_back(expected[7]);  // and forward again
    EXPECT_EQ(missLines, expected);
    const TextScreen* miss = ep.lastWith(23, "Miss 1 of 8");
    ASSERT_NE(miss, nullptr);
    const int q = drawn[1];
    auto choiceRow = [](char letter) { return 4 + (letter - 'A'); };
    EXPECT_EQ(miss->attributeAt(choiceRow(wrong(q)[0]), 3), (Attr{15, 4})) << "the learner's letter";
    EXPECT_EQ(miss->attributeAt(choiceRow(ep.key(q)), 3), (Attr{15, 2})) << "the key";

    // Recorded: seven exam answers with their final letters, the result, no exam in progress.
    const HistoryRead history = readHistory(ep.platform.currentDirectory, "TEST");
    ASSERT_EQ(history.answers.size(), 7u);
    for (const Answer& a : history.answers) {
        EXPECT_EQ(a.mode, "exam");
        EXPECT_EQ(a.session, "-");
    }
    EXPECT_EQ(history.answers[0].given, ep.key(drawn[0]));
    const std::vector<ExamResult> results = readExamResults(ep.platform.currentDirectory, "TEST");
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].right, 1);
    EXPECT_EQ(results[0].total, 9);
    EXPECT_EQ(results[0].passMark, 7);
    EXPECT_FALSE(results[0].passed);
    EXPECT_EQ(results[0].areaAsked[2], 1);
    EXPECT_EQ(results[0].areaRight[1], 1);
    EXPECT_FALSE(std::filesystem::exists(ep.platform.currentDirectory / "TEST.exm"));
}

TEST(ExamDay, ReviewShowsTheExplanationUnderTheQuestionOrOnItsOwnWhenBothDoNotFit) {
    Pool pool;
    pool.quotas = {2, 0, 0, 0, 0, 0, 0, 0, 0};
    pool.add(1, "B").explanation = 1;
    pool.add(1, "B").explanation = 2;
    pool.explanations.push_back(record({"Short: two is right.", ""}));
    std::vector<std::string> longer;
    for (int k = 1; k <= 15; ++k) longer.push_back("Line " + std::to_string(k) + " of the long explanation.");
    pool.explanations.push_back(record(longer));
    TempDir dir;
    pool.write(dir);
    ExamProgram ep(dir.path());
    // Both answered A (wrong), finished, then the two misses in pool order of the draw.
    ASSERT_TRUE(ep.run({"a", ENTER, "a", "q", ENTER, "e", ENTER, "e", "e", "q"}));
    const TextScreen* shortOne = ep.lastWith(9, "Short: two is right.");
    ASSERT_NE(shortOne, nullptr) << "the short explanation below the question's seven lines";
    EXPECT_EQ(shortOne->text(9, 3, 20), "Short: two is right.");
    EXPECT_NE(shortOne->row(25).find("Q/Esc Leave"), std::string::npos);
    const TextScreen* longOne = ep.lastWith(24, "E shows the explanation");
    ASSERT_NE(longOne, nullptr);
    EXPECT_EQ(longOne->row(9).find("Line 1 of"), std::string::npos) << "not under the question";
    const TextScreen* alone = ep.lastWith(24, "E shows the question again");
    ASSERT_NE(alone, nullptr);
    EXPECT_EQ(alone->text(2, 3, 30), "Line 1 of the long explanation");
    EXPECT_EQ(alone->text(16, 3, 31), "Line 15 of the long explanation");
}

TEST(ExamDay, InterruptedExamIsOfferedAndContinuedWhereItStood) {
    ExamProgram first;
    const std::vector<int> drawn = drawExamQuestions(first.program);
    first.fake.random.nextIndex = 0;
    EXPECT_FALSE(first.run({"a", ENTER, "b", ENTER}));  // the program ends at question 3

    ExamProgram second(first.platform.currentDirectory);
    std::vector<std::string> keys{"y", ENTER};
    for (int i = 2; i < 9; ++i)
        keys.insert(keys.end(), {std::string(1, second.key(drawn[static_cast<std::size_t>(i)])), ENTER});
    keys.push_back("q");  // all answered: no question asked
    keys.push_back("q");  // leave the result
    ASSERT_TRUE(second.run(keys));
    const TextScreen& offer = second.keyboard.seen.front().screen;
    EXPECT_EQ(offer.text(12, 5, 68), "Continue the exam you started on 2026-12-21 (2 of 9 answered)? (Y/N)");
    EXPECT_NE(second.keyboard.seen[1].screen.row(1).find("Question 2 of 9"), std::string::npos)
        << "continued at the question of the last answer";
    EXPECT_FALSE(second.lastWith(24, "unanswered - finish")) << "nothing left unanswered: Q finishes at once";
    const std::vector<ExamResult> results = readExamResults(second.platform.currentDirectory, "TEST");
    ASSERT_EQ(results.size(), 1u);
    const int firstTwoRight = (first.key(drawn[0]) == 'A') + (first.key(drawn[1]) == 'B');
    EXPECT_EQ(results[0].right, 7 + firstTwoRight);
    EXPECT_EQ(readHistory(second.platform.currentDirectory, "TEST").answers.size(), 9u);
}

TEST(ExamDay, NotContinuingDrawsANewExamAndADamagedFileIsReplacedOnlyWhenAsked) {
    ExamProgram ep;
    EXPECT_FALSE(ep.run({"a"}));
    ASSERT_EQ(ep.kept()->answered(), 1);
    EXPECT_FALSE(ep.run({"n"}));
    EXPECT_EQ(ep.kept()->answered(), 0) << "a new exam";

    ep.fake.dir.write("TEST.exm", "PRAXO-EXAM 1 100 0 2\r\n1 #1 A\r\n");
    EXPECT_TRUE(ep.run({"n"}));
    EXPECT_NE(ep.lastSeen().row(11).find("TEST.exm cannot be continued: it has not all its questions"),
              std::string::npos);
    EXPECT_EQ(ep.file("TEST.exm"), "PRAXO-EXAM 1 100 0 2\r\n1 #1 A\r\n") << "kept when the learner says no";
    EXPECT_FALSE(ep.run({"y"}));
    EXPECT_EQ(ep.kept()->items.size(), 9u);
}

TEST(ExamDay, ExamOpenInAnotherProcessIsRefusedWithItsHolder) {
    ExamProgram ep;
    std::optional<FileLock> other =
        FileLock::tryAcquire(ep.platform.currentDirectory, "TEST.exm.lck", FileLock::Mode::EXCLUSIVE);
    ASSERT_TRUE(other);
    EXPECT_TRUE(ep.run({}));
    EXPECT_EQ(ep.program.menu.menuMessage, "The exam is open in process " + std::to_string(::getpid()));
    EXPECT_FALSE(std::filesystem::exists(ep.platform.currentDirectory / "TEST.exm"));
}

}  // namespace
}  // namespace praxo::testing::study
