#pragma once
// Companion commands (praxo-print) run as child processes: the program file and each
// argument passed as they are, with no shell in between.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace praxo {

// The command `name` as the program runs it: the executable file of that name in
// `beside` (the program's own directory) when there is one, otherwise the first on the
// PATH. Nothing when neither has it.
std::optional<std::filesystem::path> findCommand(const std::string& name, const std::filesystem::path& beside);

// How a child process ended.
struct ChildOutcome {
    bool started = false;      // false: it could not be started (`errorOutput` says why)
    int exitStatus = -1;       // its exit status when it exited
    int signal = 0;            // the signal that ended it, or 0
    std::string errorOutput;   // what it wrote on standard error, at most MAX_CHILD_ERROR_BYTES
    bool timedOut = false;     // ended by the program: it ran past its time limit
    bool interrupted = false;  // ended by the program: Ctrl-C was typed while it ran
    bool succeeded() const { return started && signal == 0 && exitStatus == 0 && !timedOut && !interrupted; }
};
inline constexpr std::size_t MAX_CHILD_ERROR_BYTES = 4096;

// How long runChild waits, and for what besides the child.
struct ChildLimits {
    double timeoutSeconds = -1;  // negative: no limit
    // The terminal's input while the program waits (-1: none): a Ctrl-C byte there ends
    // the child; every other key typed meanwhile is dropped.
    int keyboardFd = -1;
};

// Runs the program file `program` with `args` (its argv[1] onwards) and waits for it.
// Its standard input and output are /dev/null (it must not touch the terminal the
// program draws on), its standard error is captured, and it inherits no other open
// file of the program. A child past its time limit, or Ctrl-C, is ended (SIGTERM, then
// SIGKILL a second later) and reaped.
ChildOutcome runChild(const std::filesystem::path& program, const std::vector<std::string>& args,
                      ChildLimits limits = {});

// Ends the child runChild waits for, if any (SIGTERM): for the signal handlers, so that
// a program ended by a signal leaves no child behind. Async-signal-safe.
void endRunningChild();

// The directory of the running program's executable; empty when it cannot be told.
std::filesystem::path executableDirectory();

}  // namespace praxo
