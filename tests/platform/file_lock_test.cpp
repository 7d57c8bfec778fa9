#include "platform/file_lock.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "core/failure.h"
#include "platform/platform.h"
#include "support/fake_platform.h"

using namespace praxo;
using praxo::testing::TempDir;

TEST(FileLock, ExclusiveRefusesEveryOtherHolderUntilReleased) {
    TempDir dir;
    auto first = FileLock::tryAcquire(dir.path(), "AB.SCT.lck", FileLock::Mode::EXCLUSIVE);
    ASSERT_TRUE(first);
    int holder = -1;
    EXPECT_FALSE(FileLock::tryAcquire(dir.path(), "AB.SCT.lck", FileLock::Mode::EXCLUSIVE, &holder));
    EXPECT_EQ(holder, ::getpid()) << "the holder's PID is written for the message";
    EXPECT_FALSE(FileLock::tryAcquire(dir.path(), "AB.SCT.lck", FileLock::Mode::SHARED));
    EXPECT_TRUE(FileLock::tryAcquire(dir.path(), "OTHER.lck", FileLock::Mode::EXCLUSIVE)) << "locks are per object";
    first->release();
    EXPECT_TRUE(FileLock::tryAcquire(dir.path(), "AB.SCT.lck", FileLock::Mode::EXCLUSIVE));
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "AB.SCT.lck")) << "the lock file stays for the next holder";
}

TEST(FileLock, SharedHoldersCoexistAndKeepAnExclusiveOneOut) {
    TempDir dir;
    auto a = FileLock::tryAcquire(dir.path(), "TECH.lck", FileLock::Mode::SHARED);
    auto b = FileLock::tryAcquire(dir.path(), "TECH.lck", FileLock::Mode::SHARED);
    ASSERT_TRUE(a && b);
    EXPECT_FALSE(FileLock::tryAcquire(dir.path(), "TECH.lck", FileLock::Mode::EXCLUSIVE));
    EXPECT_THROW(FileLock::acquire(dir.path(), "TECH.lck", FileLock::Mode::EXCLUSIVE, 0.05), Failure);
}

TEST(FileLock, ALockLeftByADeadProcessNeverBlocks) {
    TempDir dir;
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto lock = FileLock::tryAcquire(dir.path(), "X.lck", FileLock::Mode::EXCLUSIVE);
        std::_Exit(lock ? 0 : 1);  // dies holding it, as after kill -9
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(FileLock::tryAcquire(dir.path(), "X.lck", FileLock::Mode::EXCLUSIVE));
}

TEST(FileLock, ALinkOrAFifoAtTheLockPathIsRefused) {
    TempDir dir;
    dir.write("target", "keep");
    std::filesystem::create_symlink(dir.path() / "target", dir.path() / "L.lck");
    ASSERT_EQ(::mkfifo((dir.path() / "F.lck").c_str(), 0600), 0);
    for (const char* name : {"L.lck", "F.lck"}) {
        try {
            FileLock::tryAcquire(dir.path(), name, FileLock::Mode::EXCLUSIVE);
            ADD_FAILURE() << name << " was taken";
        } catch (const Failure& f) {
            EXPECT_EQ(f.number, FAIL_BAD_FILE_NAME) << name;
        }
    }
    EXPECT_EQ(dir.read("target"), "keep") << "nothing is written through the link";
}

TEST(LocalDay, DaysAreLocalCalendarDaysWithTheirMidnights) {
    const char* old = std::getenv("TZ");
    const std::string saved = old ? old : "";
    struct Case {
        const char* tz;
        double utc;
        const char* date;
        double startUtc, endUtc;
    };
    const Case cases[] = {
        {"UTC0", 1797847200.0, "2026-12-21", 1797811200.0, 1797897600.0},  // 10:00 UTC
        // 23:30 UTC is already the next day at UTC+2
        {"EET-2", 1797895800.0, "2026-12-22", 1797890400.0, 1797976800.0},
        // Spring forward in New York (2026-03-08): that local day has 23 hours
        {"EST5EDT,M3.2.0,M11.1.0", 1772989200.0, "2026-03-08", 1772946000.0, 1773028800.0},
    };
    for (const Case& c : cases) {
        ::setenv("TZ", c.tz, 1);
        ::tzset();
        LocalDay d = localDay(c.utc);
        EXPECT_EQ(d.isoDate(), c.date) << c.tz;
        EXPECT_DOUBLE_EQ(d.startUtc, c.startUtc) << c.tz;
        EXPECT_DOUBLE_EQ(d.endUtc, c.endUtc) << c.tz;
    }
    if (old)
        ::setenv("TZ", saved.c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();
}
