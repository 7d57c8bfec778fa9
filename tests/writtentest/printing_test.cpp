// Printing of the written test: heading, question blocks and their pagination, the hold
// file, the answer sheet, and write failures.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "support/fake_platform.h"
#include "written_fixture.h"
#include "writtentest/written_test.h"

namespace praxo::testing::written {
namespace {

// A program printing to a string, with the hold file in its directory.
struct Printing : ::testing::Test {
    FakeProgram fp;
    Program& p = fp.program;
    std::ostringstream printed;

    void SetUp() override {
        p.written.printer = &printed;
        p.written.holdFile = createInPlace(fp.fake.dir.path(), HOLD_FILE_NAME, InPlaceKind::REGULAR);
    }
    // The presented question: `lines` text lines "Line k", and a figure when given.
    void present(int lines, const std::string& figure = "", const std::string& answer = "C") {
        p.pool.presented.printedLineCount = static_cast<std::int16_t>(lines);
        p.pool.presented.figureRef = figure;
        p.pool.presented.correctAnswer = answer;
        for (int k = 1; k <= TEXT_LINE_COUNT; ++k) {
            std::string text = "Line " + std::to_string(k);
            p.pool.textLines[k] = text + std::string(61 - text.size(), ' ');
        }
    }
    std::string take() {
        std::string s = printed.str();
        printed.str("");
        return s;
    }
};

TEST_F(Printing, HeadingNamesTheClass) {
    printTestHeader(p, "Technician");
    EXPECT_EQ(printed.str(), heading("Technician"));
    EXPECT_EQ(printed.str().substr(0, 69), std::string(67, '*') + "\r\n");
}

TEST_F(Printing, BlockWithHeadingNumberTextAndHeldAnswer) {
    p.pool.areaBanner = "<<<<<  Rules and regulations  >>>>>";
    present(3, "", "D");
    printTestQuestion(p);
    EXPECT_EQ(take(), crlf("") + crlf("<<<<<  Rules and regulations  >>>>>") + blockLine(1) + textLine("Line 1") +
                          textLine("Line 2") + textLine("Line 3"));
    // The heading is printed once: the next block of the area has an empty line there.
    EXPECT_EQ(p.pool.areaBanner, "");
    p.written.testQuestionNumber = 11;
    present(1, "", "B");
    printTestQuestion(p);
    const std::string second = take();
    EXPECT_EQ(second, crlf("") + crlf("") +
                          crlf("    12 . ------------------------                 Answer ->> [    ] ") +
                          textLine("Line 1"));
    EXPECT_EQ(p.written.testQuestionNumber, 12);
    EXPECT_EQ(fp.fake.dir.read(HOLD_FILE_NAME), "D\r\nB\r\n");
}

TEST_F(Printing, ControlBytesOfPoolTextArePrintedAsQuestionMarks) {
    printTestHeader(p, "Tech\x1b]0;OWNED\x07");
    EXPECT_EQ(take(), heading("Tech?]0;OWNED?"));
    p.pool.areaBanner = "<<<<<  Rules\x7f  >>>>>";
    present(1);
    p.pool.textLines[1] = "Line \x1b[2J\x0c\x9b\xdb" + std::string(49, ' ');
    printTestQuestion(p);
    // Code page 437 letters (0x80 to 0xFF) stay.
    EXPECT_EQ(take(), crlf("") + crlf("<<<<<  Rules?  >>>>>") + blockLine(1) + textLine("Line ?[2J?\x9b\xdb"));
}

TEST_F(Printing, PaginationChargesAndFormFeeds) {
    struct Case {
        const char* what;
        std::int16_t formFeeds;
        std::int16_t linesBefore;
        int lines;
        bool figure;
        bool formFeed;
        std::int16_t linesAfter;
    };
    const Case cases[] = {
        {"6 lines without figure charge 10", -1, 0, 6, false, false, 10},
        {"6 lines with figure charge 28", -1, 0, 6, true, false, 28},
        {"exactly 62 stays on the page", -1, 56, 6, false, false, 66},
        {"past 62: form feed, only the need charged", -1, 57, 6, false, true, 6},
        {"a figure takes the block to the next page", -1, 40, 6, true, true, 24},
        {"form feeds off: nothing charged, no form feed", 0, 60, 20, true, false, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        p.written.formFeedsOn = c.formFeeds;
        p.written.linesOnPage = c.linesBefore;
        present(c.lines, c.figure ? "FIG1" : "");
        printTestQuestion(p);
        const std::string out = take();
        EXPECT_EQ(out.substr(0, 3) == "\f\r\n", c.formFeed);
        EXPECT_EQ(out.find('\f') == std::string::npos, !c.formFeed);
        EXPECT_EQ(p.written.linesOnPage, c.linesAfter);
    }
}

TEST_F(Printing, AnswerSheetListsTheHeldAnswersAndAlwaysStartsAPage) {
    p.written.formFeedsOn = 0;
    for (int n = 1; n <= 101; ++n) *p.written.holdFile << "ABCD"[n % 4] << "\r\n";
    p.written.holdFile->flush();
    printAnswerSheet(p);
    const std::string out = printed.str();
    const std::string head = answerSheetHead();
    ASSERT_EQ(out.substr(0, head.size()), head);
    std::istringstream entries(out.substr(head.size()));
    std::vector<std::string> lines;
    for (std::string line; std::getline(entries, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 101u);
    EXPECT_EQ(lines[0], "    1 ---------- B\r");
    EXPECT_EQ(lines[9], "   10 ---------- C\r");
    EXPECT_EQ(lines[98], "   99 ---------- D\r");
    EXPECT_EQ(lines[99], "   %100 ---------- A\r");  // no longer fits its two columns
    EXPECT_EQ(lines[100], "   %101 ---------- B\r");
    EXPECT_EQ(out.substr(out.size() - 2), "\r\n");
    // Not the printer file of a run: no PDF is made.
    EXPECT_FALSE(std::filesystem::exists(fp.fake.dir.path() / PRINTER_PDF_NAME));
}

TEST_F(Printing, EmptyHoldFileGivesAnAnswerSheetWithoutEntries) {
    printAnswerSheet(p);
    EXPECT_EQ(printed.str(), answerSheetHead());
}

TEST_F(Printing, WriteFailuresAreTheirFailureKind) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    std::ofstream full("/dev/full", std::ios::binary);
    ASSERT_TRUE(full.is_open());
    p.written.printer = &full;
    try {
        printTestHeader(p, "Technician");
        FAIL() << "a full disk was not reported";
    } catch (const Failure& f) {
        EXPECT_EQ(f.number, FAIL_DISK_FULL);
        EXPECT_EQ(p.failureSite, SITE_CHOOSERS_AND_PRINTING);
    }

    // The hold file on a full disk, after the block reached the printer.
    p.written.printer = &printed;
    p.written.holdFile = createInPlaceAt("/dev/full", InPlaceKind::REGULAR_OR_CHARACTER_DEVICE);
    present(2);
    try {
        printTestQuestion(p);
        FAIL() << "a full disk was not reported";
    } catch (const Failure& f) {
        EXPECT_EQ(f.number, FAIL_DISK_FULL);
    }

    // No printer at all: the printer does not answer.
    p.written.printer = nullptr;
    try {
        printTestHeader(p, "Technician");
        FAIL() << "a missing printer was not reported";
    } catch (const Failure& f) {
        EXPECT_EQ(f.number, FAIL_DEVICE_TIMEOUT);
    }
}

}  // namespace
}  // namespace praxo::testing::written
