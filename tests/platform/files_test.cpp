#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <sstream>
#include <thread>

#include "core/failure.h"
#include "platform/file_lock.h"
#include "platform/files.h"
#include "support/fake_platform.h"
#include "support/pty.h"

using namespace praxo;
using praxo::testing::TempDir;

namespace {

int failureOf(const std::function<void()>& step) {
    try {
        step();
    } catch (const Failure& f) {
        return f.number;
    }
    return 0;
}

}  // namespace

TEST(Files, ErrnoMapsToFailureNumbers) {
    struct Case {
        int err, number;
    };
    for (Case c : {Case{ENOENT, 53},
                   {ENOTDIR, 53},
                   {EACCES, 70},
                   {EROFS, 70},
                   {ENOSPC, 61},
                   {EDQUOT, 61},
                   {EMFILE, 67},
                   {EEXIST, 58},
                   {ENXIO, 71},
                   {EIO, 57},
                   {ELOOP, 57}}) {
        EXPECT_EQ(failureNumberFromErrno(c.err), c.number) << "errno " << c.err;
    }
}

TEST(Files, FailuresOfRealOperationsCarryTheirNumbers) {
    TempDir dir;
    dir.write("short.bin", "abc");
    EXPECT_EQ(failureOf([&] { readWholeFile(dir.path(), "missing.qdx"); }), FAIL_FILE_NOT_FOUND);
    EXPECT_EQ(failureOf([&] { writeWholeFile(dir.path() / "no-such-dir", "x.dat", "1"); }), FAIL_FILE_NOT_FOUND);
    EXPECT_EQ(failureOf([&] { openForRead(dir.path(), "../short.bin"); }), FAIL_BAD_FILE_NAME);
    auto in = openForRead(dir.path(), "SHORT.BIN");
    EXPECT_EQ(readAt(*in, 2, 2), "bc");
    EXPECT_EQ(failureOf([&] { readAt(*in, 3, 2); }), FAIL_INPUT_PAST_END);
    EXPECT_EQ(readAt(*in, 1, 3), "abc");  // a failed read leaves the stream usable
    EXPECT_EQ(readAt(*in, 2, 0), "");     // an empty record after a read of three bytes
}

TEST(Files, NamesAreFoundWithoutRegardToCase) {
    TempDir dir;
    dir.write("praxo.pic", "P");
    std::filesystem::create_directory(dir.path() / "POOL.QDB");
    EXPECT_EQ(readWholeFile(dir.path(), "PRAXO.PIC"), "P");
    EXPECT_EQ(readWholeFile(dir.path(), "Praxo.Pic"), "P");
    EXPECT_FALSE(findFile(dir.path(), "pool.qdb"));  // a directory is no file
    // Writing goes to the existing file under its own spelling, not to a second one.
    writeWholeFile(dir.path(), "PRAXO.PIC", "Q");
    EXPECT_EQ(dir.read("praxo.pic"), "Q");
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "PRAXO.PIC"));
    for (const char* bad : {"", ".", "..", "../x", "a/b", "a\\b", "x..y"}) EXPECT_FALSE(isPlainFileName(bad)) << bad;
    EXPECT_TRUE(equalNoCase("Praxo.PIC", "praxo.pic"));
    EXPECT_FALSE(equalNoCase("praxo.pic", "praxo.pi"));
}

TEST(Files, SearchYieldsOrdinaryMatchingFilesSorted) {
    TempDir dir;
    for (const char* name : {"b.QDB", "a.qdb", "C.qdb", "readme.txt", ".hidden.qdb", "x.qdb.bak", "X.SCA", "y.scb",
                             "z.sc", "w.SC[", "v.sc\\"})
        dir.write(name, "");
    std::filesystem::create_directory(dir.path() / "dir.qdb");
    struct Case {
        const char* pattern;
        std::vector<std::string> names;
    };
    for (const Case& c : {Case{"*.QDB", {"a.qdb", "b.QDB", "C.qdb"}},
                          {"*.scA", {"X.SCA"}},
                          {"?.sc?", {"v.sc\\", "w.SC[", "X.SCA", "y.scb"}},
                          {"*.none", {}},
                          // A pool letter that is a pattern character stands for itself.
                          {"*.sc[", {"w.SC["}},
                          {"*.sc\\", {"v.sc\\"}}}) {
        EXPECT_EQ(searchDirectory(dir.path(), c.pattern), c.names) << c.pattern;
    }
    EXPECT_TRUE(searchDirectory(dir.path() / "missing", "*").empty());
}

TEST(Files, AtomicWriteReplacesTheFileAndLeavesNoTemporary) {
    TempDir dir;
    dir.write("Score.SCA", "old");
    writeFileAtomically(dir.path(), "SCORE.sca", "new");
    EXPECT_EQ(dir.read("Score.SCA"), "new");
    EXPECT_EQ(searchDirectory(dir.path(), "*"), std::vector<std::string>{"Score.SCA"});
}

TEST(Files, WritesNeverGoThroughALinkAndNeverBlockOnAFifo) {
    TempDir dir;
    namespace fs = std::filesystem;
    const fs::path victim = dir.path() / "victim";
    dir.write("victim", "precious");
    fs::create_directory(dir.path() / "work");
    const fs::path work = dir.path() / "work";
    fs::create_symlink(victim, work / "config.dat");
    fs::create_symlink(dir.path() / "nowhere", work / "AB.SCK");  // dangling
    fs::create_symlink(victim, work / "Score.hld");
    fs::create_symlink(victim, work / "LPT1.PRN");
    ASSERT_EQ(::mkfifo((work / "fifo.hld").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo((work / "fifo.dat").c_str(), 0600), 0);

    // A file replaced by rename replaces the link itself, not what it points to.
    writeFileAtomically(work, "config.dat", "settings");
    writeFileAtomically(work, "AB.SCK", "session");
    EXPECT_FALSE(fs::is_symlink(work / "config.dat"));
    EXPECT_EQ(dir.read("work/config.dat"), "settings");
    EXPECT_EQ(dir.read("work/AB.SCK"), "session");
    EXPECT_FALSE(fs::exists(dir.path() / "nowhere"));

    // Files written in place refuse a link to a file and anything but a regular file.
    for (const char* name : {"Score.hld", "LPT1.PRN", "fifo.hld"})
        EXPECT_NE(failureOf([&] { createInPlace(work, name, InPlaceKind::REGULAR_OR_CHARACTER_DEVICE); }), 0) << name;
    EXPECT_EQ(failureOf([&] { writeFileAtomically(work, "fifo.dat", "x"); }), FAIL_BAD_FILE_NAME);
    EXPECT_EQ(failureOf([&] { readFileAt(work / "fifo.dat", ANY_SIZE); }), FAIL_BAD_FILE_NAME);
    EXPECT_EQ(dir.read("victim"), "precious");

    // ... except a printer: a character device, or a link to one.
    fs::create_symlink("/dev/null", work / "lpt.prn");
    EXPECT_TRUE(createInPlace(work, "lpt.prn", InPlaceKind::REGULAR_OR_CHARACTER_DEVICE)->is_open());
    EXPECT_EQ(failureOf([&] { createInPlace(work, "lpt.prn", InPlaceKind::REGULAR); }), FAIL_DEVICE_IO_ERROR);
    EXPECT_EQ(failureOf([&] { createInPlaceAt("/dev/null", InPlaceKind::REGULAR); }), FAIL_BAD_FILE_NAME);

    // Nothing else was left behind: no temporary, and the FIFOs are untouched.
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(work)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"AB.SCK", "LPT1.PRN", "Score.hld", "config.dat", "fifo.dat", "fifo.hld",
                                               "lpt.prn"}));
}

// Everything readable from a descriptor until its writer closes.
std::string drain(int fd) {
    std::string out;
    char buf[4096];
    for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) out.append(buf, static_cast<std::size_t>(n));
    return out;
}

TEST(Files, AToolsOutputGoesWhereTheUserPointsIt) {
    TempDir dir;
    namespace fs = std::filesystem;
    // A link to a regular file: the file it points at is replaced, the link stays.
    dir.write("real.pdf", "old");
    fs::create_symlink("real.pdf", dir.path() / "link.pdf");
    writeOutputAt(dir.path() / "link.pdf", "new");
    EXPECT_TRUE(fs::is_symlink(dir.path() / "link.pdf"));
    EXPECT_EQ(dir.read("real.pdf"), "new");
    // A dangling link creates the file it names; a missing path is created.
    fs::create_symlink("made.pdf", dir.path() / "dangling.pdf");
    writeOutputAt(dir.path() / "dangling.pdf", "made");
    EXPECT_EQ(dir.read("made.pdf"), "made");
    writeOutputAt(dir.path() / "fresh.pdf", "fresh");
    EXPECT_EQ(dir.read("fresh.pdf"), "fresh");

    // An inherited descriptor, by each of its names: written into, never replaced.
    for (const char* form : {"/dev/fd/", "/proc/self/fd/"}) {
        int ends[2];
        ASSERT_EQ(::pipe(ends), 0);
        std::thread reader([&] { EXPECT_EQ(drain(ends[0]), "piped"); });
        writeOutputAt(form + std::to_string(ends[1]), "piped");
        ::close(ends[1]);
        reader.join();
        ::close(ends[0]);
    }
    EXPECT_TRUE(namesStandardOutput("/dev/stdout"));
    EXPECT_TRUE(namesStandardOutput("/proc/self/fd/1"));
    EXPECT_FALSE(namesStandardOutput("/dev/fd/12"));

    // A FIFO is written directly, and stays a FIFO.
    const fs::path fifo = dir.path() / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string got;
    std::thread reader([&] {
        int fd = ::open(fifo.c_str(), O_RDONLY);
        got = drain(fd);
        ::close(fd);
    });
    writeOutputAt(dir.path() / "fifo", "through");
    reader.join();
    EXPECT_EQ(got, "through");
    EXPECT_TRUE(fs::is_fifo(fifo));
    writeOutputAt("/dev/null", "gone");

    // A terminal is refused, by its own name, by a link and by its descriptor.
    praxo::testing::Pty pty;
    fs::create_symlink(::ptsname(pty.master), dir.path() / "tty.pdf");
    for (const std::string& target : {std::string(::ptsname(pty.master)), (dir.path() / "tty.pdf").string(),
                                      "/dev/fd/" + std::to_string(pty.slave)}) {
        try {
            writeOutputAt(target, "%PDF");
            ADD_FAILURE() << target << " taken";
        } catch (const Failure& f) {
            EXPECT_EQ(f.message, "it is a terminal") << target;
        }
    }
    EXPECT_EQ(pty.output(), "");
    EXPECT_EQ(failureOf([&] { writeOutputAt(dir.path(), "x"); }), FAIL_BAD_FILE_NAME);
}

TEST(Files, TemporaryNamesAreExclusiveAndUnpredictable) {
    TempDir dir;
    namespace fs = std::filesystem;
    // The old name scheme (".tmp" and the process id) planted as a link to a victim.
    dir.write("victim", "precious");
    fs::create_symlink(dir.path() / "victim", dir.path() / ("AB.SCK.tmp" + std::to_string(::getpid())));
    StagedFiles staged;
    staged.add(dir.path() / "AB.SCK", "one");
    staged.add(dir.path() / "AB.SCK2", "two");
    std::vector<std::string> temps = searchDirectory(dir.path(), "AB.SCK*.tmp????????????????");
    ASSERT_EQ(temps.size(), 2u);
    EXPECT_EQ(temps[0].size(), std::string("AB.SCK.tmp").size() + 16);
    staged.commit();
    EXPECT_EQ(dir.read("AB.SCK"), "one");
    EXPECT_EQ(dir.read("victim"), "precious");
    EXPECT_TRUE(searchDirectory(dir.path(), "*.tmp????????????????").empty());
}

TEST(Files, StagedFilesNotCommittedLeaveEveryTargetAsItWas) {
    TempDir dir;
    dir.write("P.qdx", "old index");
    {
        StagedFiles staged;
        staged.add(dir.path() / "P.qdx", "new index");
        staged.add(dir.path() / "P.qdb", "new text");
        // A later step fails: the staged files go away with their set.
        EXPECT_EQ(failureOf([&] { staged.add(dir.path() / "no-such-dir" / "F.pic", "x"); }), FAIL_FILE_NOT_FOUND);
    }
    EXPECT_EQ(dir.read("P.qdx"), "old index");
    EXPECT_EQ(searchDirectory(dir.path(), "*"), std::vector<std::string>{"P.qdx"});
}

TEST(Files, AJournaledCommitStoppedBetweenAnyTwoStepsIsAllOrNothing) {
    namespace fs = std::filesystem;
    const std::vector<std::string> names{"P.qdb", "P.qdx", "P.edx", "F-1.pic"};
    // Stopped as a kill would stop it, before each step; 9: not stopped at all.
    for (int stop = 1; stop <= 9; ++stop) {
        SCOPED_TRACE("stopped before step " + std::to_string(stop));
        TempDir dir;
        for (const std::string& n : names)
            if (n != "F-1.pic") dir.write(n, "old " + n);  // the figure is new
        const fs::path journal = dir.path() / journalFileName("P.QDB");
        bool reachedEnd = false;
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Killed at that point: no destructor, no clean-up.
            StagedFiles staged;
            for (const std::string& n : names) staged.add(dir.path() / n, "new " + n);
            staged.commitJournaled(journal, [&](int step) {
                if (step == stop) ::_exit(0);
            });
            ::_exit(3);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        reachedEnd = WEXITSTATUS(status) == 3;
        EXPECT_EQ(reachedEnd, stop == 9);
        // Step 1 writes the journal, the commit point; 2 to 5 rename, 6 syncs the folder,
        // 7 removes the journal and 8 syncs again.
        const bool committed = stop >= 2;
        // What the next reader does first: the journal is there from the commit point to
        // its removal.
        EXPECT_EQ(completeJournal(journal), stop >= 2 && stop <= 7);
        EXPECT_FALSE(fs::exists(journal));
        for (const std::string& n : names) {
            if (committed)
                EXPECT_EQ(dir.read(n), "new " + n) << n;
            else if (n == "F-1.pic")
                EXPECT_FALSE(fs::exists(dir.path() / n));
            else
                EXPECT_EQ(dir.read(n), "old " + n) << n;
        }
        EXPECT_FALSE(completeJournal(journal)) << "done once";
    }
}

TEST(Files, ADamagedJournalIsRefusedAndRenamesNothing) {
    TempDir dir;
    dir.write("victim", "precious");
    const std::string temp = "P.qdb.tmp0123456789abcdef";
    for (const std::string& text :
         {std::string("praxo staged commit 1\n") + temp + "\tP.qdb\n",  // no end: never a commit point
          std::string("praxo staged commit 1\nvictim\tP.qdb\nend\n"),
          std::string("praxo staged commit 1\n../" + temp + "\tP.qdb\nend\n"), std::string("other\nend\n")}) {
        dir.write("P.QDB.jnl", text);
        EXPECT_EQ(failureOf([&] { completeJournal(dir.path() / "P.QDB.jnl"); }), FAIL_BAD_FILE_NAME) << text;
    }
    EXPECT_EQ(dir.read("victim"), "precious");
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "P.qdb"));
}

TEST(Files, StaleTemporariesGoUnlessTheirTargetIsHeldOrAJournalNeedsThem) {
    namespace fs = std::filesystem;
    TempDir dir;
    const double now = static_cast<double>(::time(nullptr));
    auto temp = [&](const std::string& name, double age) {
        const fs::path path = dir.write(name, "x");
        const struct timeval times[2] = {{static_cast<time_t>(now - age), 0}, {static_cast<time_t>(now - age), 0}};
        EXPECT_EQ(::utimes(path.c_str(), times), 0);
    };
    const std::string suffix = ".tmp0123456789abcdef";
    temp("AB.SCS" + suffix, 7200);      // killed during a save two hours ago: removed
    temp("config.dat" + suffix, 7200);  // removed
    temp("CD.SCS" + suffix, 60);        // a minute old: may be a save under way
    temp("EF.SCS" + suffix, 7200);      // its session is open elsewhere
    temp("notes.tmp", 7200);            // not of the program's pattern
    temp("AB.SCS.tmp0123456789abcdeX", 7200);
    auto held = FileLock::tryAcquire(dir.path(), "EF.SCS.lck", FileLock::Mode::EXCLUSIVE);
    ASSERT_TRUE(held);
    EXPECT_EQ(removeStaleTemporaries(dir.path(), now), 2);
    EXPECT_EQ(searchDirectory(dir.path(), "*"),
              (std::vector<std::string>{"AB.SCS.tmp0123456789abcdeX", "CD.SCS" + suffix, "EF.SCS.lck",
                                        "EF.SCS" + suffix, "notes.tmp"}));
    // A pool's temporaries while its journal waits to be completed stay for it.
    temp("P.qdb" + suffix, 7200);
    dir.write("P.QDB.jnl", "");
    EXPECT_EQ(removeStaleTemporaries(dir.path(), now), 0);
    EXPECT_TRUE(fs::exists(dir.path() / ("P.qdb" + suffix)));
}

TEST(Files, ReadsAreBoundedAndAFullDiskIsTheWriteError) {
    TempDir dir;
    dir.write("big.qdx", std::string(5000, 'x'));
    EXPECT_EQ(readWholeFile(dir.path(), "big.qdx", 5000).size(), 5000u);
    try {
        readWholeFile(dir.path(), "BIG.QDX", 4999);
        ADD_FAILURE() << "no refusal";
    } catch (const Failure& f) {
        EXPECT_EQ(f.number, FAIL_OUT_OF_MEMORY);
        EXPECT_EQ(f.message, "File too large - BIG.QDX");
    }
    auto full = createInPlaceAt("/dev/full", InPlaceKind::REGULAR_OR_CHARACTER_DEVICE);
    *full << "answer" << std::flush;
    EXPECT_TRUE(full->fail());
    EXPECT_EQ(failureNumberFromErrno(errno), FAIL_DISK_FULL);
}
