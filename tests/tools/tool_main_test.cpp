// The runner every command's main() shares.
#include <gtest/gtest.h>

#include <csignal>
#include <new>
#include <stdexcept>
#include <string>

#include "tool_main.h"

namespace praxo {
namespace {

bool ignored(int signal) {
    struct sigaction now {};
    ::sigaction(signal, nullptr, &now);
    return now.sa_handler == SIG_IGN;
}

TEST(ToolMain, WriteSignalsAreIgnoredAndFailuresReportedWithTheCommandsName) {
    struct Case {
        int (*run)(int, char**);
        int status;
        const char* stderrText;
    };
    const Case cases[] = {
        {[](int argc, char** argv) { return argc == 2 && std::string(argv[1]) == "x" ? 3 : 0; }, 3, ""},
        {[](int, char**) -> int { throw std::bad_alloc(); }, 1, "praxo-test: out of memory\n"},
        {[](int, char**) -> int { throw std::runtime_error("no \x1b[2J"); }, 1, "praxo-test: no \\x1b[2J\n"},
        {[](int, char**) { return ignored(SIGPIPE) && ignored(SIGXFSZ) ? 0 : 9; }, 0, ""},
    };
    for (const Case& c : cases) {
        ::signal(SIGPIPE, SIG_DFL);
        ::signal(SIGXFSZ, SIG_DFL);
        char name[] = "praxo-test";
        char arg[] = "x";
        char* argv[] = {name, arg, nullptr};
        ::testing::internal::CaptureStderr();
        const int status = runTool("praxo-test", 2, argv, c.run);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.stderrText);
        EXPECT_EQ(status, c.status) << c.stderrText;
    }
    ::signal(SIGPIPE, SIG_DFL);
    ::signal(SIGXFSZ, SIG_DFL);
}

}  // namespace
}  // namespace praxo
