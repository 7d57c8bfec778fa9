// The pool a run opens: a word of the command line, or the chooser with named pools
// that starts on the pool used last.
#include "app/pool_choice.h"

#include <gtest/gtest.h>

#include "app/startup.h"
#include "shell_fixture.h"

namespace praxo {
namespace {

using testing::ShellProgram;

const std::vector<NamedPool> BUNDLED = {
    {"EXTRA", "Extra"}, {"GENERAL", "General"}, {"SAMPLE", "Sample"}, {"TECH", "Technician"}};

TEST(CommandWords, PoolNamesClassesAndSwitches) {
    struct Case {
        const char* tail;
        std::vector<NamedPool> pools;
        std::string pool, switches, unmatched;
        int unmatchedPools = 0;
    };
    std::vector<NamedPool> withGb = BUNDLED;
    withGb.push_back({"GB", "Test"});
    std::vector<NamedPool> twoTechnician = {{"TECH", "Technician"}, {"TECH26", "Technician"}};
    const Case cases[] = {
        {"tech", BUNDLED, "TECH", "", ""},
        {"TECH", BUNDLED, "TECH", "", ""},
        {"Tech", BUNDLED, "TECH", "", ""},
        {"technician", BUNDLED, "TECH", "", ""},
        {"GENERAL", BUNDLED, "GENERAL", "", ""},
        // Its G would once have turned the pictures off: a word that names a pool is no switch.
        {"general", BUNDLED, "GENERAL", "", ""},
        {"extra", BUNDLED, "EXTRA", "", ""},
        {"tech g", BUNDLED, "TECH", "g", ""},
        {"/H  tech", BUNDLED, "TECH", "/H", ""},
        {"tech general", BUNDLED, "TECH", "", ""},  // the first pool word wins
        {"--progress tech", BUNDLED, "TECH", "", ""},
        {"g", BUNDLED, "", "g", ""},
        {"/H", BUNDLED, "", "/H", ""},
        {"-gb P", BUNDLED, "", "-gb P", ""},
        // A word of switch letters only is always switches, as it always was, even where a
        // pool has its name: that pool is still in the chooser and opens by its class.
        {"gb", withGb, "", "gb", ""},
        {"test", withGb, "GB", "", ""},
        // Neither a pool nor switches only: read as switch letters as before, and noted.
        {"tehc", BUNDLED, "", "tehc", "tehc"},
        {"xgb", BUNDLED, "", "xgb", "xgb"},
        {"tehc tech", BUNDLED, "TECH", "tehc", "tehc"},
        {"tech", {}, "", "tech", "tech"},
        // A class two pools share names neither; a base name still names its pool.
        {"technician", twoTechnician, "", "technician", "technician", 2},
        {"tech", twoTechnician, "TECH", "", ""},
        {"", BUNDLED, "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tail);
        const CommandWords words = readCommandWords(c.tail, [&] { return c.pools; });
        EXPECT_EQ(words.pool, c.pool);
        EXPECT_EQ(words.switches, c.switches);
        EXPECT_EQ(words.unmatched, c.unmatched);
        EXPECT_EQ(words.unmatchedPools, c.unmatchedPools);
    }
}

TEST(CommandWords, SwitchWordsNeverListThePools) {
    int listed = 0;
    readCommandWords("g /H -b P gbhp", [&] {
        ++listed;
        return BUNDLED;
    });
    EXPECT_EQ(listed, 0);
    readCommandWords("tech tehc extra", [&] {
        ++listed;
        return BUNDLED;
    });
    EXPECT_EQ(listed, 1);
}

TEST(CommandWords, MessageAndNoteForAWordThatNamesNoPool) {
    CommandWords words = readCommandWords("tehc", [] { return BUNDLED; });
    EXPECT_EQ(unmatchedMessage(words), "No pool named 'tehc' here");
    EXPECT_EQ(unmatchedNote(words, BUNDLED), "praxo: no pool named 'tehc' here; pools: EXTRA GENERAL SAMPLE TECH");
    EXPECT_EQ(unmatchedNote(words, {}), "praxo: no pool named 'tehc' here; pools: none");
    // Cut to the chooser's message line, 31 characters.
    words = readCommandWords("technicianpool", [] { return BUNDLED; });
    EXPECT_EQ(unmatchedMessage(words), "No pool named 'technic...' here");
    words = readCommandWords("technician", [] {
        return std::vector<NamedPool>{{"T1", "Technician"}, {"T2", "Technician"}};
    });
    EXPECT_EQ(unmatchedMessage(words), "'technician' names 2 pools");
    EXPECT_EQ(unmatchedNote(words, {{"T1", "Technician"}, {"T2", "Technician"}}),
              "praxo: 'technician' names 2 pools here; pools: T1 T2");
}

// Two pools with their classes, one with the years line the importer writes.
void writeTwoPools(const testing::TempDir& dir) {
    testing::FixturePool general = testing::ninePool();
    general.className = "General";
    general.write(dir, "GENERAL");
    testing::FixturePool tech = testing::ninePool();
    tech.className = " Technician";  // the class as read, leading blank included
    tech.write(dir, "TECH");
    dir.write("TECH.qdx", tech.qdx() + "2026-2030\r\n");
}

// Runs the program until the keys run out; false when it ended.
bool runUntilKeysRunOut(ShellProgram& f) {
    std::string report;
    try {
        runProgramGuarded(f.program, report);
        return false;
    } catch (const testing::KeysExhausted&) {
        return true;
    }
}

TEST(PoolOnTheCommandLine, ANamedPoolOpensWithoutTheChooserAndIsRemembered) {
    for (const char* tail : {"general", "GENERAL g", "General"}) {
        SCOPED_TRACE(tail);
        ShellProgram f;
        writeTwoPools(f.fake.dir);
        f.platform.commandTail = tail;
        EXPECT_TRUE(runUntilKeysRunOut(f));
        EXPECT_EQ(f.firstSeen("Select Exam Class"), -1);
        EXPECT_EQ(f.program.pool.poolName, "GENERAL");
        EXPECT_EQ(f.program.pool.index.className, "General");
        EXPECT_EQ(f.program.switches.graphicsUnavailable, std::string(tail).ends_with(" g"));
        EXPECT_EQ(f.fake.dir.read(std::string(LAST_POOL_FILE_NAME)), "GENERAL\n");
        EXPECT_TRUE(f.program.shell.noteAfterEnd.empty());
    }
}

TEST(PoolOnTheCommandLine, AnUnknownWordShowsTheChooserWithItsMessageAndLeavesANote) {
    ShellProgram f;
    writeTwoPools(f.fake.dir);
    f.platform.commandTail = "tehc";
    f.keyboard.add("b");  // TECH
    EXPECT_TRUE(runUntilKeysRunOut(f));
    ASSERT_EQ(f.firstSeen("Select Exam Class"), 0);
    // Message line of the chooser's box (title on row 12, two pools and Quit).
    EXPECT_EQ(f.keyboard.seen[0].screen.text(16, 27, 31), "No pool named 'tehc' here      ");
    EXPECT_EQ(f.program.shell.noteAfterEnd, "praxo: no pool named 'tehc' here; pools: GENERAL TECH");
    EXPECT_TRUE(f.program.switches.herculesPictures) << "its letters are read as switches, as before";
    EXPECT_EQ(f.program.pool.poolName, "TECH");
    EXPECT_TRUE(f.program.menu.menuMessage.empty());
}

TEST(PoolOnTheCommandLine, WithOnlyOnePoolTheMessageDoesNotReachTheEntryScreen) {
    ShellProgram f;
    testing::ninePool().write(f.fake.dir, "TECH");
    f.platform.commandTail = "tehc g";
    f.keyboard.add("x");  // the title notice
    EXPECT_TRUE(runUntilKeysRunOut(f));
    ASSERT_EQ(f.firstSeen("Select Exam Class"), -1);
    EXPECT_EQ(f.firstSeen("No pool named"), -1);
    EXPECT_GE(f.firstSeen("Entry Screen for The Praxo"), 0);
}

TEST(PoolChooser, RowsNameClassAndYearsAndTheHighlightStartsOnThePoolUsedLast) {
    const testing::TempDir dir;
    writeTwoPools(dir);
    // First run: no pool used yet, row 1; TECH chosen.
    {
        ShellProgram f;
        f.platform.currentDirectory = dir.path();
        f.platform.commandTail = "g";
        f.keyboard.add("b");
        EXPECT_TRUE(runUntilKeysRunOut(f));
        const TextScreen& s = f.keyboard.seen[0].screen;
        EXPECT_EQ(s.text(13, 27, 31), " A - GENERAL  General          ");
        EXPECT_EQ(s.text(14, 27, 31), " B - TECH  Technician 2026-2030");
        EXPECT_EQ(s.text(17, 27, 23), "   ENTER SELECTION -> A");
        EXPECT_EQ(dir.read(std::string(LAST_POOL_FILE_NAME)), "TECH\n");
    }
    // After a restart Enter opens TECH again.
    ShellProgram f;
    f.platform.currentDirectory = dir.path();
    f.platform.commandTail = "g";
    f.keyboard.add(keys::ENTER);
    EXPECT_TRUE(runUntilKeysRunOut(f));
    EXPECT_EQ(f.keyboard.seen[0].screen.text(17, 27, 23), "   ENTER SELECTION -> B");
    EXPECT_EQ(f.program.pool.poolName, "TECH");
    // A remembered pool that is gone: row 1.
    dir.write(std::string(LAST_POOL_FILE_NAME), "OLD\n");
    ShellProgram g;
    g.platform.currentDirectory = dir.path();
    g.keyboard.add(keys::ENTER);
    EXPECT_TRUE(runUntilKeysRunOut(g));
    EXPECT_EQ(g.keyboard.seen[0].screen.text(17, 27, 23), "   ENTER SELECTION -> A");
}

TEST(PoolChooser, AnUnwritableDirectoryOnlyLosesTheHighlight) {
    ShellProgram f;
    testing::ninePool().write(f.fake.dir, "TECH");
    // A directory where the file would go: it cannot be written, and nothing else changes.
    std::filesystem::create_directory(f.fake.dir.path() / LAST_POOL_FILE_NAME);
    f.platform.commandTail = "g";
    f.keyboard.add("x");
    EXPECT_TRUE(runUntilKeysRunOut(f));
    EXPECT_GE(f.firstSeen("Entry Screen for The Praxo"), 0);
    EXPECT_EQ(lastPool(f.program), "");
}

}  // namespace
}  // namespace praxo
