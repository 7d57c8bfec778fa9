#include <gtest/gtest.h>
#include <sys/stat.h>

#include "app/settings.h"
#include "support/fake_platform.h"

namespace praxo {
namespace {

using testing::FakeProgram;

std::string zone(const std::string& value) { return value + std::string(14 - value.size(), ' '); }

TEST(SettingsFile, WrittenFormWithDefaultsIsByteExact) {
    FakeProgram f;
    saveSettings(f.program);
    std::string expected =
        zone(" 3 ") + zone(" 4 ") + zone(" 2 ") + zone(" 1 ") + zone(" 2 ") + zone(" 0 ") + " 0 " + "\r\n";
    std::string written = f.fake.dir.read("config.dat");
    EXPECT_EQ(written, expected);
    EXPECT_EQ(written.size(), 89u);  // 87 characters and CR LF
    for (int column : {2, 16, 30, 44, 58, 72, 86}) EXPECT_NE(written[column - 1], ' ') << column;
}

TEST(SettingsFile, WrittenFormWithNegativeAndTwoDigitValues) {
    FakeProgram f;
    f.program.colors.window = {15, 7};
    f.program.colors.question = {0, 0};
    f.program.written.formFeedsOn = -1;
    EXPECT_EQ(settingsLine(f.program),
              zone(" 15 ") + zone(" 7 ") + zone(" 2 ") + zone(" 1 ") + zone(" 0 ") + zone(" 0 ") + "-1 \r\n");
}

TEST(SettingsFile, SaveReplacesAnExistingFileFoundWithoutRegardToCase) {
    FakeProgram f;
    f.fake.dir.write("CONFIG.DAT", "1 2 3 4 5 6 7\r\n");
    saveSettings(f.program);
    EXPECT_EQ(f.fake.dir.read("CONFIG.DAT"), settingsLine(f.program));
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(f.fake.dir.path())) files += e.is_regular_file();
    EXPECT_EQ(files, 1);
}

struct ReadCase {
    const char* name;
    std::string text;
};

TEST(SettingsFile, ReadFormAcceptsBlanksCommasAndLineEnds) {
    const ReadCase cases[] = {
        {"written form",
         zone(" 7 ") + zone(" 0 ") + zone(" 5 ") + zone(" 6 ") + zone(" 14 ") + zone(" 1 ") + "-1 \r\n"},
        {"commas", "7,0,5,6,14,1,-1\r\n"},
        {"separate lines", "7\r\n0\r\n5\r\n6\r\n14\r\n1\r\n-1\r\n"},
        {"LF only, no final line end", "7\n0\n5\n6\n14\n1\n-1"},
        {"commas with blanks", "  7 , 0,5 ,6,  14,1,-1"},
    };
    for (const auto& c : cases) {
        FakeProgram f;
        f.fake.dir.write("config.dat", c.text);
        loadSettings(f.program);
        EXPECT_EQ(f.program.colors.window, (ColorPair{7, 0})) << c.name;
        EXPECT_EQ(f.program.colors.basic, (ColorPair{5, 6})) << c.name;
        EXPECT_EQ(f.program.colors.question, (ColorPair{14, 1})) << c.name;
        EXPECT_EQ(f.program.written.formFeedsOn, -1) << c.name;
        EXPECT_EQ(f.program.colors.highlite, COLOR_DEFAULTS.highlite) << c.name;
    }
}

TEST(SettingsFile, ReadShowsTheStandByLineInTheQuestionPair) {
    FakeProgram f;
    f.fake.dir.write("config.dat", "3 4 2 1 2 0 0\r\n");
    loadSettings(f.program);
    EXPECT_EQ(f.screen().text(23, 10, 49), " Configuration data is being obtained - Stand By ");
    EXPECT_EQ(f.screen().attributeAt(23, 10), std::make_pair(2, 0));
}

TEST(SettingsFile, ReadFailures) {
    {
        FakeProgram f;  // no file
        try {
            loadSettings(f.program);
            FAIL() << "no failure";
        } catch (const Failure& e) {
            EXPECT_EQ(e.number, FAIL_FILE_NOT_FOUND);
        }
        EXPECT_EQ(f.screen().text(23, 10, 20), std::string(20, ' '));  // nothing shown before the open
    }
    for (const char* text : {"3 4 2 1 2 0\r\n", "3,4,2,1,2,0,", ""}) {
        FakeProgram f;
        f.fake.dir.write("config.dat", text);
        f.program.colors.window = {9, 9};
        try {
            loadSettings(f.program);
            FAIL() << "no failure for " << text;
        } catch (const Failure& e) {
            EXPECT_EQ(e.number, FAIL_INPUT_PAST_END) << text;
        }
        EXPECT_EQ(f.program.colors.window, (ColorPair{9, 9})) << "values taken only when all seven are read";
    }
}

TEST(SettingsFile, AFifoAtTheSettingsNameIsSaidAsSuchAndLeftAlone) {
    FakeProgram f;
    ASSERT_EQ(::mkfifo((f.fake.dir.path() / "config.dat").c_str(), 0600), 0);
    try {
        loadSettings(f.program);
        FAIL() << "no failure";
    } catch (const Failure& e) {
        EXPECT_EQ(e.number, FAIL_BAD_FILE_NAME);
        EXPECT_EQ(e.message, "config.dat is not a regular file");
    }
    EXPECT_TRUE(std::filesystem::is_fifo(f.fake.dir.path() / "config.dat"));
}

TEST(SettingsFile, ValuesAreRoundedHalfToEvenAndOverflowIsAFailure) {
    FakeProgram f;
    f.fake.dir.write("config.dat", "12.5 3.5 x 1 2 0 0");
    loadSettings(f.program);
    EXPECT_EQ(f.program.colors.window, (ColorPair{12, 4}));
    EXPECT_EQ(f.program.colors.basic.foreground, 0);  // not a number: 0

    f.fake.dir.write("config.dat", "99999 0 0 0 0 0 0");
    try {
        loadSettings(f.program);
        FAIL() << "no failure";
    } catch (const Failure& e) {
        EXPECT_EQ(e.number, FAIL_OVERFLOW);
    }
}

TEST(SettingsFile, DamagedFilesLoadOrFailCleanly) {
    struct Case {
        std::string text;
        int failure;  // 0: loads
    };
    const Case cases[] = {
        {std::string("\0\xff\x01 2 3 4 5 6 7", 16), 0},  // unreadable first field reads as 0
        {"1e9 0 0 0 0 0 0", FAIL_OVERFLOW},
        {"-40000 0 0 0 0 0 0", FAIL_OVERFLOW},
        {",,,,,,0", 0},  // six empty fields read as 0
        {"- - - - - - -", 0},
        {std::string(100000, ' '), FAIL_INPUT_PAST_END},
        {std::string(100000, '9'), FAIL_OVERFLOW},
        // colours the display cannot show
        {"99 4 2 1 2 0 0", FAIL_ILLEGAL_FUNCTION_CALL},
        {"3 8 2 1 2 0 0", FAIL_ILLEGAL_FUNCTION_CALL},
        {"3 4 2 1 -1 0 0", FAIL_ILLEGAL_FUNCTION_CALL},
        {"31 7 2 1 2 0 5", 0},
    };
    for (const auto& c : cases) {
        FakeProgram f;
        f.fake.dir.write("config.dat", c.text);
        int got = 0;
        try {
            loadSettings(f.program);
        } catch (const Failure& e) {
            got = e.number;
        }
        EXPECT_EQ(got, c.failure) << c.text.substr(0, 20);
    }
}

TEST(Switches, LettersAnywhereInEitherCase) {
    struct Case {
        const char* tail;
        bool g, b, h, p;
    };
    const Case cases[] = {
        {"", false, false, false, false},    {"xgb", true, true, false, false},       {"/hp", false, false, true, true},
        {"G B H P", true, true, true, true}, {"zzz 123", false, false, false, false}, {"Pg", true, false, false, true},
    };
    for (const auto& c : cases) {
        Switches s;
        applySwitches(s, c.tail);
        EXPECT_EQ(s.graphicsUnavailable, c.g) << c.tail;
        EXPECT_EQ(s.monochromeDisplay, c.b) << c.tail;
        EXPECT_EQ(s.herculesPictures, c.h) << c.tail;
        EXPECT_EQ(s.plottedPictures, c.p) << c.tail;
    }
}

}  // namespace
}  // namespace praxo
