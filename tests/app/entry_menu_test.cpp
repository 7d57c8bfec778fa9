#include <gtest/gtest.h>

#include "app/entry_menu.h"
#include "app/failure_handler.h"
#include "app/settings.h"
#include "learner/answer_history.h"
#include "shell_fixture.h"
#include "study/study_fixture.h"
#include "support/scoped_env.h"
#include "text/print_zones.h"

namespace praxo {
namespace {

using testing::ShellProgram;

// Runs the entry screen until the program ends; returns the exit status.
int runEntry(ShellProgram& f) {
    try {
        showEntryMenu(f.program);
    } catch (const ProgramEnd& e) {
        return e.exitStatus;
    }
    ADD_FAILURE() << "the entry screen returned";
    return -1;
}

TEST(EntryScreen, RowsAndQuit) {
    ShellProgram f;
    f.keyboard.add("q");
    EXPECT_EQ(runEntry(f), 0);
    const TextScreen& s = f.keyboard.seen[0].screen;
    EXPECT_EQ(s.text(8, 16, 27), " Entry Screen for The Praxo");
    const char* rows[] = {" R -       Resume an Earlier Session",
                          " N -       Start a New Session",
                          " A -       Auto Weighted Study",
                          " T -       Try a Sample Test",
                          " S -       Study a Specific Area",
                          " W -       Prepare a Written Test",
                          " D -       Review Due Questions",
                          " U -       Utilities",
                          " Q -       Quit Program"};
    int row = 9;
    for (const char* label : rows) {
        EXPECT_EQ(s.text(row, 16, static_cast<int>(std::string(label).size())), label) << row;
        ++row;
    }
    EXPECT_EQ(f.screen().row(12), std::string(80, ' ')) << "Quit clears the screen";
}

TEST(EntryScreen, DueCountBelowTheBoxOnceThereIsAHistoryAndDOpensTheReview) {
    testing::ScopedTimeZone utc("UTC");
    ShellProgram f;
    testing::study::areaPool(1).write(f.fake.dir);
    f.program.pool.poolName = "TEST";
    loadStudyPool(f.program);
    for (const char* k : {"d", " ", "q"}) f.keyboard.add(k);
    EXPECT_EQ(runEntry(f), 0);
    ASSERT_EQ(f.keyboard.seen.size(), 3u);
    EXPECT_EQ(f.keyboard.seen[0].screen.text(24, 2, 78), std::string(78, ' ')) << "nothing studied: no count";
    EXPECT_NE(f.keyboard.seen[1].screen.row(11).find("No questions due for review - nothing studied yet"),
              std::string::npos);
    EXPECT_EQ(f.keyboard.seen[2].screen.text(8, 16, 27), " Entry Screen for The Praxo");

    // Two misses of yesterday are due today.
    HistoryWriter history(f.fake.dir.path(), "TEST");
    for (const char* q : {"#1", "#2"})
        history.append(Answer{f.fake.clock.utc - 86400, "study", "FRED", q, 'D', 'A', true});
    f.keyboard.add("q");
    EXPECT_EQ(runEntry(f), 0);
    EXPECT_EQ(f.keyboard.seen.back().screen.text(24, 28, 26), "2 questions due for review");
}

TEST(Utilities, LowerCaseOpensThemAndFormFeedLabelFollowsTheSetting) {
    ShellProgram f;
    for (const char* k : {"u", "F", "f", "m", "Q"}) f.keyboard.add(k);
    EXPECT_EQ(runEntry(f), 0);
    auto& seen = f.keyboard.seen;
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_EQ(seen[1].screen.text(10, 16, 16), " Utility Options");
    EXPECT_EQ(seen[1].screen.text(11, 16, 45), " F -       Include Form Feeds on Written Test");
    EXPECT_EQ(seen[2].screen.text(11, 16, 45), " F -       Remove Form Feeds on Written Test ");
    EXPECT_EQ(seen[3].screen.text(11, 16, 45), " F -       Include Form Feeds on Written Test");
    EXPECT_EQ(seen[4].screen.text(8, 16, 27), " Entry Screen for The Praxo");
    EXPECT_EQ(f.program.written.formFeedsOn, 0);
    const char* rows[] = {" C -       Change Program Colors",   " D -       Use Color Defaults",
                          " B -       Use Monochrome Defaults", " M -       Return to Main Menu",
                          " S -       Save Settings",           " Q -       Quit Program"};
    int row = 12;
    for (const char* label : rows) {
        EXPECT_EQ(seen[1].screen.text(row, 16, static_cast<int>(std::string(label).size())), label) << row;
        ++row;
    }
}

TEST(Utilities, FormFeedsSwitchBetweenZeroAndMinusOneFromAnyValue) {
    for (const std::int16_t from : {0, -1, 1, 7}) {
        ShellProgram f;
        f.program.written.formFeedsOn = from;
        for (const char* k : {"U", "F", "S", "Q"}) f.keyboard.add(k);
        EXPECT_EQ(runEntry(f), 0);
        const std::int16_t now = from != 0 ? 0 : -1;
        EXPECT_EQ(f.program.written.formFeedsOn, now) << from;
        EXPECT_EQ(f.keyboard.seen[2].screen.text(11, 27, 7), now != 0 ? "Remove " : "Include") << from;
        EXPECT_EQ(f.fake.dir.read("config.dat"), integersInPrintZones({3, 4, 2, 1, 2, 0, now}) + "\r\n") << from;
    }
}

TEST(Utilities, MonochromeDefaultsSavedAndColorDefaultsRestored) {
    ShellProgram f;
    for (const char* k : {"U", "F", "B", "S", "D", "Q"}) f.keyboard.add(k);
    EXPECT_EQ(runEntry(f), 0);
    EXPECT_EQ(f.fake.dir.read("config.dat"), integersInPrintZones({7, 0, 7, 0, 7, 0, -1}) + "\r\n");
    EXPECT_EQ(f.program.colors, COLOR_DEFAULTS);
    // The menu after B is drawn in the monochrome pairs.
    EXPECT_EQ(f.keyboard.seen[3].screen.attributeAt(10, 16), std::make_pair(7, 0));
}

TEST(Utilities, SaveSettingsThatCannotBeOpenedEndsWithTheErrorScreen) {
    ShellProgram f;
    installFailureHandler(f.program);
    std::filesystem::create_directory(f.fake.dir.path() / "config.dat");  // cannot be opened for writing
    for (const char* k : {"U", "S", " "}) f.keyboard.add(k);
    EXPECT_EQ(runEntry(f), 1);
    EXPECT_EQ(f.screen().text(17, 19, 33), "Cannot Open file to Save Settings");
}

TEST(ColourChooser, GridSamplesAndCurrentNumbers) {
    ShellProgram f;
    f.keyboard.add(keys::ENTER);
    f.keyboard.add(keys::ENTER);
    f.keyboard.add(keys::ENTER);
    f.keyboard.add(keys::ENTER);
    chooseColors(f.program);
    EXPECT_EQ(f.program.colors, COLOR_DEFAULTS) << "fields left unchanged keep their pairs";
    const TextScreen& s = f.keyboard.seen.back().screen;
    EXPECT_EQ(s.text(2, 10, 8), "  0   8 ");
    EXPECT_EQ(s.text(9, 70, 4), "127 ");
    EXPECT_EQ(s.attributeAt(9, 70), std::make_pair(15, 7));
    EXPECT_EQ(s.attributeAt(5, 14), std::make_pair(1, 3));  // " 11 ": blue on cyan
    EXPECT_EQ(s.text(5, 14, 4), " 11 ");
    EXPECT_EQ(s.text(10, 25, 34), "****** Current Basic Colors ******");
    EXPECT_EQ(s.attributeAt(10, 25), std::make_pair(2, 1));
    EXPECT_EQ(s.attributeAt(11, 25), std::make_pair(3, 4));
    EXPECT_EQ(s.attributeAt(12, 25), std::make_pair(2, 0));
    EXPECT_EQ(s.attributeAt(13, 25), std::make_pair(14, 4));
    EXPECT_EQ(s.text(13, 25, 34), "***** Current Highlite Colors ****");
    std::string rows;
    for (int r = 17; r <= 22; ++r) rows += s.row(r) + "\n";
    for (const char* field :
         {" Basic Colors -  17 ", " Window Colors -  28 ", " Question Colors -  16 ", " Highlite Colors -  116 "})
        EXPECT_NE(rows.find(field), std::string::npos) << field << "\n" << rows;
}

TEST(ColourChooser, TypedNumbersSplitBy8WithHalvesToEven) {
    ShellProgram f;
    for (const char* typed : {"30", "12.5", "13.5", "200"}) {
        f.keyboard.type(typed);
        f.keyboard.add(keys::ENTER);
    }
    chooseColors(f.program);
    EXPECT_EQ(f.program.colors.basic, (ColorPair{3, 6}));
    EXPECT_EQ(f.program.colors.window, (ColorPair{1, 4}));
    EXPECT_EQ(f.program.colors.question, (ColorPair{1, 6}));
    EXPECT_EQ(f.program.colors.highlite, COLOR_DEFAULTS.highlite) << "beyond the grid: unchanged";
}

TEST(ColourChooser, CombinationNumbers) {
    const ColorPair keep{5, 5};
    struct Case {
        double n;
        ColorPair expected;
    };
    const Case cases[] = {{0, {0, 0}}, {127, {15, 7}}, {127.4, {15, 7}}, {127.5, keep}, {128, keep},
                          {-1, keep},  {-0.4, {0, 0}}, {16, {2, 0}},     {0.5, {0, 0}}, {1.5, {0, 2}}};
    for (const auto& c : cases) EXPECT_EQ(pairFromCombination(c.n, keep), c.expected) << c.n;
}

}  // namespace
}  // namespace praxo
