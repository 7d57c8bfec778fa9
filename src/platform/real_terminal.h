#pragma once
// The controlling terminal: raw mode, alternate screen, size, blocking waits for input
// or a resize, and restoring everything on every way out.
#include <signal.h>
#include <termios.h>
#include <filesystem>
#include <string>
#include <string_view>

namespace praxo {

class Terminal {
public:
    // Works on the given descriptors; nothing changes until enter().
    Terminal(int inFd, int outFd);
    ~Terminal();
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    // Raw mode, alternate screen, hidden cursor; installs the signal handlers that
    // restore the terminal on SIGINT, SIGTERM, SIGHUP, SIGQUIT and every other fatal
    // signal before the program dies of it, that restore it and stop on SIGTSTP and take
    // it again on SIGCONT (wait() then reports a RESIZE, so the screen is repainted), and
    // that wake wait() on SIGWINCH. Only one Terminal may be
    // entered at a time. Throws std::runtime_error when the terminal refuses raw mode.
    void enter();
    // Puts the terminal back as it was (colours, cursor, main screen, line mode) and
    // removes the signal handlers. Safe to call more than once.
    void restore();
    bool entered() const { return entered_; }

    // Writes all bytes (retrying after interruptions); a terminal that is gone is ignored.
    void write(std::string_view bytes);

    struct Size {
        int rows = 0;  // 0: the terminal does not say
        int columns = 0;
        int pixelWidth = 0;  // the text area in pixels, as the kernel keeps it; 0: not said
        int pixelHeight = 0;
    };
    Size size() const;

    enum class Event { INPUT, RESIZE, TIMEOUT, CLOSED };
    // Waits at most timeoutMs (negative: without limit) for input or a resize, with
    // poll(), never spinning. INPUT appends the bytes read to `bytes`.
    Event wait(int timeoutMs, std::string& bytes);

private:
    int in_;
    int out_;
    bool entered_ = false;
    termios saved_{};
    int wakeRead_ = -1;
    int wakeWrite_ = -1;
};

// The file to write when the program is ended from outside: by a terminating signal (the
// handlers write it once the terminal is restored, then let the signal end the program)
// or by writeExitFile on Ctrl-C and a closed terminal. Replaces any earlier one; an
// empty path keeps none. Process-wide, like the signal handlers that use it.
void keepExitFile(const std::filesystem::path& path, std::string bytes);

// Holds off, for its lifetime, every signal that ends the program from outside, so that
// a save runs whole between its snapshot of the bytes and keepExitFile: a signal that
// came meanwhile is handled after it, with the bytes just saved.
class ExitSignalsHeld {
public:
    ExitSignalsHeld();
    ~ExitSignalsHeld();
    ExitSignalsHeld(const ExitSignalsHeld&) = delete;
    ExitSignalsHeld& operator=(const ExitSignalsHeld&) = delete;

private:
    sigset_t old_;
};

// Writes the kept file, if there is one and it was not written yet, to a temporary file
// beside it renamed over it, with async-signal-safe calls only. A file that cannot be
// written is left as it was, with one line on stderr saying so. False when it failed.
bool writeExitFile();

// The program ended from outside without a signal (Ctrl-C typed, the terminal gone): the
// terminal restored, then the kept file written, with the terminating signals held off
// meanwhile so that one arriving in between cannot end the program before the file.
void restoreThenWriteExitFile(Terminal& terminal);

}  // namespace praxo
