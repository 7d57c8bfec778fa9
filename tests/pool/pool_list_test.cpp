// Pools as the learner sees them named: the years line, the summary read from an index,
// the chooser's row for a pool.
#include "pool/pool_list.h"

#include <gtest/gtest.h>

#include "core/failure.h"
#include "pool/index_reader.h"
#include "pool_fixture.h"

namespace praxo::testing {
namespace {

TEST(YearsLine, Form) {
    for (const char* line : {"2026-2030", "1999-1999", "2024-2028"}) EXPECT_TRUE(isYearsLine(line)) << line;
    for (const char* line : {"", "2026", "2030-2026", "2026-30", "2026 - 2030", "2026-2030 ", "20x6-2030", "2026/2030"})
        EXPECT_FALSE(isYearsLine(line)) << line;
}

TEST(YearsLine, AfterTheClosingEntryNothingOrTheYearsLine) {
    struct Case {
        const char* what;
        std::string after;  // what follows the closing entry's line
        std::string years;  // empty: none
        bool refused = false;
    };
    const Case cases[] = {
        {"nothing", "", ""},
        {"blank lines", "\r\n  \r\n", ""},
        {"the years", "2026-2030\r\n", "2026-2030"},
        {"without a line end, trailing blanks", "2026-2030  ", "2026-2030"},
        {"after a blank line", "\r\n2026-2030\r\n", "2026-2030"},
        {"anything else", "Valid until 2030\r\n", "", true},
        {"a second line", "2026-2030\r\nmore\r\n", "", true},
        {"another entry", "1,0,A,,1\r\n", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FixturePool pool = ninePool();
        const std::string bytes = pool.qdx() + c.after;
        IndexReader in(bytes, "question index");
        PoolIndex index;
        readQuestionIndexHead(in, index);
        readQuestionEntries(in, index);
        if (c.refused) {
            EXPECT_THROW(readYearsLine(in), Failure);
        } else {
            EXPECT_EQ(readYearsLine(in), c.years);
        }
        // The load reads up to the closing entry only, whatever follows.
        PoolIndex loaded;
        EXPECT_NO_THROW(readQuestionIndex(bytes, loaded));
        EXPECT_EQ(loaded.questionCount, 9);
    }
}

TEST(PoolSummary, ClassAndYearsFromTheIndexAndWhatADamagedOneStillGives) {
    TempDir dir;
    FixturePool pool = ninePool();
    pool.className = "  Technician ";
    pool.write(dir, "TECH");
    dir.write("TECH.qdx", pool.qdx() + "2026-2030\r\n");
    PoolSummary s = readPoolSummary(dir.path(), "TECH");
    EXPECT_EQ(s.className, "Technician");
    EXPECT_EQ(s.years, "2026-2030");

    pool.write(dir, "PLAIN");
    s = readPoolSummary(dir.path(), "plain");  // any letter case, as the program opens files
    EXPECT_EQ(s.className, "Technician");
    EXPECT_EQ(s.years, "");

    // Cut after the head: the class stands, no years.
    std::string qdx = pool.qdx();
    dir.write("CUT.qdx", qdx.substr(0, qdx.size() - 20) + "\r\n2026-2030");
    s = readPoolSummary(dir.path(), "CUT");
    EXPECT_EQ(s.className, "Technician");
    EXPECT_EQ(s.years, "");
    s = readPoolSummary(dir.path(), "MISSING");
    EXPECT_EQ(s.className, "");
    EXPECT_EQ(s.years, "");
}

TEST(PoolSummary, ChooserLabel) {
    struct Case {
        std::string name, className, years, label;
    };
    const Case cases[] = {
        {"TECH", "Technician", "2026-2030", "TECH  Technician 2026-2030"},  // 26: just fits
        {"GENERAL", "General", "2023-2027", "GENERAL  General 2023-2027"},
        {"EXTRA", "Extra", "2024-2028", "EXTRA  Extra 2024-2028"},
        {"SAMPLE", "Sample", "", "SAMPLE  Sample"},
        {"TECH26", "Technician", "2026-2030", "TECH26  Technician 2026-30"},  // the short years
        {"NEWTECH", "Technician", "2026-2030", "NEWTECH  Technicia 2026-30"},
        {"MYTECH26", "Technician", "2026-2030", "MYTECH26  Technici 2026-30"},  // the class cut
        {"OLD", "", "2018-2022", "OLD  2018-2022"},
        {"BARE", "", "", "BARE"},
        {"NAME", "A class name far too long for the box", "", "NAME  A class name far too"},
        {"AVERYLONGPOOLFILENAME", "Technician", "2026-2030", "AVERYLONGPOOLFILENAME  Tec"},
    };
    for (const Case& c : cases) {
        const std::string label = poolLabel(c.name, {c.className, c.years}, 26);
        EXPECT_EQ(label, c.label) << c.name;
        EXPECT_LE(label.size(), 26u) << c.name;
    }
}

TEST(PoolFiles, OnlyQuestionTextFilesWithOneExtension) {
    TempDir dir;
    dir.write("TECH.qdb", "");
    dir.write("extra.QDB", "");
    dir.write("OLD.POOL.QDB", "");
    dir.write("TECH.qdx", "");
    EXPECT_EQ(poolFiles(dir.path()), (std::vector<std::string>{"extra.QDB", "TECH.qdb"}));
}

}  // namespace
}  // namespace praxo::testing
