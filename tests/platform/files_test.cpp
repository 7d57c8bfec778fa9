#include <gtest/gtest.h>

#include <cerrno>
#include <sstream>

#include "platform/failure.h"
#include "platform/files.h"
#include "support/fake_platform.h"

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
    for (Case c : {Case{ENOENT, 53}, {ENOTDIR, 53}, {EACCES, 70}, {EROFS, 70}, {ENOSPC, 61}, {EDQUOT, 61},
                   {EMFILE, 67}, {EEXIST, 58}, {ENXIO, 71}, {EIO, 57}, {ELOOP, 57}}) {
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
}

TEST(Files, SearchYieldsOrdinaryMatchingFilesSorted) {
    TempDir dir;
    for (const char* name : {"b.QDB", "a.qdb", "C.qdb", "readme.txt", ".hidden.qdb", "x.qdb.bak", "X.SCA", "y.scb",
                             "z.sc"})
        dir.write(name, "");
    std::filesystem::create_directory(dir.path() / "dir.qdb");
    struct Case {
        const char* pattern;
        std::vector<std::string> names;
    };
    for (const Case& c : {Case{"*.QDB", {"a.qdb", "b.QDB", "C.qdb"}},
                          {"*.scA", {"X.SCA"}},
                          {"?.sc?", {"X.SCA", "y.scb"}},
                          {"*.none", {}}}) {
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
