#include "platform/real_platform.h"

#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "core/failure.h"
#include "platform/child_process.h"
#include "platform/terminal.h"

namespace praxo {

// ---- display ---------------------------------------------------------------------

TerminalDisplay::TerminalDisplay(Terminal& terminal, RenderOptions options) : terminal_(terminal), options_(options) {}

void TerminalDisplay::showText(const TextScreen& screen) {
    wanted_ = screen;
    graphics_.forget();
    std::string leave = graphics_.leave();  // a kitty image stays up until deleted
    if (!leave.empty()) writeRaw(leave);
    if (tooSmall_) return;
    std::string bytes = renderFrame(shown_, screen, state_, options_);
    if (!bytes.empty()) terminal_.write(bytes);
    shown_ = screen;
}

void TerminalDisplay::writeRaw(std::string_view bytes) {
    terminal_.write(bytes);
    invalidate();
}

void TerminalDisplay::resized() {
    Terminal::Size size = terminal_.size();
    // A terminal that reports no size is taken to be large enough.
    bool small = size.rows > 0 && size.columns > 0 && (size.rows < SCREEN_ROWS || size.columns < SCREEN_COLUMNS);
    invalidate();
    tooSmall_ = small;
    if (small) {
        showRequest(size);
    } else {
        // Terminals redraw differently on a resize: paint everything again.
        if (graphics_.showing())
            graphics_.repaint(terminal_, [this](std::string_view bytes) { writeRaw(bytes); });
        else
            showText(wanted_);
    }
}

void TerminalDisplay::showRequest(Terminal::Size size) {
    std::string text = "Please enlarge the terminal to 80 x 25 (now " + std::to_string(size.columns) + " x " +
                       std::to_string(size.rows) + ")";
    if (text.size() > static_cast<std::size_t>(size.columns)) text.resize(static_cast<std::size_t>(size.columns));
    terminal_.write("\x1b[0m\x1b[2J\x1b[H\x1b[?25l" + text);
}

// ---- keyboard --------------------------------------------------------------------

TerminalKeyboard::TerminalKeyboard(Terminal& terminal, TerminalDisplay& display)
    : terminal_(terminal), display_(display) {}

void TerminalKeyboard::take(std::string& bytes) {
    // Raw mode delivers Ctrl-C as a byte; it stops the program as Ctrl-Break did.
    if (bytes.find('\x03') != std::string::npos) {
        restoreThenWriteExitFile(terminal_);
        throw ProgramEnd{130};
    }
    // Raw mode delivers Ctrl-Z as a byte too; it suspends the program as the shell's
    // job control expects (the SIGTSTP handler puts the terminal back and stops).
    if (auto z = bytes.find('\x1a'); z != std::string::npos) {
        std::string before = bytes.substr(0, z), after = bytes.substr(z + 1);
        decoder_.feed(before);
        ::raise(SIGTSTP);
        bytes = after;
        take(bytes);
        return;
    }
    decoder_.feed(bytes);
    bytes.clear();
}

void TerminalKeyboard::takeWaitingInput() {
    std::string bytes;
    // Bounded per key, so that input arriving without end cannot hold the program here.
    for (int reads = 0; reads < 64; ++reads) {
        Terminal::Event event = terminal_.wait(0, bytes);
        if (event == Terminal::Event::INPUT)
            take(bytes);
        else if (event == Terminal::Event::RESIZE)
            display_.resized();
        else
            break;  // nothing waiting; a closed terminal is seen by the next wait
    }
}

std::optional<std::string> TerminalKeyboard::readKey(double timeoutSeconds) {
    using SteadyClock = std::chrono::steady_clock;
    const bool forever = timeoutSeconds < 0 || !std::isfinite(timeoutSeconds);
    const auto deadline =
        SteadyClock::now() + std::chrono::duration_cast<SteadyClock::duration>(
                                 std::chrono::duration<double>(forever ? 0.0 : std::min(timeoutSeconds, 1e6)));
    const auto escapeTimeout = std::chrono::milliseconds(ESCAPE_TIMEOUT_MS);
    bool polled = false;
    std::string bytes;
    takeWaitingInput();
    for (;;) {
        auto now = SteadyClock::now();
        std::optional<std::string> key = decoder_.next(pending_ && now - pendingSince_ >= escapeTimeout);
        if (!decoder_.waitingForMore()) {
            pending_ = false;
        } else if (!pending_) {
            pending_ = true;
            pendingSince_ = now;
        }
        if (key && !display_.tooSmall()) return key;
        if (key) continue;  // keys typed at the enlarge request are not for the program

        if (!forever && polled && now >= deadline) return std::nullopt;
        auto msUntil = [&](SteadyClock::time_point t) {
            auto ms = std::chrono::ceil<std::chrono::milliseconds>(t - now).count();
            return static_cast<int>(std::clamp<long long>(ms, 0, INT_MAX));
        };
        int waitMs = forever ? -1 : msUntil(deadline);
        if (pending_) {
            int escapeMs = msUntil(pendingSince_ + escapeTimeout);
            waitMs = waitMs < 0 ? escapeMs : std::min(waitMs, escapeMs);
        }
        polled = true;
        switch (terminal_.wait(waitMs, bytes)) {
            case Terminal::Event::INPUT: take(bytes); break;
            case Terminal::Event::RESIZE: display_.resized(); break;
            case Terminal::Event::TIMEOUT: break;
            case Terminal::Event::CLOSED: restoreThenWriteExitFile(terminal_); throw ProgramEnd{1};
        }
    }
}

void TerminalKeyboard::waitForSize() {
    std::string bytes;
    while (display_.tooSmall()) {
        switch (terminal_.wait(-1, bytes)) {
            case Terminal::Event::INPUT:
                take(bytes);
                decoder_.clear();
                pending_ = false;
                break;
            case Terminal::Event::RESIZE: display_.resized(); break;
            case Terminal::Event::TIMEOUT: break;
            case Terminal::Event::CLOSED: restoreThenWriteExitFile(terminal_); throw ProgramEnd{1};
        }
    }
}

// ---- clock and random ------------------------------------------------------------

double SystemClock::timeOfDay() {
    timespec ts{};
    ::clock_gettime(CLOCK_REALTIME, &ts);
    std::tm local{};
    ::localtime_r(&ts.tv_sec, &local);
    return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + ts.tv_nsec / 1e9;
}

double SystemClock::utcSeconds() {
    timespec ts{};
    ::clock_gettime(CLOCK_REALTIME, &ts);
    return static_cast<double>(ts.tv_sec) + ts.tv_nsec / 1e9;
}

void SystemClock::sleep(double seconds) {
    if (!(seconds > 0)) return;
    double whole = std::floor(std::min(seconds, 1e6));
    timespec want{static_cast<time_t>(whole), static_cast<long>((seconds - whole) * 1e9)};
    timespec left{};
    while (::nanosleep(&want, &left) != 0 && errno == EINTR) want = left;
}

void SystemRandom::seed(double seed) {
    std::uint64_t bits;
    static_assert(sizeof bits == sizeof seed);
    std::memcpy(&bits, &seed, sizeof bits);
    std::seed_seq seq{static_cast<std::uint32_t>(bits), static_cast<std::uint32_t>(bits >> 32)};
    engine_.seed(seq);
}

double SystemRandom::next() {
    // The top 53 bits make a double in [0, 1) with every value equally likely.
    return static_cast<double>(engine_() >> 11) * 0x1.0p-53;
}

bool terminalHasTrueColor() {
    const char* c = std::getenv("COLORTERM");
    return c && (std::strcmp(c, "truecolor") == 0 || std::strcmp(c, "24bit") == 0);
}

// ---- the program on the terminal -------------------------------------------------

std::filesystem::path findDataDirectory() {
    std::error_code ec;
    const std::filesystem::path dir = executableDirectory();
    std::vector<std::filesystem::path> candidates;
    if (!dir.empty()) {
        candidates = {dir / "data", dir / ".." / "data", dir / ".." / "share" / "praxo"};
    }
#ifdef PRAXO_SOURCE_DATA_DIR
    // A build directory anywhere still finds the source tree's data.
    candidates.emplace_back(PRAXO_SOURCE_DATA_DIR);
#endif
    for (const auto& c : candidates) {
        if (std::filesystem::is_directory(c, ec)) return std::filesystem::weakly_canonical(c, ec);
    }
    return candidates.empty() ? std::filesystem::path("data") : candidates.front();
}

namespace {

// The platform of the real terminal: keeps the file for the end where the signal
// handlers find it.
struct TerminalPlatform : Platform {
    using Platform::Platform;
    ~TerminalPlatform() override { keepExitFile({}, {}); }
    void keepFileForExit(const std::filesystem::path& path, std::string bytes) override {
        keepExitFile(path, std::move(bytes));
    }
    void runUninterrupted(const std::function<void()>& step) override {
        ExitSignalsHeld held;
        step();
    }
};

}  // namespace

int runOnTerminal(const std::string& tail, const std::function<int(Platform&)>& body) {
    if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
        std::fputs(
            "praxo: needs a terminal: start it in a terminal window, with standard input and output "
            "not redirected\n",
            stderr);
        return 2;
    }
    Terminal terminal(STDIN_FILENO, STDOUT_FILENO);
    try {
        terminal.enter();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "praxo: %s\n", e.what());
        return 2;
    }
    try {
        TerminalDisplay display(terminal, RenderOptions{terminalHasTrueColor()});
        TerminalKeyboard keyboard(terminal, display);
        SystemClock clock;
        SystemRandom random;
        random.seed(clock.timeOfDay());
        TerminalPlatform platform(keyboard, clock, random, display);
        platform.currentDirectory = ".";
        platform.driveB = findDataDirectory();
        platform.programDirectory = executableDirectory();
        platform.commandTail = tail;
        platform.keyboardFd = STDIN_FILENO;
        display.resized();
        keyboard.waitForSize();
        int status = body(platform);
        terminal.restore();
        return status;
    } catch (...) {
        // Restore before anything else sees the exception, even an uncaught one that
        // ends in std::terminate without unwinding further.
        terminal.restore();
        throw;
    }
}

}  // namespace praxo
