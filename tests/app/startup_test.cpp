#include <gtest/gtest.h>

#include "app/settings.h"
#include "app/startup.h"
#include "shell_fixture.h"

namespace praxo {
namespace {

using testing::ShellProgram;

// Runs the program until the keys run out (true) or it ends (false, status in `status`).
bool runUntilKeysRunOut(ShellProgram& f, int& status) {
    std::string report;
    try {
        status = runProgramGuarded(f.program, report);
        return false;
    } catch (const testing::KeysExhausted&) {
        return true;
    }
}

TEST(StartUp, WithoutSettingsFileWritesItAndReachesThePoolChoiceSilently) {
    ShellProgram f;
    testing::ninePool().write(f.fake.dir, "TEST");
    testing::ninePool().write(f.fake.dir, "GENERAL");
    f.fake.clock.now = 4321.25;
    int status = 0;
    ASSERT_TRUE(runUntilKeysRunOut(f, status));
    EXPECT_EQ(f.fake.dir.read("config.dat"), settingsLine(f.program));
    EXPECT_EQ(f.fake.dir.read("config.dat").size(), 89u);
    EXPECT_EQ(f.fake.random.seededWith, 4321.25);
    EXPECT_NE(f.lastSeen().row(12).find("Select Exam Class"), std::string::npos);
    EXPECT_EQ(f.lastSeen().text(23, 10, 20), std::string(20, ' '));
    EXPECT_TRUE(static_cast<bool>(f.program.failureHandler));
}

TEST(StartUp, SettingsAndSwitchesGiveTheColours) {
    struct Case {
        const char* tail;
        std::string file;
        ColorScheme expected;
    };
    const Case cases[] = {
        {"", "1 2 3 4 5 6 -1", {{1, 2}, {3, 4}, {5, 6}, {14, 4}}},  // Highlite never comes from the file
        {"xb", "1 2 3 4 5 6 -1", MONOCHROME_DEFAULTS},
        {"B", "7 0 7 0 7 0 0", MONOCHROME_DEFAULTS},
        {"", "7 0 7 0 7 0 0", {{7, 0}, {7, 0}, {7, 0}, {14, 4}}},
    };
    for (const auto& c : cases) {
        ShellProgram f;
        testing::ninePool().write(f.fake.dir, "TEST");
        testing::ninePool().write(f.fake.dir, "GENERAL");
        f.fake.dir.write("config.dat", c.file);
        f.platform.commandTail = c.tail;
        int status = 0;
        ASSERT_TRUE(runUntilKeysRunOut(f, status));
        EXPECT_EQ(f.program.colors, c.expected) << c.tail << " / " << c.file;
        EXPECT_EQ(f.program.written.formFeedsOn, c.file.back() == '1' ? -1 : 0);
        EXPECT_EQ(f.fake.dir.read("config.dat"), c.file) << "the file is unchanged";
    }
}

TEST(StartUp, SixValuesEndWithDiskMayBeFull) {
    ShellProgram f;
    f.fake.dir.write("config.dat", "3 4 2 1 2 0\r\n");
    f.keyboard.add(" ");
    int status = 0;
    ASSERT_FALSE(runUntilKeysRunOut(f, status));
    EXPECT_EQ(status, 1);
    EXPECT_EQ(f.screen().text(17, 19, 16), "Disk may be full");
    EXPECT_EQ(f.screen().text(11, 19, 8), "line  1 ");
}

TEST(StartUp, SettingsNeitherReadableNorWritableEndWithAPlainReport) {
    ShellProgram f;
    f.platform.currentDirectory = f.fake.dir.path() / "gone";
    std::string report;
    EXPECT_EQ(runProgramGuarded(f.program, report), 1);
    EXPECT_EQ(report, "praxo: run-time error 53 while handling error 53 (File Not Found)");
}

TEST(StartUp, MissingQuestionTextEndsWithItsMessage) {
    ShellProgram f;
    testing::ninePool().write(f.fake.dir, "TEST");
    std::filesystem::remove(f.fake.dir.path() / "TEST.qdb");
    f.fake.dir.write("TEST.QDB.bak", "");  // not a pool
    f.keyboard.add(" ");
    int status = 0;
    // With no "*.QDB" left the chooser returns an empty name, which is loaded unchecked.
    ASSERT_FALSE(runUntilKeysRunOut(f, status));
    EXPECT_EQ(status, 1);
    EXPECT_EQ(f.screen().text(17, 19, 34), "Question Pool file cannot be found");
}

TEST(StartUp, TitleNoticeThenHelpThenEntryScreen) {
    ShellProgram f;
    testing::FixturePool pool = testing::ninePool();
    pool.className = "General";
    pool.write(f.fake.dir, "GEN");
    // Matches "*.QDB" but would be taken as pool "OLD", which has no files: not offered,
    // so the only pool is chosen without a menu.
    f.fake.dir.write("OLD.POOL.QDB", "");
    f.platform.commandTail = "g";
    f.keyboard.add("h");         // dismisses the title notice, asks for help
    f.keyboard.add(keys::DOWN);  // closes the help screen
    f.keyboard.add("q");         // Quit Program on the entry screen
    int status = -1;
    ASSERT_FALSE(runUntilKeysRunOut(f, status));
    EXPECT_EQ(status, 0);
    int notice = f.firstSeen("CGA Graphics support is necessary");
    int help = f.firstSeen("General Class License Praxo");
    int entry = f.firstSeen("Entry Screen for The Praxo");
    EXPECT_EQ(notice, 0);
    EXPECT_EQ(help, 1);
    EXPECT_EQ(entry, 2);
    EXPECT_EQ(f.program.pool.poolName, "GEN");
    EXPECT_EQ(f.program.pool.poolLetter, "G");
}

TEST(StartUp, AnyOtherKeyOnTheTitleGoesStraightToTheEntryScreen) {
    ShellProgram f;
    testing::ninePool().write(f.fake.dir, "GEN");
    f.platform.commandTail = "G";
    f.keyboard.add("x");
    f.keyboard.add("Q");
    int status = -1;
    ASSERT_FALSE(runUntilKeysRunOut(f, status));
    EXPECT_EQ(status, 0);
    EXPECT_EQ(f.firstSeen("Class License Praxo"), -1);
    EXPECT_EQ(f.firstSeen("Entry Screen for The Praxo"), 1);
    EXPECT_EQ(f.keyboard.seen[0].screen.row(25),
              std::string(22, ' ') + "Press any key to begin - H for help" + std::string(23, ' '));
}

TEST(StartUp, MissingTitlePictureOnBothDrivesEndsWithItsMessage) {
    ShellProgram f;
    testing::ninePool().write(f.fake.dir, "GEN");
    f.keyboard.add(" ");
    int status = -1;
    ASSERT_FALSE(runUntilKeysRunOut(f, status));
    EXPECT_EQ(status, 1);
    EXPECT_EQ(f.screen().text(17, 19, 32), "Picture file cannot be found -  ");
}

TEST(StartUp, ResetStudyStateKeepsTheRunsSettings) {
    ShellProgram f;
    Program& p = f.program;
    p.session.scoreIndicator[5] = RETRY_ONCE;
    p.pool.index.entries[525].area = 1;
    p.pool.index.areas[9].examQuota = 4;
    p.session.answersGiven[2] = 7;
    p.session.tallies[3].weight = 5;
    p.session.resumePosition = 12;
    p.session.sampleTestActive = p.session.autoWeighted = p.session.manualSelection = true;
    p.session.specificArea = 4;
    p.session.restartRequested = true;
    p.session.currentQuestionNumber = 30;
    p.session.wrapCount = 2;
    p.menu.menuMessage = "x";
    p.pool.currentTestArea = 10;
    p.written.testQuestionNumber = 8;
    p.writtenTestActive = true;
    p.shell.titlePictureShown = true;
    p.written.formFeedsOn = -1;
    p.colors = MONOCHROME_DEFAULTS;
    p.pool.presented.number = 17;
    p.pool.presented.figureRef = "T-1";
    resetStudyState(p);
    EXPECT_EQ(p.pool.presented.number, 0);
    EXPECT_EQ(p.pool.presented.figureRef, "") << "no figure pending from the pool before";
    EXPECT_EQ(p.session.scoreIndicator[5], NOT_TRIED);
    EXPECT_EQ(p.pool.index.entries[525].area, 0);
    EXPECT_EQ(p.pool.index.areas[9].examQuota, 0);
    EXPECT_EQ(p.session.answersGiven[2], 0);
    EXPECT_EQ(p.session.tallies[3].weight, 1);
    EXPECT_EQ(p.session.resumePosition, 0);
    EXPECT_FALSE(p.session.sampleTestActive || p.session.autoWeighted || p.session.manualSelection ||
                 p.session.restartRequested);
    EXPECT_EQ(p.session.specificArea, 0);
    EXPECT_EQ(p.session.currentQuestionNumber, 0);
    EXPECT_EQ(p.session.wrapCount, 0);
    EXPECT_EQ(p.menu.menuMessage, "");
    EXPECT_EQ(p.pool.currentTestArea, 1);
    EXPECT_EQ(p.written.testQuestionNumber, 0);
    EXPECT_TRUE(p.writtenTestActive && p.shell.titlePictureShown);
    EXPECT_EQ(p.written.formFeedsOn, -1);
    EXPECT_EQ(p.colors, MONOCHROME_DEFAULTS);
}

TEST(StartUp, MissingQuestionIndexAfterAQuestionWithAFigureIsFileNotFound) {
    ShellProgram f;
    testing::FixturePool withFigure = testing::ninePool();
    withFigure.questions[0].figure = "FIG";
    withFigure.write(f.fake.dir, "TEST");
    testing::ninePool().write(f.fake.dir, "BROKEN");
    std::filesystem::remove(f.fake.dir.path() / "BROKEN.qdx");
    f.platform.commandTail = "g";
    // TEST, the title notice, a new session: question 1 and its figure; Q, Main Menu, BROKEN.
    for (const char* k : {"B", "x", "N", "\r", "Q", "M", "A", " "}) f.keyboard.add(k);
    int status = 0;
    ASSERT_FALSE(runUntilKeysRunOut(f, status));
    EXPECT_EQ(status, 1);
    EXPECT_TRUE(f.sawOnRow(21, "Press F to View associated Figure"));
    EXPECT_EQ(f.screen().text(17, 19, 15), "File Not Found ");
}

}  // namespace
}  // namespace praxo

namespace praxo {
namespace {

// Keeps every screen the program sends to the display.
struct FrameRecorder : Display {
    std::vector<TextScreen> frames;
    void showText(const TextScreen& s) override { frames.push_back(s); }
    void showGraphics(const GraphicsScreen&, const TextScreen& s) override { frames.push_back(s); }
    // The first frame showing `text` at row, column, or nullptr.
    const TextScreen* first(int row, int column, const std::string& text) const {
        for (const auto& f : frames)
            if (f.text(row, column, static_cast<int>(text.size())) == text) return &f;
        return nullptr;
    }
};

// The loading messages stand at row 12, column 20. The pool's take the colours left current:
// the Window pair after the chooser's menu, the Basic pair when the only pool needed none.
TEST(StartUp, LoadingMessagesAndTheirColours) {
    struct Case {
        int pools;
        std::pair<int, int> indexColours;
    };
    for (const Case& c : {Case{1, {2, 1}}, Case{2, {3, 4}}}) {
        testing::ShellProgram f;
        FrameRecorder recorder;
        Platform platform{f.keyboard, f.fake.clock, f.fake.random, recorder};
        platform.currentDirectory = f.fake.dir.path();
        platform.driveB = f.fake.driveBDir.path();
        platform.commandTail = "g";
        f.keyboard.watch(platform.screen);
        Program program{platform};
        testing::ninePool().write(f.fake.dir, "TEST");
        if (c.pools == 2) testing::ninePool().write(f.fake.dir, "GENERAL");
        f.keyboard.add("B");  // TEST from the menu, when there is one
        std::string report;
        try {
            runProgramGuarded(program, report);
            ADD_FAILURE() << "ended";
        } catch (const testing::KeysExhausted&) {}
        const TextScreen* loading = recorder.first(12, 20, "Please stand by -- Program is loading");
        ASSERT_NE(loading, nullptr);
        EXPECT_EQ(loading->attributeAt(12, 20), std::make_pair(7, 0)) << "the display's own colours";
        const TextScreen* index = recorder.first(12, 20, "Please stand by -- Question Index is loading");
        ASSERT_NE(index, nullptr) << c.pools;
        EXPECT_EQ(index->attributeAt(12, 20), c.indexColours) << c.pools;
        EXPECT_EQ(index->attributeAt(1, 1), c.indexColours) << c.pools << ": cleared in them";
        const TextScreen* explanations = recorder.first(12, 20, "Please stand by -- Explanation Index is loading");
        ASSERT_NE(explanations, nullptr) << c.pools;
        EXPECT_EQ(explanations->attributeAt(12, 20), c.indexColours) << c.pools;
    }
}

TEST(StartUp, MainMenuGoesBackToThePoolChoiceKeepingColoursWithoutTitle) {
    ShellProgram f;
    testing::ninePool().write(f.fake.dir, "TEST");
    f.fake.dir.write("config.dat", "1 2 3 4 5 6 0");
    f.platform.commandTail = "g";
    for (const char* k : {"h", "x", "N", "\r", "Q", "M"}) f.keyboard.add(k);
    f.keyboard.add("Q");  // entry screen again: Quit Program
    std::string report;
    int status = -1;
    try {
        status = runProgramGuarded(f.program, report);
    } catch (const testing::KeysExhausted&) {
        FAIL() << "ran out of keys";
    }
    EXPECT_EQ(status, 0);
    EXPECT_EQ(f.program.colors.basic, (ColorPair{3, 4})) << "the pool re-entry keeps the run's colours";
    int exitOptions = f.firstSeen("Exit Options for The Praxo");
    ASSERT_GT(exitOptions, 0);
    EXPECT_EQ(f.firstSeen("CGA Graphics support", exitOptions), -1) << "no title picture the second time";
    EXPECT_EQ(f.firstSeen("Class License Praxo", exitOptions), -1) << "no help the second time";
    EXPECT_EQ(f.firstSeen("Entry Screen for The Praxo", exitOptions), exitOptions + 1);
}

}  // namespace
}  // namespace praxo
