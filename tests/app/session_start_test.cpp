#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>

#include <unistd.h>

#include "app/entry_menu.h"
#include "app/failure_handler.h"
#include "app/session_start.h"
#include "app/startup.h"
#include "pool/pool_index.h"
#include "shell_fixture.h"
#include "study/study.h"
#include "ui/menu.h"

namespace praxo {
namespace {

using testing::ShellProgram;

// A program with the nine-question fixture pool "TEST" loaded (pool letter T).
struct LoadedPool : ShellProgram {
    LoadedPool() {
        testing::ninePool().write(fake.dir, "TEST");
        program.pool.poolName = "TEST";
        program.pool.poolLetter = "T";
        loadStudyPool(program);
    }
    // Runs `step` until it waits for a key that is not scripted (the question loop's first
    // question); false when it ended the program instead.
    template <class Step>
    bool runsIntoTheLoop(Step step) {
        try {
            step();
        } catch (const testing::KeysExhausted&) {
            return true;
        } catch (const ProgramEnd&) {
            return false;
        }
        ADD_FAILURE() << "returned";
        return false;
    }
};

TEST(SessionName, Rule) {
    struct Case {
        const char* name;
        bool legal;
    };
    const Case cases[] = {{"ab", true},   {"FRED", true}, {"A?B", true}, {"X=Y", true}, {"<>@", true},  {"", true},
                          {"R2D2", true}, {"ham1", true}, {"0", true},   {"19", true},  {"a b", false}, {"ab ", false},
                          {"a-b", false}, {";", false},   {"[", false},  {"`", false},  {"{", false},   {"a.b", false},
                          {"a/b", false}, {"/", false},   {":", false},  {"1 2", false}};
    for (const auto& c : cases) EXPECT_EQ(isLegalSessionName(c.name), c.legal) << c.name;
}

TEST(SessionName, LeadingBlanksAreDroppedAndTheFileCarriesThePoolLetter) {
    LoadedPool f;
    f.keyboard.type("  ab");
    f.keyboard.add(keys::ENTER);
    EXPECT_TRUE(f.runsIntoTheLoop([&] { nameNewSession(f.program); }));
    EXPECT_EQ(f.program.session.sessionFileName, "ab.SCT");
    const TextScreen& box = f.keyboard.seen[0].screen;
    EXPECT_NE(box.row(18).find("Enter Name Under Which This Session Will Be Saved"), std::string::npos);
    EXPECT_NE(box.row(19).find(" You may use up to 8 letters - "), std::string::npos);
}

TEST(SessionName, IllegalNamesAreRefusedUntilALegalOneAndEmptyGivesNoname) {
    LoadedPool f;
    f.keyboard.type("R-2");
    f.keyboard.add(keys::ENTER);
    f.keyboard.type("a b");
    f.keyboard.add(keys::ENTER);
    f.keyboard.add(keys::ENTER);  // nothing typed
    EXPECT_TRUE(f.runsIntoTheLoop([&] { nameNewSession(f.program); }));
    EXPECT_EQ(f.program.session.sessionFileName, "NONAME.SCT");
    int refused = f.firstSeen("Illegal File Name - Try Again");
    ASSERT_GT(refused, 0);
    EXPECT_EQ(f.keyboard.seen[static_cast<std::size_t>(refused)].screen.text(19, 26, 39),
              " You may use up to 8 letters -         ")
        << "the field is emptied";
    EXPECT_GT(f.firstSeen("Illegal File Name - Try Again", 6), 0) << "the prompt stays for every further attempt";
}

TEST(SessionName, NinthCharacterCannotBeTyped) {
    LoadedPool f;
    f.keyboard.type("abcdefghi");
    f.keyboard.add(keys::ENTER);
    EXPECT_TRUE(f.runsIntoTheLoop([&] { nameNewSession(f.program); }));
    EXPECT_EQ(f.program.session.sessionFileName, "abcdefgh.SCT");
}

TEST(SessionName, AnExistingSessionIsReplacedOnlyAfterYes) {
    struct Case {
        const char* answer;
        const char* fileName;
    };
    for (const Case& c : {Case{"y", "exam.SCT"}, Case{"N", "other.SCT"}}) {
        SCOPED_TRACE(c.answer);
        LoadedPool f;
        f.fake.dir.write("EXAM.sct", "old");
        f.keyboard.type("exam");
        f.keyboard.add(keys::ENTER);
        f.keyboard.add("x");  // neither Y nor N: asked on
        f.keyboard.add(c.answer);
        f.keyboard.type("other");
        f.keyboard.add(keys::ENTER);
        EXPECT_TRUE(f.runsIntoTheLoop([&] { nameNewSession(f.program); }));
        EXPECT_EQ(f.program.session.sessionFileName, c.fileName);

        const std::string question = "Session EXAM exists - replace it? (Y/N)";
        const int asked = f.firstSeen(question);
        ASSERT_GT(asked, 0);
        const TextScreen& box = f.keyboard.seen[static_cast<std::size_t>(asked)].screen;
        // Where the name box shows its prompt, in its colours, on the blanked prompt row.
        EXPECT_EQ(box.text(18, 25, 39), question);
        EXPECT_EQ(box.text(18, 23, 55), "│ " + question + std::string(13, ' ') + "│");
        const std::pair<int, int> window{f.program.colors.window.foreground, f.program.colors.window.background};
        EXPECT_EQ(box.attributeAt(18, 25), window);
        EXPECT_EQ(box.attributeAt(18, 63), window);
        const TextScreen& next = f.keyboard.seen[static_cast<std::size_t>(asked) + 1].screen;
        EXPECT_NE(next.row(18).find(question), std::string::npos) << "asked again after a key that is neither";
        // Nothing is replaced before the first answer.
        EXPECT_EQ(f.fake.dir.read("EXAM.sct"), "old");
    }
    // N leads back to the name box.
    LoadedPool f;
    f.fake.dir.write("exam.SCT", "old");
    f.keyboard.type("exam");
    f.keyboard.add(keys::ENTER);
    f.keyboard.add("n");
    EXPECT_TRUE(f.runsIntoTheLoop([&] { nameNewSession(f.program); }));
    EXPECT_NE(f.lastSeen().row(18).find("Enter Name Under Which This Session Will Be Saved"), std::string::npos);
}

TEST(SessionLock, ASessionOpenElsewhereIsRefusedWithItsProcessAndADeadHolderNeverBlocks) {
    // Another instance holds EXAM open (a lock of its own open file is another holder).
    LoadedPool f;
    f.fake.dir.write("exam.SCT", "");
    std::optional<FileLock> other = FileLock::tryAcquire(f.fake.dir.path(), "EXAM.SCT.lck", FileLock::Mode::EXCLUSIVE);
    ASSERT_TRUE(other);
    const std::string refused = "EXAM is open in process " + std::to_string(::getpid()) + " - Try Again";
    // N with its name, in any letter case: refused before the replace question.
    f.keyboard.type("Exam");
    f.keyboard.add(keys::ENTER);
    f.keyboard.type("free");
    f.keyboard.add(keys::ENTER);
    EXPECT_TRUE(f.runsIntoTheLoop([&] { nameNewSession(f.program); }));
    EXPECT_EQ(f.program.session.sessionFileName, "free.SCT");
    EXPECT_GT(f.firstSeen(refused), 0);
    EXPECT_EQ(f.firstSeen("replace it?"), -1);
    EXPECT_FALSE(FileLock::tryAcquire(f.fake.dir.path(), "FREE.SCT.lck", FileLock::Mode::EXCLUSIVE))
        << "the session now studied is held";

    // Resume: back to the entry screen with the holder named; the file is not read.
    LoadedPool g;
    g.fake.dir.write("exam.SCT", "damaged");
    std::optional<FileLock> held = FileLock::tryAcquire(g.fake.dir.path(), "EXAM.SCT.lck", FileLock::Mode::EXCLUSIVE);
    EXPECT_FALSE(resumeSession(g.program));  // the one session file is chosen at once
    EXPECT_EQ(g.program.menu.menuMessage, "Session EXAM is open in process " + std::to_string(::getpid()));

    // Closed elsewhere: the lock file stays with a PID in it, and blocks nobody.
    held.reset();
    g.fake.dir.write("exam.SCT", "");
    g.fake.dir.write("EXAM.SCT.lck", "999999\n");
    g.keyboard.type("exam");
    g.keyboard.add(keys::ENTER);
    g.keyboard.add("y");
    EXPECT_TRUE(g.runsIntoTheLoop([&] { nameNewSession(g.program); }));
    EXPECT_EQ(g.program.session.sessionFileName, "exam.SCT");
    // Back at the pool choice the session is closed, and its lock free again.
    g.program.session.resetForPool();
    EXPECT_TRUE(FileLock::tryAcquire(g.fake.dir.path(), "EXAM.SCT.lck", FileLock::Mode::EXCLUSIVE));
}

// Saves a session file for the loaded pool with the given mode.
void saveFixtureSession(LoadedPool& f, const std::string& fileName, bool sampleTest, bool autoWeighted) {
    Program& p = f.program;
    p.session.sessionFileName = fileName;
    p.session.sampleTestActive = sampleTest;
    p.session.autoWeighted = autoWeighted;
    p.pool.presented.number = 4;
    p.session.scoreIndicator[2] = MISSED;
    saveSession(p);
    p.session.sampleTestActive = p.session.autoWeighted = false;
    p.session.scoreIndicator[2] = NOT_TRIED;
    p.pool.presented.number = 0;
}

TEST(Resume, OneSessionFileIsLoadedAtOnceWithoutRegardToCase) {
    LoadedPool f;
    saveFixtureSession(f, "FRED.SCT", false, false);
    f.keyboard.add("c");
    EXPECT_TRUE(f.runsIntoTheLoop([&] { EXPECT_TRUE(resumeSession(f.program)); }));
    EXPECT_EQ(f.program.session.sessionFileName, "FRED.SCT");
    EXPECT_EQ(f.program.session.scoreIndicator[2], MISSED);
    EXPECT_EQ(f.program.pool.presented.number, 4) << "Continue starts at the saved question";
    const TextScreen& menu = f.keyboard.seen[0].screen;
    EXPECT_EQ(menu.text(6, 33, 21), " Continuation Options");
    for (auto [row, text] :
         {std::pair{7, " C -     Continue from where you left off"},
          std::pair{8, " R -     ReTry questions you missed"}, std::pair{9, " Q -     Quit Program"}})
        EXPECT_EQ(menu.text(row, 33, static_cast<int>(std::string(text).size())), text) << row;
    EXPECT_EQ(menu.text(23, 10, 57), std::string(57, ' ')) << "the load message is erased";
}

TEST(Resume, OfTwoNamesDifferingOnlyInCaseTheChosenOneIsLoadedAndSaved) {
    for (const char* key : {"A", "B"}) {
        SCOPED_TRACE(key);
        LoadedPool f;
        saveFixtureSession(f, "Fred.SCT", false, false);
        const std::string plain = f.fake.dir.read("Fred.SCT");
        f.fake.dir.write("FRED.sct", "");
        saveFixtureSession(f, "FRED.sct", false, true);  // auto-weighted: straight into the loop
        const std::string weighted = f.fake.dir.read("FRED.sct");
        // Listed as FRED (A) and Fred (B), in the chooser's sorted order.
        f.keyboard.add(key);
        f.keyboard.add("c");
        EXPECT_TRUE(f.runsIntoTheLoop([&] { resumeSession(f.program); }));
        const bool first = std::string(key) == "A";
        EXPECT_EQ(f.program.session.sessionFileName, first ? "FRED.sct" : "Fred.SCT");
        EXPECT_EQ(f.program.session.autoWeighted, first);
        saveSession(f.program);
        EXPECT_EQ(f.fake.dir.read(first ? "Fred.SCT" : "FRED.sct"), first ? plain : weighted) << "the other stays";
    }
}

TEST(Resume, AnUnreadableSessionFileGetsTheWriteProtectWaitAndIsReadAgain) {
    namespace fs = std::filesystem;
    LoadedPool f;
    saveFixtureSession(f, "FRED.SCT", false, false);
    const fs::path file = f.fake.dir.path() / "FRED.SCT";
    fs::permissions(file, fs::perms::none);
    if (std::ifstream(file).is_open()) GTEST_SKIP() << "permissions do not stop this user from reading";
    int failures = 0;
    f.program.failureHandler = [&](const Failure& failure) {
        // While the message waits for its key, the learner makes the file readable again.
        ++failures;
        fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
        return handleFailure(f.program, failure);
    };
    f.keyboard.add("x");
    f.keyboard.add("c");
    EXPECT_TRUE(f.runsIntoTheLoop([&] { resumeSession(f.program); }));
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(f.firstSeen(std::string(WRITE_PROTECT_TEXT)), 0);
    EXPECT_EQ(f.program.session.scoreIndicator[2], MISSED) << "loaded on the second attempt";
}

TEST(Resume, RetryStartsTheWalkAgainAndQuitEndsWithTheFileAsItWas) {
    {
        LoadedPool f;
        saveFixtureSession(f, "FRED.SCT", false, false);
        f.keyboard.add("R");
        EXPECT_TRUE(f.runsIntoTheLoop([&] { resumeSession(f.program); }));
        EXPECT_EQ(f.program.pool.presented.number, 1) << "ReTry walks from question 1";
    }
    {
        LoadedPool f;
        saveFixtureSession(f, "FRED.SCT", false, false);
        std::string before = f.fake.dir.read("FRED.SCT");
        f.keyboard.add("q");
        EXPECT_FALSE(f.runsIntoTheLoop([&] { resumeSession(f.program); }));
        EXPECT_EQ(f.fake.dir.read("FRED.SCT"), before);
    }
}

TEST(Resume, SavedTestsAndAutoWeightedStudySkipTheContinuationOptions) {
    {
        LoadedPool f;
        saveFixtureSession(f, "T1.SCT", true, false);
        EXPECT_TRUE(f.runsIntoTheLoop([&] { resumeSession(f.program); }));
        EXPECT_TRUE(f.program.session.sampleTestActive);
        EXPECT_EQ(f.firstSeen("Continuation Options"), -1);
    }
    {
        LoadedPool f;
        saveFixtureSession(f, "W1.SCT", false, true);
        EXPECT_TRUE(f.runsIntoTheLoop([&] { resumeSession(f.program); }));
        EXPECT_TRUE(f.program.session.autoWeighted);
        EXPECT_EQ(f.firstSeen("Continuation Options"), -1);
    }
}

TEST(Resume, ContinuationOptionsOfASavedTestClearThePositionWithoutAMenu) {
    ShellProgram f;
    f.program.session.sampleTestActive = true;
    f.program.session.resumePosition = 7;
    showContinuationOptions(f.program);  // no key scripted: no menu
    EXPECT_EQ(f.program.session.resumePosition, 0);
    EXPECT_TRUE(f.keyboard.seen.empty());
}

// R on the entry screen, then Q: the entry screen's message line when it came back, or
// what stood there instead.
std::string messageAfterResumeWithoutFiles(LoadedPool& f) {
    f.keyboard.add("R");
    f.keyboard.add("Q");
    try {
        showEntryMenu(f.program);
        ADD_FAILURE() << "returned";
    } catch (const ProgramEnd& e) {
        EXPECT_EQ(e.exitStatus, 0);
    }
    if (f.keyboard.seen.size() != 2u) return "a menu of " + std::to_string(f.keyboard.seen.size()) + " key waits";
    // The message line stands below the entry screen's last row (the box's top row is 8).
    return f.keyboard.seen[1].screen.text(8 + menuRowCount(f.program) + 1, 16, 18);
}

TEST(Resume, SessionsOfOtherPoolsAreNotOfferedAndNoneShowsTheMessage) {
    LoadedPool f;
    f.fake.dir.write("FRED.SCG", "1\r\n");  // another pool's session
    EXPECT_EQ(messageAfterResumeWithoutFiles(f), "No files available");
}

// A pool named "*1" or "?1" has the wildcard as its letter: the search pattern then matches
// every pool's session files, of which only those ending in ".sc" + that letter are offered.
TEST(Resume, AWildcardPoolLetterOffersOnlyItsOwnSessions) {
    for (const char* letter : {"*", "?"}) {
        LoadedPool f;
        f.program.pool.poolLetter = letter;
        f.fake.dir.write("FRED.SCG", "1\r\n");  // another pool's session
        f.fake.dir.write("ANN.SCGX", "1\r\n");  // three letters after "SC": not a session file
        f.fake.dir.write("A.B.SCG", "1\r\n");   // its name up to the first dot is "A"
        EXPECT_EQ(messageAfterResumeWithoutFiles(f), "No files available") << letter;
    }
    LoadedPool f;
    f.program.pool.poolLetter = "*";
    f.fake.dir.write("FRED.SCG", "1\r\n");
    saveFixtureSession(f, "own.sc*", false, false);
    f.keyboard.add("C");
    EXPECT_TRUE(f.runsIntoTheLoop([&] { resumeSession(f.program); }));
    EXPECT_EQ(f.program.session.sessionFileName, "own.sc*") << "its only session is chosen without a list";
}

TEST(Resume, SeveralSessionFilesAreListed) {
    LoadedPool f;
    saveFixtureSession(f, "ANN.SCT", false, false);
    saveFixtureSession(f, "bob.sct", false, false);
    f.keyboard.add("B");  // bob
    f.keyboard.add("C");
    EXPECT_TRUE(f.runsIntoTheLoop([&] { resumeSession(f.program); }));
    EXPECT_NE(f.keyboard.seen[0].screen.row(12).find("Select Previous Session"), std::string::npos);
    EXPECT_EQ(f.program.session.sessionFileName, "bob.sct");
}

// The entry screen's prompt row: below the box title on row 8, its rows and the message line.
int entryPromptRow(const TextScreen& entry) {
    for (int row = 9; row <= 24; ++row)
        if (entry.text(row, 16, 22) == "   ENTER SELECTION -> ") return row;
    return 0;
}

TEST(WhereTheLearnerIs, TheEntryScreenStartsOnNewWithoutASessionAndOnResumeWithOne) {
    struct Case {
        const char* what;
        std::vector<std::string> files;  // session files in the directory
        std::string start;
    };
    const Case cases[] = {
        {"no session", {}, "N"},
        {"only another pool's session", {"FRED.SCG"}, "N"},
        {"one of this pool's, in any case", {"fred.sct"}, "R"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoadedPool f;
        for (const std::string& name : c.files) saveFixtureSession(f, name, false, false);
        f.keyboard.add(keys::ENTER);
        if (c.start == "R") f.keyboard.add(keys::ENTER);  // Continue
        f.keyboard.add(keys::ENTER);                      // a new session is NONAME
        EXPECT_TRUE(f.runsIntoTheLoop([&] { showEntryMenu(f.program); }));
        const TextScreen& entry = f.keyboard.seen[0].screen;
        EXPECT_EQ(entry.text(entryPromptRow(entry), 16, 23), "   ENTER SELECTION -> " + c.start);
        EXPECT_EQ(f.program.session.sessionFileName, c.start == "R" ? c.files[0] : "NONAME.SCT");
    }
}

TEST(WhereTheLearnerIs, TheEntryScreenNamesThePoolThatIsOpen) {
    LoadedPool f;
    testing::FixturePool pool = testing::ninePool();
    f.fake.dir.write("TEST.qdx", pool.qdx() + "2026-2030\r\n");
    f.keyboard.add("q");
    EXPECT_FALSE(f.runsIntoTheLoop([&] { showEntryMenu(f.program); }));
    const TextScreen& entry = f.keyboard.seen[0].screen;
    EXPECT_EQ(entry.text(3, 15, 31), "Exam pool: TEST  Test 2026-2030");
    EXPECT_EQ(entry.text(8, 16, 27), " Entry Screen for The Praxo") << "the menu keeps its place";
}

TEST(WhereTheLearnerIs, TheResumeListStartsOnTheNewestSessionAndTheOptionsOnContinue) {
    namespace fs = std::filesystem;
    LoadedPool f;
    saveFixtureSession(f, "ANN.SCT", false, false);
    saveFixtureSession(f, "bob.sct", false, false);
    saveFixtureSession(f, "CAT.SCT", false, false);
    const auto now = fs::file_time_type::clock::now();
    fs::last_write_time(f.fake.dir.path() / "ANN.SCT", now - std::chrono::hours(48));
    fs::last_write_time(f.fake.dir.path() / "bob.sct", now - std::chrono::minutes(5));
    fs::last_write_time(f.fake.dir.path() / "CAT.SCT", now - std::chrono::hours(1));
    f.keyboard.add(keys::ENTER);
    f.keyboard.add(keys::ENTER);
    EXPECT_TRUE(f.runsIntoTheLoop([&] { resumeSession(f.program); }));
    // The list: title on row 12, ANN, bob, CAT, Quit, the message line, the prompt.
    EXPECT_EQ(f.keyboard.seen[0].screen.text(18, 27, 23), "   ENTER SELECTION -> B");
    EXPECT_EQ(f.program.session.sessionFileName, "bob.sct");
    EXPECT_EQ(f.keyboard.seen[1].screen.text(11, 33, 23), "   ENTER SELECTION -> C");
    EXPECT_EQ(f.program.pool.presented.number, 4) << "Continue: on at the saved question";
}

}  // namespace
}  // namespace praxo

namespace praxo {
namespace {

TEST(EntryScreen, WrittenTestRunsThroughItsOptionsAndSessionNaming) {
    LoadedPool f;
    for (const char* k : {"w", "P"}) f.keyboard.add(k);
    f.keyboard.type("wt");
    f.keyboard.add(keys::ENTER);
    int status = -1;
    try {
        showEntryMenu(f.program);
    } catch (const ProgramEnd& e) {
        status = e.exitStatus;
    }
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(f.program.writtenTestActive);
    EXPECT_EQ(f.program.session.sessionFileName, "wt.SCT");
    EXPECT_GT(f.firstSeen("Written Test Option Screen"), 0);
    EXPECT_FALSE(f.fake.dir.read("LPT1.PRN").empty());
    EXPECT_TRUE(std::filesystem::exists(f.fake.dir.path() / "Score.hld"));
}

// Runs the entry screen until the program ends.
void runEntryToTheEnd(LoadedPool& f) {
    try {
        showEntryMenu(f.program);
        ADD_FAILURE() << "returned";
    } catch (const ProgramEnd&) {}
}

// A test taken and then resumed (nothing left to ask: the summary at once, then Quit): the
// summary's row 10, where the verdict stands.
std::string verdictAfterResume(LoadedPool& f) {
    resetStudyState(f.program);
    f.program.writtenTestActive = false;
    loadStudyPool(f.program);
    for (const char* k : {"r", "q"}) f.keyboard.add(k);
    runEntryToTheEnd(f);
    EXPECT_TRUE(f.program.session.sampleTestActive);
    return f.screen().text(10, 6, 40);
}

TEST(Resume, AResumedWrittenTestGivesNoVerdictAResumedSampleTestDoes) {
    {
        LoadedPool f;
        for (const char* k : {"w", "P"}) f.keyboard.add(k);
        f.keyboard.type("wt");
        f.keyboard.add(keys::ENTER);
        runEntryToTheEnd(f);
        EXPECT_FALSE(std::filesystem::exists(f.fake.dir.path() / "TEST.hst")) << "the program's answers";
        EXPECT_EQ(verdictAfterResume(f), std::string(40, ' '));
    }
    {
        LoadedPool f;
        f.keyboard.add("t");
        f.keyboard.type("st");
        f.keyboard.add(keys::ENTER);
        for (int q = 0; q < 9; ++q) f.keyboard.type("A ");  // one question of each area
        f.keyboard.add("q");
        runEntryToTheEnd(f);
        const std::string verdict = testing::padded("Passing is 7 of 9: you would PASS", 40);
        EXPECT_EQ(f.screen().text(10, 6, 40), verdict) << "at the end of the test";
        EXPECT_EQ(verdictAfterResume(f), verdict);
    }
}

}  // namespace
}  // namespace praxo
