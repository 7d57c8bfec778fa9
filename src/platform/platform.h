#pragma once
// The machine behind the program: screen, keyboard, clock, random numbers, directories.
// Real implementations drive the terminal; tests use the doubles in tests/support/.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "platform/graphics.h"
#include "platform/text_screen.h"

namespace praxo {

// Keys are texts: one character, or a zero character followed by the scan code.
namespace keys {
inline const std::string ENTER = "\r";
inline const std::string BACKSPACE = "\b";
inline const std::string ESCAPE = "\x1b";
inline std::string extended(int scanCode) { return std::string(1, '\0') + static_cast<char>(scanCode); }
inline const std::string UP = extended(72);
inline const std::string DOWN = extended(80);
inline const std::string LEFT = extended(75);
inline const std::string RIGHT = extended(77);
inline const std::string HOME = extended(71);
inline const std::string END = extended(79);
inline const std::string PAGE_UP = extended(73);
inline const std::string PAGE_DOWN = extended(81);
inline const std::string INSERT = extended(82);
inline const std::string DELETE = extended(83);
inline std::string function(int n) { return extended(58 + n); }  // F1 = 59 ... F10 = 68
}  // namespace keys

class Keyboard {
public:
    virtual ~Keyboard() = default;
    // The next key; waits at most timeoutSeconds (a negative timeout waits for ever).
    // Returns nothing when no key arrived in time.
    virtual std::optional<std::string> readKey(double timeoutSeconds) = 0;
};

class Clock {
public:
    virtual ~Clock() = default;
    // Time of day in seconds since midnight, with fractions.
    virtual double timeOfDay() = 0;
    // The wall clock: seconds since 1970-01-01 00:00 UTC, with fractions. The learner's
    // record is kept in UTC; calendar days are the local ones (localDay).
    virtual double utcSeconds() = 0;
    // Sleeps without spinning.
    virtual void sleep(double seconds) = 0;
};

// A local calendar day: its date and the UTC instants at which it begins and ends.
struct LocalDay {
    int year = 1970, month = 1, day = 1;
    double startUtc = 0, endUtc = 0;  // local midnight before and after
    // "2026-12-23"
    std::string isoDate() const;
};
// The local calendar day (the TZ environment decides) holding the instant `utcSeconds`.
LocalDay localDay(double utcSeconds);

class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual void seed(double seed) = 0;
    // Uniform in [0, 1).
    virtual double next() = 0;
};

class GraphicsScreen;  // platform/graphics.h

class Display {
public:
    virtual ~Display() = default;
    // Shows the text screen (real terminal: sends only what changed).
    virtual void showText(const TextScreen& screen) = 0;
    // Shows a graphics screen with the text screen's overlay text; default: nothing.
    virtual void showGraphics(const GraphicsScreen& /*graphics*/, const TextScreen& /*overlay*/) {}
};

struct Platform {
    Platform(Keyboard& k, Clock& c, RandomSource& r, Display& d) : keyboard(k), clock(c), random(r), display(d) {}
    virtual ~Platform() = default;

    TextScreen screen;
    Keyboard& keyboard;
    Clock& clock;
    RandomSource& random;
    Display& display;

    // The program's current directory (pools, sessions, settings, printer file).
    std::filesystem::path currentDirectory = ".";
    // Drive B: the program's data directory (title picture, sample figures).
    std::filesystem::path driveB;
    // Where the program's companion commands (praxo-print) are looked for first: the
    // directory of its executable.
    std::filesystem::path programDirectory;
    // The text typed after the program's name.
    std::string commandTail;
    // The terminal's input, for a wait outside the keyboard (a companion command) that
    // must still see Ctrl-C; -1 when there is none.
    int keyboardFd = -1;

    // Shows the screen, then waits for a key.
    std::string waitKey();
    // Pushes the screen to the display: the text screen, or while a graphics mode is
    // on the graphics screen with the text written over it.
    void refresh() {
        if (graphics.inGraphicsMode())
            display.showGraphics(graphics, screen);
        else
            display.showText(screen);
    }

    // The graphics adapters (platform/graphics.h); text mode unless a picture is shown.
    GraphicsScreen graphics;
    // Switches to a graphics mode: the screen, graphics and text written over it, starts
    // cleared. Throws Failure{FAIL_ILLEGAL_FUNCTION_CALL} when the machine has no adapter for the mode.
    void switchToGraphics(GraphicsMode mode) {
        graphics.setMode(mode);
        screen.cls();
    }
    // The file to write should the program be ended from outside before it writes that
    // file itself (Ctrl-C, SIGTERM, SIGHUP, the terminal closing): `path` and its whole
    // content, replacing any earlier one; an empty path keeps none. The terminal is
    // restored first, so a write that fails there cannot leave it broken. By default
    // nothing is kept (no terminal that could end the program that way).
    virtual void keepFileForExit(const std::filesystem::path& /*path*/, std::string /*bytes*/) {}
    // Runs `step` (a save and its keepFileForExit) with the signals that end the program
    // held off until it is over, so that one arriving meanwhile finds the bytes just
    // saved and no temporary. By default it just runs.
    virtual void runUninterrupted(const std::function<void()>& step) { step(); }

    // Switches back to the 80-column text screen, which clears it.
    void switchToText() {
        graphics.setMode(GraphicsMode::TEXT);
        screen.cls();
    }
};

}  // namespace praxo
