// Companion commands: where they are found, and child processes run without a shell.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <csignal>
#include <fstream>

#include "platform/child_process.h"
#include "support/fake_platform.h"
#include "support/scoped_env.h"

using namespace praxo;
using praxo::testing::ScopedEnv;
using praxo::testing::TempDir;

namespace {

namespace fs = std::filesystem;

fs::path script(const TempDir& dir, const std::string& name, mode_t mode = 0755) {
    fs::path path = dir.write(name, "#!/bin/sh\nexit 0\n");
    ::chmod(path.c_str(), mode);
    return path;
}

ChildOutcome shell(const std::string& commands, std::vector<std::string> args = {}) {
    args.insert(args.begin(), {"-c", commands, "sh"});
    return runChild("/bin/sh", args);
}

}  // namespace

TEST(ChildProcess, CommandIsFoundBesideTheProgramFirstThenOnThePath) {
    TempDir beside, onPath, later, empty;
    script(beside, "tool");
    script(onPath, "tool");
    script(onPath, "plain", 0644);  // not executable: passed over
    script(later, "plain");
    script(later, "tool2");
    fs::create_directory(onPath.path() / "dir");
    script(later, "dir");  // a directory of the name is passed over too
    ScopedEnv path("PATH", onPath.path().string() + ":" + later.path().string());

    EXPECT_EQ(findCommand("tool", beside.path()), beside.path() / "tool");
    EXPECT_EQ(findCommand("tool", empty.path()), onPath.path() / "tool");
    EXPECT_EQ(findCommand("tool", {}), onPath.path() / "tool");
    EXPECT_EQ(findCommand("plain", empty.path()), later.path() / "plain");
    EXPECT_EQ(findCommand("dir", empty.path()), later.path() / "dir");
    EXPECT_EQ(findCommand("missing", beside.path()), std::nullopt);
    // A name is only ever a name, never a path to somewhere else.
    EXPECT_EQ(findCommand("../" + beside.path().filename().string() + "/tool", onPath.path()), std::nullopt);
    EXPECT_EQ(findCommand("", beside.path()), std::nullopt);
}

TEST(ChildProcess, ArgumentsReachTheChildAsGivenAndOnlyStandardErrorIsKept) {
    TempDir dir;
    const std::string odd = dir.path().string() + "/a b;$(touch " + dir.path().string() + "/hit)*'\"";
    ChildOutcome run =
        shell("printf '%s|' \"$@\" >&2; echo to-stdout; read line && echo got-stdin >&2; exit 3", {odd, "-x", ""});
    EXPECT_TRUE(run.started);
    EXPECT_FALSE(run.succeeded());
    EXPECT_EQ(run.exitStatus, 3);
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.errorOutput, odd + "|-x||");  // no stdout, and nothing on standard input
    EXPECT_FALSE(fs::exists(dir.path() / "hit"));
}

TEST(ChildProcess, EndingsAndFailuresToStart) {
    EXPECT_TRUE(shell("exit 0").succeeded());

    ChildOutcome killed = shell("kill -TERM $$");
    EXPECT_TRUE(killed.started);
    EXPECT_EQ(killed.signal, SIGTERM);
    EXPECT_FALSE(killed.succeeded());

    ChildOutcome missing = runChild("/nonexistent/praxo-none", {});
    EXPECT_FALSE(missing.started);
    EXPECT_FALSE(missing.succeeded());
    EXPECT_EQ(missing.errorOutput, "No such file or directory");
}

TEST(ChildProcess, TalkativeChildIsCappedAndNeverBlocks) {
    // Far more than a pipe holds: the child must still run to its end.
    ChildOutcome run = shell(
        "i=0; while [ $i -lt 2000 ]; do echo 0123456789012345678901234567890123456789 >&2; "
        "i=$((i+1)); done");
    EXPECT_TRUE(run.succeeded());
    EXPECT_EQ(run.errorOutput.size(), MAX_CHILD_ERROR_BYTES);
}

TEST(ChildProcess, ChildInheritsNoOtherOpenFile) {
    TempDir dir;
    const int fd = ::open((dir.path() / "held").c_str(), O_CREAT | O_WRONLY, 0644);  // no close-on-exec
    ASSERT_GE(fd, 0);
    ChildOutcome run = shell("[ -e /proc/self/fd/" + std::to_string(fd) + " ] && echo open >&2; exit 0");
    ::close(fd);
    EXPECT_TRUE(run.succeeded());
    EXPECT_EQ(run.errorOutput, "");
}

namespace {

// True once process `pid` is gone (reaped, not a zombie), within a few seconds.
bool gone(pid_t pid) {
    for (int i = 0; i < 300; ++i) {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string text;
        if (!stat || !std::getline(stat, text)) return true;
        const auto close = text.rfind(')');
        if (close != std::string::npos && text.size() > close + 2 && text[close + 2] == 'Z') return true;
        ::usleep(10000);
    }
    return false;
}

pid_t pidIn(const fs::path& file) {
    for (int i = 0; i < 300; ++i) {
        std::ifstream in(file);
        pid_t pid = 0;
        if (in >> pid && pid > 0) return pid;
        ::usleep(10000);
    }
    return 0;
}

}  // namespace

TEST(ChildProcess, AChildPastItsLimitOrCtrlCIsEndedAndOtherKeysAreDropped) {
    TempDir dir;
    const std::string pidFile = (dir.path() / "pid").string();
    // Deaf to SIGTERM, and holding its standard error: only SIGKILL ends it.
    ChildLimits limits;
    limits.timeoutSeconds = 0.2;
    ChildOutcome late = runChild("/bin/sh",
                                 {"-c", "trap '' TERM; echo $$ >" + pidFile +
                                            "; echo working >&2; "
                                            "while :; do sleep 1; done"},
                                 limits);
    EXPECT_TRUE(late.timedOut);
    EXPECT_FALSE(late.succeeded());
    EXPECT_EQ(late.errorOutput, "working\n");
    EXPECT_TRUE(gone(pidIn(pidFile)));

    int keys[2];
    ASSERT_EQ(::pipe(keys), 0);
    limits = {};
    limits.keyboardFd = keys[0];
    ASSERT_EQ(::write(keys[1], "ab", 2), 2);  // other keys: dropped, the child runs on
    EXPECT_TRUE(runChild("/bin/sh", {"-c", "sleep 0.3"}, limits).succeeded());
    ASSERT_EQ(::write(keys[1], "x\x03", 2), 2);
    ChildOutcome stopped = runChild("/bin/sh", {"-c", "echo $$ >" + pidFile + "; exec sleep 30"}, limits);
    EXPECT_TRUE(stopped.interrupted);
    EXPECT_FALSE(stopped.succeeded());
    EXPECT_EQ(stopped.signal, SIGTERM);
    ::close(keys[0]);
    ::close(keys[1]);
}
