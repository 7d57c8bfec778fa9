// Whole written-test runs on small fixture pools: the option screen, the start, the
// question loop printing every chosen question, the answer sheet, the files left behind.
#include <gtest/gtest.h>

#include <filesystem>

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

#include "app/failure_handler.h"
#include "study/study.h"
#include "study/study_fixture.h"
#include "support/pty.h"
#include "support/scoped_env.h"
#include "written_fixture.h"
#include "writtentest/written_test.h"

namespace praxo::testing::written {
namespace {

namespace fs = std::filesystem;
using praxo::testing::ScopedEnv;
using praxo::testing::TempDir;
using study::Pool;
using study::StudyProgram;

// Seven questions: three of area 1, one of area 2, two of area 3 (the first with a
// figure), one of area 4 with a figure. Quotas 2, 0, 1, 1 and 0 for the other areas.
Pool runPool() {
    Pool pool;
    pool.quotas = {2, 0, 1, 1, 0, 0, 0, 0, 0};
    pool.add(1, "B");
    pool.add(1, "C");
    pool.add(1, "D");
    pool.add(2, "A");
    pool.add(3, "D").figure = "FIG1";
    pool.add(3, "B");
    pool.add(4, "C").figure = "FIG1";
    return pool;
}

struct TestRun : StudyProgram {
    explicit TestRun(const Pool& pool = runPool()) : StudyProgram(pool) {
        fake.random.values = {0.0};  // every walk goes on after the last question
        fake.dir.write("FIG1.pic", markedPicture());
    }
    // The run as the entry screen starts it, after its option screen; returns the exit
    // status. A failure that no step caught reaches the error screen, as in the program.
    int run() {
        try {
            try {
                showWrittenTestOptions(program, program.session.manualSelection, frameMarks(program.session));
                program.session.sampleTestActive = true;
                startWrittenTest(program);
                runQuestionLoop(program);
            } catch (const Failure& f) {
                reportUncaughtFailure(program, f);
            }
        } catch (const ProgramEnd& end) {
            return end.exitStatus;
        }
        ADD_FAILURE() << "the written test did not end the program";
        return -1;
    }
    std::string printed() { return fake.dir.read(PRINTER_FILE_NAME); }
    std::string held() { return fake.dir.read(HOLD_FILE_NAME); }
    bool exists(const std::string& name) { return fs::exists(fake.dir.path() / name); }
};

TEST(WrittenTestRun, AutomaticRunPrintsTheWholeTest) {
    TestRun r;
    r.program.written.formFeedsOn = -1;
    r.fake.dir.write(HOLD_FILE_NAME, "X\r\nY\r\n");  // a hold file of an earlier test is emptied
    r.keys().type("P");
    EXPECT_EQ(r.run(), 0);

    const std::string expected =
        heading("Technician") +
        // Question 1 (area 1, heading from the pool load): 6 lines, page at 10.
        crlf("") + crlf("<<<<<  Rules and regulations  >>>>>") + blockLine(1) + fixtureQuestionLines(1, 1) +
        // Question 2, same area: no heading; page at 20.
        crlf("") + crlf("") + blockLine(2) + fixtureQuestionLines(2, 1) +
        // Area 2 has a count of 0: no heading. Question 5 with its figure: page at 48.
        crlf("") + crlf("<<<<<  Radio wave propagation >>>>> ") + blockLine(3) + fixtureQuestionLines(5, 3) +
        markedPictureBands("FIG1") +
        // Question 7 with a figure would take the page to 72: a new page, charged 24.
        "\f\r\n" + crlf("") + crlf("<<<<<  Amateur radio practices >>>>> ") + blockLine(4) +
        fixtureQuestionLines(7, 4) + markedPictureBands("FIG1") + answerSheetHead() + crlf("    1 ---------- B") +
        crlf("    2 ---------- C") + crlf("    3 ---------- D") + crlf("    4 ---------- C");
    EXPECT_EQ(r.printed(), expected);
    EXPECT_EQ(r.held(), "B\r\nC\r\nD\r\nC\r\n");
    EXPECT_EQ(r.program.written.linesOnPage, 24);

    // Every printed question was answered "A" and is tried; the others are not.
    for (int q : {1, 2, 5, 7}) EXPECT_NE(r.indicator(q), NOT_TRIED) << q;
    for (int q : {3, 4, 6}) EXPECT_EQ(r.indicator(q), NOT_TRIED) << q;
    EXPECT_EQ(r.sessionLines().size(), 1068u);
    // The summary was recorded and then cleared away for the answer sheet.
    EXPECT_EQ(r.screen().row(2), std::string(80, ' '));

    const std::string pdf = r.fake.dir.read(PRINTER_PDF_NAME);
    EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
    EXPECT_EQ(r.program.written.reportAfterEnd, "");
    // What was made, and where, for once the terminal is back.
    const std::string dir = r.fake.dir.path().lexically_normal().string();
    EXPECT_EQ(r.program.written.noticeAfterEnd,
              "praxo: the written test is ready:\n  " + dir + "/LPT1.PDF" + "  the test and answer sheet to print\n  " +
                  dir + "/LPT1.PRN  the printer file\n  " + dir + "/Score.hld  the correct answers\n");
}

TEST(WrittenTestRun, OptionScreenTogglesSelectionAndQuitLeavesNoFiles) {
    TestRun r;
    r.keys().type("SSQ");
    EXPECT_EQ(r.run(), 0);
    EXPECT_FALSE(r.program.session.manualSelection);
    EXPECT_FALSE(r.program.writtenTestActive);
    EXPECT_FALSE(r.exists(PRINTER_FILE_NAME));
    EXPECT_FALSE(r.exists(HOLD_FILE_NAME));
}

TEST(WrittenTestRun, OptionScreenRows) {
    TestRun r;
    r.keys().type("S");
    r.keys().add(keys::DOWN);  // keeps the menu open without choosing
    try {
        showWrittenTestOptions(r.program, r.program.session.manualSelection, frameMarks(r.program.session));
    } catch (const KeysExhausted&) {}
    // After "S" the row names the manual mode now in force.
    const TextScreen& s = r.screen();
    auto shows = [&](int row, const std::string& text) {
        EXPECT_EQ(s.text(row, 21, static_cast<int>(text.size())), text);
    };
    shows(15, " Written Test Option Screen");
    shows(16, " P -     Prepare Written Test");
    shows(17, " C -     Customize # of Questions from each section");
    shows(18, " S -     Manual Selection of Questions");
    shows(19, " Q -     Quit Program");
    EXPECT_TRUE(r.program.session.manualSelection);
}

TEST(WrittenTestRun, CustomisedCountsRoundHalvesToEvenAndAreaTakesWhatItHas) {
    TestRun r;
    r.keys().type("C");
    // Area 1: 3.5 (it has only 3 questions), area 2: 0, area 3: 2.5, area 4: 0; the rest kept.
    for (const char* value : {"3.5", "0", "2.5", "0"}) {
        r.keys().type(value);
        r.keys().add(keys::ENTER);
    }
    for (int a = 5; a <= 9; ++a) r.keys().add(keys::ENTER);
    try {
        showWrittenTestOptions(r.program, r.program.session.manualSelection, frameMarks(r.program.session));
        FAIL() << "the option screen returned before Prepare";
    } catch (const KeysExhausted&) {}
    const PoolIndex& index = r.program.pool.index;
    const int expected[] = {4, 0, 2, 0, 0, 0, 0, 0, 0};
    for (int a = 1; a <= 9; ++a) EXPECT_EQ(index.areas[a].examQuota, expected[a - 1]) << a;
    EXPECT_EQ(index.examQuotaTotal, 6);
    EXPECT_EQ(r.screen().text(7, 13, 60), "Enter Number of Questions to Include from each Area of Study");
    EXPECT_EQ(r.screen().text(8, 13, 33), " T1A Rules and regulations -  3.5");

    r.keys().type("P");
    EXPECT_EQ(r.run(), 0);
    // Area 1 gives its three questions, area 2 none and no heading, area 3 its two.
    EXPECT_EQ(r.held(), "B\r\nC\r\nD\r\nD\r\nB\r\n");
    const std::string printed = r.printed();
    for (int q : {1, 2, 3, 5, 6}) EXPECT_NE(printed.find("Question " + std::to_string(q) + " of"), std::string::npos);
    EXPECT_EQ(printed.find("Operating procedures"), std::string::npos);
    EXPECT_EQ(printed.find("Amateur radio practices"), std::string::npos);
    EXPECT_NE(printed.find(crlf("    5 ---------- B")), std::string::npos);
    EXPECT_EQ(r.program.session.stats.questionsInPlay, 6);
}

TEST(WrittenTestRun, CountsBeyondSixteenBitsAreNeverRefused) {
    // 40000 does not fit a count, and 4000 in each area not their total: each is taken as
    // the pool's seven questions, and every area gives what it has.
    for (const char* typed : {"40000", "4000"}) {
        TestRun r;
        r.keys().type("C");
        for (int a = 1; a <= 9; ++a) {
            r.keys().type(typed);
            r.keys().add(keys::ENTER);
        }
        try {
            showWrittenTestOptions(r.program, r.program.session.manualSelection, frameMarks(r.program.session));
            FAIL() << "the option screen returned before Prepare";
        } catch (const KeysExhausted&) {}
        for (int a = 1; a <= 9; ++a) EXPECT_EQ(r.program.pool.index.areas[a].examQuota, 7) << typed << " area " << a;
        EXPECT_EQ(r.program.pool.index.examQuotaTotal, 63) << typed;

        r.keys().type("P");
        EXPECT_EQ(r.run(), 0) << typed;
        EXPECT_EQ(r.held(), "B\r\nC\r\nD\r\nA\r\nD\r\nB\r\nC\r\n") << typed;
        EXPECT_NE(r.printed().find(crlf("    7 ---------- C")), std::string::npos) << typed;
    }
}

TEST(WrittenTestRun, CountsSummingToZeroPrintHeadingAndAnEmptyAnswerSheet) {
    Pool pool = runPool();
    pool.quotas.fill(0);
    TestRun r(pool);
    r.keys().type("P");
    EXPECT_EQ(r.run(), 0);
    EXPECT_EQ(r.printed(), heading("Technician") + answerSheetHead());
    EXPECT_EQ(r.held(), "");
    EXPECT_EQ(r.sessionLines().size(), 1068u);
    for (int q = 1; q <= 7; ++q) EXPECT_EQ(r.indicator(q), NOT_TRIED);
    EXPECT_TRUE(r.exists(PRINTER_PDF_NAME));
}

TEST(WrittenTestRun, HandPickedIncludeSkipViewFigureAndQuit) {
    TestRun r;
    r.keys().type("SP");  // manual selection, prepare
    r.keys().type("I");   // question 1 in
    r.keys().type("S");   // question 2 skipped
    r.keys().type("S");   // question 3 skipped: the walk wraps and offers 2 again
    r.keys().type("I");   // question 2 in
    r.keys().type("F");   // question 5: view its figure ...
    r.keys().type("I");   // ... the viewer waits for this key
    r.keys().type("Q");   // and the menu, shown again, quits
    EXPECT_EQ(r.run(), 0);
    EXPECT_TRUE(r.keys().keys.empty());
    EXPECT_TRUE(r.program.writtenTestActive);  // back on after the figure

    // What was printed stays; no figure bands (viewing does not print), no answer sheet.
    EXPECT_EQ(r.printed(), heading("Technician") + crlf("") + crlf("<<<<<  Rules and regulations  >>>>>") +
                               blockLine(1) + fixtureQuestionLines(1, 1) + crlf("") + crlf("") + blockLine(2) +
                               fixtureQuestionLines(2, 1));
    EXPECT_EQ(r.held(), "B\r\nC\r\n");
    EXPECT_EQ(r.indicator(3), NOT_TRIED);
    EXPECT_EQ(r.indicator(5), NOT_TRIED);
    EXPECT_FALSE(r.exists(PRINTER_PDF_NAME));
}

TEST(WrittenTestRun, OneQuestionPerGroup) {
    Pool pool;
    pool.quotas = {2, 1, 0, 0, 0, 0, 0, 0, 0};
    pool.add(1, "A").areaField = "1T1A";
    pool.add(1, "B").areaField = "1T1A";  // same group as question 1: never printed with it
    pool.add(1, "C").areaField = "1T1B";
    pool.add(2, "D").areaField = "2T2A";
    TestRun r(pool);
    r.keys().type("P");
    EXPECT_EQ(r.run(), 0);
    EXPECT_EQ(r.held(), "A\r\nC\r\nD\r\n");
    const std::string printed = r.printed();
    EXPECT_EQ(printed.find("Question 2 of"), std::string::npos);
    EXPECT_NE(printed.find("Question 3 of"), std::string::npos);
}

// A run whose failures go to the program's failure handler.
struct FailingRun : TestRun {
    FailingRun() { installFailureHandler(program); }
    std::string message() { return screen().text(17, 19, 40); }
};

TEST(WrittenTestRun, OpeningFailuresShowTheirMessagesWithoutWaiting) {
    struct Case {
        const char* blocked;  // a directory stands where this file would be created
        const char* message;
    };
    for (const Case& c : {Case{HOLD_FILE_NAME, "Cannot open Temp file"},
                          Case{PRINTER_FILE_NAME, "Cannot Initialize LPT1: (printer)"}}) {
        SCOPED_TRACE(c.blocked);
        FailingRun r;
        fs::create_directory(r.fake.dir.path() / c.blocked);
        r.keys().type("P");  // no further key: the error screen must not wait for one
        EXPECT_EQ(r.run(), 1);
        EXPECT_EQ(r.message().substr(0, std::string(c.message).size()), c.message);
        EXPECT_EQ(r.screen().text(8, 33, 17), "Error Encountered");
    }
}

TEST(WrittenTestRun, FullDiskWhilePrintingTheHeading) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    FailingRun r;
    fs::create_symlink("/dev/full", r.fake.dir.path() / PRINTER_FILE_NAME);
    r.keys().type("P");
    EXPECT_EQ(r.run(), 1);
    EXPECT_EQ(r.message().substr(0, 12), "Disk is Full");
    EXPECT_EQ(r.screen().text(10, 27, 4), " 61 ");
}

TEST(WrittenTestRun, AFullDiskDuringATestLeavesThePreviousTestWhole) {
    FailingRun r;
    r.fake.dir.write(PRINTER_FILE_NAME, "the previous test");
    r.fake.dir.write(HOLD_FILE_NAME, "A\r\nB\r\n");
    // Files may grow to 8000 bytes only: room for the session file, but the printing of
    // the figure runs out of it, as on a full disk.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    rlimit small = before;
    small.rlim_cur = 8000;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    r.keys().type("P");
    const int status = r.run();
    finishTestFiles(r.program);  // as the program's end does
    ::setrlimit(RLIMIT_FSIZE, &before);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(r.message().substr(0, 12), "Disk is Full");
    EXPECT_EQ(r.printed(), "the previous test");
    EXPECT_EQ(r.held(), "A\r\nB\r\n");
    for (const auto& e : fs::directory_iterator(r.fake.dir.path()))
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}

TEST(WrittenTestRun, PdfThatCannotBeWrittenKeepsThePrinterFile) {
    // The PDF is never written through a link of the working directory, not even to a
    // device, nor over a directory.
    praxo::testing::Pty terminal;
    TempDir elsewhere;
    const fs::path victim = elsewhere.write("victim", "precious");
    for (const std::string& target :
         {std::string(), std::string(::ptsname(terminal.master)), std::string("/dev/null")}) {
        SCOPED_TRACE(target);
        TestRun r;
        if (target.empty())
            fs::create_directory(r.fake.dir.path() / PRINTER_PDF_NAME);
        else
            fs::create_symlink(target, r.fake.dir.path() / PRINTER_PDF_NAME);
        r.keys().type("P");
        EXPECT_EQ(r.run(), 1);
        // The printed test is complete; the reason waits for standard error.
        const std::string printed = r.printed();
        EXPECT_EQ(printed.substr(printed.size() - 20), crlf("    4 ---------- C"));
        EXPECT_EQ(r.program.written.reportAfterEnd,
                  "praxo: LPT1.PDF was not written (LPT1.PDF is not a regular file); the printed test is complete in "
                  "LPT1.PRN (make the PDF with: praxo-print LPT1.PRN LPT1.PDF)");
        EXPECT_EQ(r.program.written.noticeAfterEnd, "");
    }
    EXPECT_EQ(terminal.output(), "");
    // A link to a file, as an earlier PDF, is taken away at the start, never followed.
    TestRun r;
    fs::create_symlink(victim, r.fake.dir.path() / PRINTER_PDF_NAME);
    r.keys().type("P");
    EXPECT_EQ(r.run(), 0) << r.program.written.reportAfterEnd;
    EXPECT_FALSE(fs::is_symlink(r.fake.dir.path() / PRINTER_PDF_NAME));
    EXPECT_EQ(elsewhere.read("victim"), "precious");
}

TEST(WrittenTestRun, PrinterFileThatIsATerminalIsRefused) {
    praxo::testing::Pty terminal;
    FailingRun r;
    fs::create_symlink(::ptsname(terminal.master), r.fake.dir.path() / PRINTER_FILE_NAME);
    r.keys().type("P");
    EXPECT_EQ(r.run(), 1);
    EXPECT_EQ(r.message().substr(0, 33), "Cannot Initialize LPT1: (printer)");
    EXPECT_EQ(terminal.output(), "");
}

TEST(WrittenTestRun, FailingPrintCommandGivesItsReasonSafelyOrHowItEnded) {
    struct Case {
        const char* script;  // a praxo-print standing beside the program
        std::string reason;  // what the report gives in parentheses; DIR: the test's directory
    };
    for (const Case& c : {
             Case{"#!/bin/sh\necho \"praxo-print: $1\" >&2; echo \"praxo-print: $2\" >&2; exit 1",
                  "DIR/LPT1.PRN; DIR/LPT1.PDF"},
             Case{"#!/bin/sh\nprintf 'praxo-print: bad\\033[2J\\nsecond line' >&2; exit 1", "bad\\x1b[2J; second line"},
             Case{"#!/bin/sh\nexit 4", "praxo-print ended with exit status 4"},
             Case{"#!/bin/sh\nkill -KILL $$", "praxo-print was ended by signal 9"},
             Case{"#!/nonexistent/interpreter\n", "praxo-print cannot be started: No such file or directory"},
         }) {
        SCOPED_TRACE(c.script);
        TestRun r;
        TempDir beside;
        r.fake.platform.programDirectory = beside.path();
        fs::permissions(beside.write("praxo-print", c.script), fs::perms::owner_all);
        r.keys().type("P");
        EXPECT_EQ(r.run(), 1);
        std::string reason = c.reason;
        for (std::size_t at; (at = reason.find("DIR")) != std::string::npos;)
            reason.replace(at, 3, r.fake.dir.path().string());
        EXPECT_EQ(r.program.written.reportAfterEnd, "praxo: LPT1.PDF was not written (" + reason +
                                                        "); the printed test is complete in LPT1.PRN (make the "
                                                        "PDF with: praxo-print LPT1.PRN LPT1.PDF)");
    }
}

TEST(WrittenTestRun, CtrlCWhileWaitingForAHangingPrintCommandEndsItAsAPdfNotWritten) {
    TestRun r;
    TempDir beside;
    r.fake.platform.programDirectory = beside.path();
    fs::permissions(beside.write("praxo-print", "#!/bin/sh\nexec sleep 600\n"), fs::perms::owner_all);
    int keys[2];
    ASSERT_EQ(::pipe(keys), 0);
    ASSERT_EQ(::write(keys[1], "\x03", 1), 1);  // typed while it hangs
    r.fake.platform.keyboardFd = keys[0];
    r.keys().type("P");
    EXPECT_EQ(r.run(), 1);
    ::close(keys[0]);
    ::close(keys[1]);
    EXPECT_EQ(r.program.written.reportAfterEnd,
              "praxo: LPT1.PDF was not written (praxo-print was stopped by Ctrl-C); the printed test is complete in "
              "LPT1.PRN (make the PDF with: praxo-print LPT1.PRN LPT1.PDF)");
    // The limit grows with the printer file.
    EXPECT_EQ(printSecondsFor(0), 30);
    EXPECT_EQ(printSecondsFor(10 * 32768), 40);
}

TEST(WrittenTestRun, MissingPrintCommandIsAPdfThatCannotBeWritten) {
    TestRun r;
    TempDir nowhere;
    r.fake.platform.programDirectory = nowhere.path();
    ScopedEnv path("PATH", nowhere.path().string());
    r.fake.dir.write(PRINTER_PDF_NAME, "%PDF- of an earlier test");  // never passes for this one's
    r.keys().type("P");
    EXPECT_EQ(r.run(), 1);
    const std::string printed = r.printed();
    EXPECT_EQ(printed.substr(printed.size() - 20), crlf("    4 ---------- C"));
    EXPECT_FALSE(r.exists(PRINTER_PDF_NAME));
    EXPECT_EQ(r.program.written.reportAfterEnd,
              "praxo: LPT1.PDF was not written (praxo-print is neither beside the program nor on the PATH); the "
              "printed test is complete in LPT1.PRN (make the PDF with: praxo-print LPT1.PRN LPT1.PDF)");
}

}  // namespace
}  // namespace praxo::testing::written
