// praxo-pool check on damaged pools, and the command line of praxo-pool.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/file_lock.h"
#include "pool_import.h"
#include "support/fake_platform.h"

namespace praxo::poolimport {
namespace {

// Six questions in two subelements; T1 asks 3 exam questions from 2 groups.
const char* const RELEASE =
    "Technician Class\n"
    "SUBELEMENT T1 - RULES [3 Exam Questions - 2 Groups]\n"
    "T1A01 (A)\nWhat is the first question of this small pool, written long enough to wrap?\nA. a\nB. b\nC. c\nD. d\n~~\n"
    "T1A02 (B)\nSecond?\nA. a\nB. b\nC. c\nD. d\n~~\n"
    "T1B01 (C)\nThird?\nA. a\nB. b\nC. c\nD. d\n~~\n"
    "T1B02 (D)\nFourth?\nA. a\nB. b\nC. c\nD. d\n~~\n"
    "SUBELEMENT T2 - OPERATING [1 Exam Questions - 1 Groups]\n"
    "T2A01 (A)\nFifth?\nA. a\nB. b\nC. c\nD. d\n~~\n"
    "T2A02 (B)\nSixth, see figure T-1?\nA. a\nB. b\nC. c\nD. d\n~~\n";

// Takes the text by value, so the caller's copy stays whole and calls can be nested. Text that is
// not found fails the test by name and returns the input unchanged, so a changed file layout
// cannot pass for a damaged pool.
std::string replaceOnce(std::string s, const std::string& from, const std::string& to) {
    auto at = s.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) s.replace(at, from.size(), to);
    return s;
}

// The first check runs on the pool as built, the second after four questions are damaged and the
// figure is removed. Both compare the whole list, so an extra, lost or reordered problem fails the
// test as well.
TEST(PoolCheck, ReportsEveryProblemWithItsQuestion) {
    testing::TempDir dir;
    Release release = parseRelease(RELEASE, "r.txt");
    ImportOptions options;
    // One explanation, for question 1 only: the other records carry explanation number 0, and the
    // pool's count of 1 is what makes number 7 invalid below.
    options.explanations = parseExplanations("T1A01\nWhy.\n", "e.txt");
    PoolFiles pool = buildPool(release, options);
    writePool(pool, dir.path(), "TECH");
    // The file exists but holds no picture, which gives "cannot be loaded"; once it is removed
    // further down, the same question reports "is missing" instead.
    dir.write("T-1.pic", "not a picture");
    // The second problem comes from the release text itself: the T1 heading asks 3 exam questions
    // from 2 groups. It therefore stays in the later list too.
    EXPECT_EQ(checkPool(dir.path(), "TECH"),
              (std::vector<std::string>{
                  "TECH.qdx: question 6: figure file T-1.pic cannot be loaded (not a picture of the 320 x 200 screen)",
                  "TECH.qdx: area 1 (T1 ): a test draws 3 questions, one per group, but the area has only 2 groups"}));

    std::string qdx = pool.qdx;
    // The pattern spans explanation number, answer, figure and area with group. Question 6 also
    // has answer B, but its figure and group differ, so only question 2 matches.
    qdx = replaceOnce(qdx, ",0,\"B\",\"\",\"1T1A\"", ",0,\"E\",\"\",\"1T1A\"");  // question 2
    // One record gets two errors, explanation 7 and area digit 0, and both are expected below: the
    // check goes on within a record after its first problem.
    qdx = replaceOnce(qdx, ",0,\"C\",\"\",\"1T1B\"", ",7,\"C\",\"\",\"0T1B\"");  // question 3
    dir.write("TECH.qdx", qdx);
    std::string qdb = pool.qdb;
    // The stem line is "T1A01 " (6) plus 75 characters, so 81 in all. It was wrapped after
    // "written" at 60, because " long" would have made 65, over 61. A space for the \v keeps the
    // length, so no later question moves in the file.
    qdb = replaceOnce(qdb, "written\vlong", "written long");                           // question 1: one line of 81
    qdb = replaceOnce(qdb, "Fourth?\v\vA- a\vB- b\vC-", "Fourth?\v\vA- a\vB- b\vC ");  // question 4
    dir.write("TECH.qdb", qdb);
    fs::remove(dir.path() / "T-1.pic");

    // Problems come in question order, with those of the .qdx and the .qdb mixed, and the areas
    // last.
    const std::vector<std::string> expected{
        "TECH.qdb: question 1: line 1 has 81 characters; at most 61 fit (the program stops with \"Line TOO LONG\")",
        "TECH.qdx: question 2: correct answer \"E\" is not A, B, C or D",
        "TECH.qdx: question 3: no study area 1 to 9 (the test stops with \"Invalid Segment type\")",
        "TECH.qdx: question 3: explanation 7 does not exist (the pool has 1)",
        "TECH.qdb: question 4: line 6 begins choice D where choice C was expected",
        "TECH.qdx: question 6: figure file T-1.pic is missing",
        "TECH.qdx: area 1 (T1 ): a test draws 3 questions, one per group, but the area has only 2 groups",
    };
    EXPECT_EQ(checkPool(dir.path(), "TECH"), expected);

    fs::remove(dir.path() / "TECH.edx");
    // Only the first entry is compared, so this test leaves open what else is listed once the
    // explanation index is gone.
    std::vector<std::string> missing = checkPool(dir.path(), "TECH");
    ASSERT_FALSE(missing.empty());
    EXPECT_EQ(missing.front(), "TECH.edx: missing (the program stops with \"Explanation Pool Index cannot be found\")");
}

// Each block writes one damaged variant of the same good index over the last one, so the cases do
// not add up. The pool has no explanations and no figure file.
TEST(PoolCheck, IndexThatEndsEarlyOrIsOversizedIsReported) {
    testing::TempDir dir;
    PoolFiles pool = buildPool(parseRelease(RELEASE, "r.txt"), {});
    writePool(pool, dir.path(), "T");
    std::string qdx = pool.qdx;
    // The search starts at size - 3, just before the final CRLF, and so finds the one ending the
    // line before; + 2 keeps it. With "ab\r\ncd\r\n" (8 bytes) it starts at 5, finds 2 and leaves
    // "ab\r\n".
    dir.write("T.qdx", qdx.substr(0, qdx.rfind("\r\n", qdx.size() - 3) + 2));  // closing entry cut off
    std::vector<std::string> problems = checkPool(dir.path(), "T");
    // An assertion that ends the test, since front() on an empty vector is undefined.
    ASSERT_FALSE(problems.empty());
    EXPECT_EQ(problems.front().rfind("T.qdx: closing entry: ", 0), 0u) << problems.front();

    // The name counts without the four columns of the area code: "OPERATING " is 10 characters,
    // and 40 more make 50.
    dir.write("T.qdx", replaceOnce(qdx, "T2  OPERATING", "T2  OPERATING " + std::string(40, 'X')));
    std::vector<std::string> longName = checkPool(dir.path(), "T");
    ASSERT_FALSE(longName.empty());
    EXPECT_EQ(longName.front(), "T.qdx: area 2: the name has 50 characters; 45 fit the question screen");

    // Two places at once: an escape sequence in the class name and DEL (0x7f) in an area name. DEL
    // lies above the printable ASCII characters, so a test for bytes below 0x20 alone would miss
    // it.
    dir.write("T.qdx", replaceOnce(replaceOnce(qdx, "Technician", "Tech\x1b]0;x\x07"), "T2  OPERATING", "T2  OP\x7f"));
    std::vector<std::string> controls = checkPool(dir.path(), "T");
    // At least two, not exactly two: the problems the pool has as built can follow these.
    ASSERT_GE(controls.size(), 2u);
    EXPECT_EQ(controls[0], "T.qdx: the class name (line 1) holds a control character");
    EXPECT_EQ(controls[1], "T.qdx: area 2: the name holds a control character");

    // After the closing entry: the years line, and nothing else.
    dir.write("T.qdx", qdx);
    // The pool as built is not free of problems, as its figure file is missing and area 1 has too
    // few groups. The years line is therefore judged against this list and not against an empty
    // one.
    const std::vector<std::string> asBuilt = checkPool(dir.path(), "T");
    dir.write("T.qdx", qdx + "2026-2030\r\n");
    EXPECT_EQ(checkPool(dir.path(), "T"), asBuilt) << "the years line is no problem";
    dir.write("T.qdx", qdx + "Valid 2026-2030\r\n");
    std::vector<std::string> junk = checkPool(dir.path(), "T");
    ASSERT_FALSE(junk.empty());
    EXPECT_EQ(junk.front(), "T.qdx: after the closing entry \"Valid 2026-2030\" is no years line (like 2026-2030)");

    // The line breaks in the pattern tie it to the count standing alone on its line, not a 6
    // inside a record. The expected list has this one entry: a bad head ends the check before
    // questions and areas are looked at.
    dir.write("T.qdx", replaceOnce(qdx, "\r\n6\r\n", "\r\n1000\r\n"));
    EXPECT_EQ(checkPool(dir.path(), "T"), std::vector<std::string>{"T.qdx: head: Pool has more than 999 questions"});
}

struct CommandResult {
    // The exit status, or -1 when the process started by popen did not exit normally.
    int status;
    std::string out;  // stdout and stderr
};

// The command goes through the shell, so callers can pass quotes, $(...) and redirections, and
// must quote names with special characters. 2>&1 comes after the arguments: with ">/dev/full"
// among them, stderr goes there too, out stays empty and only the status tells.
CommandResult run(const std::string& args) {
    std::string cmd = std::string(PRAXO_POOL_EXE) + " " + args + " 2>&1";
    FILE* f = popen(cmd.c_str(), "r");
    std::string out;
    char buf[4096];
    // Reads until the command closes its output, and only then calls pclose, which waits for it.
    // Appending by count keeps zero bytes.
    for (std::size_t n; (n = fread(buf, 1, sizeof buf, f)) > 0;) out.append(buf, n);
    int st = pclose(f);
    return {WIFEXITED(st) ? WEXITSTATUS(st) : -1, out};
}

// The statuses are 0 for success, 2 for a command line that cannot be used and 1 for work that
// failed.
TEST(PoolCommand, UsageErrorsAndFailuresHaveTheirOwnStatus) {
    testing::TempDir dir;
    const std::string d = dir.path().string();
    CommandResult help = run("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("praxo-pool import [options] RELEASE BASE"), std::string::npos);
    EXPECT_EQ(run("").status, 2);
    // BASE is left out and the file does not exist either; status 2 and not 1 shows that the
    // command line is judged first.
    EXPECT_EQ(run("import " + d + "/none.txt").status, 2);
    dir.write("r.txt", RELEASE);
    CommandResult longName = run("import -o " + d + " " + d + "/r.txt TOOLONGNAME");
    EXPECT_EQ(longName.status, 2);
    EXPECT_NE(longName.out.find("1 to 8 letters"), std::string::npos);

    dir.write("bad.txt", "SUBELEMENT T1 - RULES [1 Exam Questions - 1 Groups]\nT1A01 (A)\nStem?\nA. a\n~~\n");
    CommandResult bad = run("import -o " + d + " " + d + "/bad.txt BAD");
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.out.find("bad.txt:2: question T1A01: expected choices A to D, found A"), std::string::npos)
        << bad.out;
    // A refused release leaves no index behind.
    EXPECT_FALSE(fs::exists(dir.path() / "BAD.qdx"));

    // Without --skip-figures, a figure that a question mentions must have an image. The release
    // writes T-1, the image sought is the lower-case t-1.png.
    CommandResult noFigure = run("import -o " + d + " " + d + "/r.txt TECH");
    EXPECT_EQ(noFigure.status, 1);
    EXPECT_NE(noFigure.out.find("figure T-1: no image t-1.png"), std::string::npos) << noFigure.out;
}

TEST(PoolCommand, ImportsChecksAndWarnsOfASharedInitial) {
    testing::TempDir dir;
    const std::string d = dir.path().string();
    dir.write("r.txt", RELEASE);
    // An empty file is enough: the warning goes by the first letter that TRIAL and TECH have in
    // common.
    dir.write("TRIAL.qdb", "");
    CommandResult imp = run("import --skip-figures -o " + d + " " + d + "/r.txt TECH");
    // A shared initial is only a warning, so the import still returns 0.
    EXPECT_EQ(imp.status, 0) << imp.out;
    EXPECT_NE(imp.out.find("6 questions"), std::string::npos) << imp.out;
    EXPECT_NE(imp.out.find("the pool TRIAL"), std::string::npos) << imp.out;
    EXPECT_NE(imp.out.find("share their session files"), std::string::npos) << imp.out;

    // The pool may be named by one of its files, as here, or without an extension, as in a later
    // test. The two problems are the skipped figure and area 1 with 3 questions from 2 groups;
    // finding problems gives status 1.
    CommandResult check = run("check " + d + "/TECH.qdb");
    EXPECT_EQ(check.status, 1);
    EXPECT_NE(check.out.find("TECH.qdx: question 6: figure file T-1.pic is missing"), std::string::npos) << check.out;
    EXPECT_NE(check.out.find("TECH: 2 problems"), std::string::npos) << check.out;
}

TEST(PoolCommand, CreatesAMissingOutputFolderAndNamesOneItCannotCreate) {
    testing::TempDir dir;
    const std::string d = dir.path().string();
    dir.write("r.txt", RELEASE);
    // Neither study nor pools exists yet, so both levels have to be created.
    CommandResult made = run("import --skip-figures -o " + d + "/study/pools " + d + "/r.txt TECH");
    EXPECT_EQ(made.status, 0) << made.out;
    EXPECT_TRUE(fs::exists(dir.path() / "study" / "pools" / "TECH.qdx"));

    dir.write("plainfile", "");
    // A plain file stands where a parent folder is needed, so no folder can be made beneath it.
    CommandResult blocked = run("import --skip-figures -o " + d + "/plainfile/x " + d + "/r.txt TECH");
    EXPECT_EQ(blocked.status, 1);
    EXPECT_NE(blocked.out.find("plainfile/x: cannot create the folder"), std::string::npos) << blocked.out;
}

TEST(PoolCommand, ImportIsAllOrNothingAndRefusesHostileInputWithTheFileAndLine) {
    testing::TempDir dir;
    const std::string d = dir.path().string();
    dir.write("r.txt", RELEASE);
    ASSERT_EQ(run("import --skip-figures -o " + d + " " + d + "/r.txt TECH").status, 0);
    // The index of a successful import; each later refusal is measured against it.
    const std::string goodIndex = dir.read("TECH.qdx");

    // A figure that cannot be converted stops the import before anything is replaced.
    dir.write("t-1.png", "not a png");
    // "--class Other" would change the first line of the index. Without it a wrongly completed
    // import could write the same bytes and the comparison below would prove nothing.
    CommandResult badFigure = run("import --figures " + d + " --class Other -o " + d + " " + d + "/r.txt TECH");
    EXPECT_EQ(badFigure.status, 1);
    EXPECT_NE(badFigure.out.find("figure T-1"), std::string::npos) << badFigure.out;
    EXPECT_EQ(dir.read("TECH.qdx"), goodIndex);
    for (const auto& e : fs::directory_iterator(dir.path()))
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();

    struct Case {
        std::string args;
        std::string says;
    };
    fs::create_directory(dir.path() / "folder");
    std::string heading = RELEASE;
    // Twenty nines exceed even an unsigned 64-bit integer (about 1.8e19), so the heading's number
    // must be refused, not wrapped to a small one.
    heading.replace(heading.find("[") + 1, 1, "99999999999999999999");
    dir.write("huge.txt", heading);
    for (const Case& c :
         {Case{"--class \"$(printf 'A\\r\\nB')\" --skip-figures",
               "the class name \"A\\x0d\\x0aB\" holds a control character"},
          {"--explanations " + d + "/folder --skip-figures", "folder: cannot be read: it is a directory"},
          {"--explanations /dev/zero --skip-figures", "/dev/zero: cannot be read: not a regular file"}}) {
        CommandResult r = run("import " + c.args + " -o " + d + " " + d + "/r.txt TECH");
        EXPECT_EQ(r.status, 1) << c.args;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << c.args << "\n" << r.out;
    }
    // A text larger than the largest pool's is not even parsed.
    dir.write("endless.txt", std::string(static_cast<std::size_t>(MAX_RELEASE_TEXT_BYTES) + 1, 'x'));
    // The text is one byte over the limit and has no heading at all. The size message, rather than
    // one about the heading, shows which check came first.
    CommandResult endless = run("import --skip-figures -o " + d + " " + d + "/endless.txt BIG");
    EXPECT_EQ(endless.status, 1);
    EXPECT_NE(endless.out.find("endless.txt: cannot be read: larger than the text of the largest pool"),
              std::string::npos)
        << endless.out;
    CommandResult huge = run("import --skip-figures -o " + d + " " + d + "/huge.txt HUGE");
    EXPECT_EQ(huge.status, 1);
    EXPECT_NE(huge.out.find("huge.txt:"), std::string::npos) << huge.out;
    EXPECT_NE(huge.out.find("more than a pool holds"), std::string::npos) << huge.out;
    EXPECT_EQ(dir.read("TECH.qdx"), goodIndex);

    // Standard output that cannot be written is a failure.
    EXPECT_EQ(run("--help >/dev/full").status, 1);
    EXPECT_EQ(run("--version >/dev/full").status, 1);
    EXPECT_EQ(run("import --list " + d + "/r.txt >/dev/full").status, 1);
}

TEST(PoolCommand, ImportWaitsForNoReaderAndCheckCompletesAnInterruptedImport) {
    testing::TempDir dir;
    const std::string d = dir.path().string();
    dir.write("r.txt", RELEASE);
    ASSERT_EQ(run("import --skip-figures -o " + d + " " + d + "/r.txt TECH").status, 0);
    EXPECT_FALSE(fs::exists(dir.path() / "TECH.QDB.jnl")) << "the journal is gone after the commit";
    const std::string index = dir.read("TECH.qdx");
    {
        // The pool is loaded in Praxo: the import is refused and changes nothing.
        auto reader = FileLock::tryAcquire(dir.path(), "TECH.QDB.lck", FileLock::Mode::SHARED);
        ASSERT_TRUE(reader);
        CommandResult busy = run("import --skip-figures --class Other -o " + d + " " + d + "/r.txt TECH");
        EXPECT_EQ(busy.status, 1);
        EXPECT_NE(busy.out.find("the pool TECH in " + d + " is in use"), std::string::npos) << busy.out;
        EXPECT_EQ(dir.read("TECH.qdx"), index);
    }
    // An import stopped after its commit point: check first completes it.
    dir.write("TECH.qdx.tmp0123456789abcdef", index);
    dir.write("TECH.qdx", "half");
    // The journal names the staged file and its target, parted by a tab, and closes with "end".
    // Check has to put the staged index in place of "half" and then remove the journal.
    dir.write("TECH.QDB.jnl", "praxo staged commit 1\nTECH.qdx.tmp0123456789abcdef\tTECH.qdx\nend\n");
    CommandResult check = run("check " + d + "/TECH");
    EXPECT_NE(check.out.find("TECH: 2 problems"), std::string::npos) << check.out;  // as after the import
    EXPECT_EQ(dir.read("TECH.qdx"), index);
    EXPECT_FALSE(fs::exists(dir.path() / "TECH.QDB.jnl"));
}

TEST(PoolCommand, CheckShowsControlBytesOfFigureNamesEscaped) {
    testing::TempDir dir;
    const std::string d = dir.path().string();
    dir.write("r.txt", RELEASE);
    ASSERT_EQ(run("import --skip-figures -o " + d + " " + d + "/r.txt TECH").status, 0);
    std::string index = dir.read("TECH.qdx");
    const std::string osc = "\x1b]0;owned\x07";
    // The 5 characters replaced are T-1 with its two quotes. The new name would set the title of a
    // terminal that received it raw.
    index.replace(index.find("\"T-1\""), 5, "\"" + osc + "\"");
    dir.write("TECH.qdx", index);
    CommandResult check = run("check " + d + "/TECH");
    // Looks for the bare ESC byte anywhere in the output; the next line makes sure the name is
    // still shown in readable form.
    EXPECT_EQ(check.out.find('\x1b'), std::string::npos);
    EXPECT_NE(check.out.find("\\x1b]0;owned\\x07"), std::string::npos) << check.out;
}

TEST(PoolCommand, ImportShowsNamesEscapedAndFailsOnAFullStandardOutput) {
    testing::TempDir dir;
    dir.write("r.txt", RELEASE);
    // A folder name carrying an OSC sequence, and C1 controls in UTF-8.
    const std::string folder =
        "o\x1b]0;owned\x07\xc2\x9b"
        "2J";
    const std::string out = (dir.path() / folder).string();
    fs::create_directory(out);
    dir.write(folder + "/TRIAL.qdb", "");
    // The single quotes are needed: the folder name contains a semicolon, at which the shell would
    // otherwise end the command.
    CommandResult imp = run("import --skip-figures -o '" + out + "' " + dir.path().string() + "/r.txt TECH");
    EXPECT_EQ(imp.status, 0) << imp.out;
    EXPECT_EQ(imp.out.find('\x1b'), std::string::npos) << imp.out;
    EXPECT_EQ(imp.out.find("\xc2\x9b"), std::string::npos) << imp.out;
    EXPECT_NE(imp.out.find("Wrote " + dir.path().string() + "/o\\x1b]0;owned\\x07\\u009b2J/TECH.qdb"),
              std::string::npos)
        << imp.out;
    // This is the warning about the shared initial, caused by TRIAL.qdb, which prints the folder
    // by a different message than the "Wrote" line.
    EXPECT_NE(imp.out.find("in " + dir.path().string() + "/o\\x1b]0;owned\\x07\\u009b2J begins"), std::string::npos)
        << imp.out;
    EXPECT_EQ(run("import --skip-figures -o '" + out + "' " + dir.path().string() + "/r.txt TECH >/dev/full").status,
              1);
}

}  // namespace
}  // namespace praxo::poolimport
