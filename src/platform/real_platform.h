#pragma once
// The Platform pieces that drive the real terminal and the system clock. runOnTerminal
// (platform/terminal.h) puts them together; they are declared here so that other
// platform code (graphics output) can reach the terminal behind a Display.
#include <chrono>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>

#include "platform/key_decoder.h"
#include "platform/platform.h"
#include "platform/real_terminal.h"
#include "platform/terminal_graphics.h"
#include "platform/terminal_renderer.h"

namespace praxo {

// The 80 x 25 screen on a terminal: what it shows, and the request to enlarge a
// terminal that is too small.
class TerminalDisplay : public Display {
public:
    TerminalDisplay(Terminal& terminal, RenderOptions options);

    void showText(const TextScreen& screen) override;
    // A picture with the text written over it (defined in platform/graphics_view.cpp);
    // the next showText repaints in full.
    void showGraphics(const GraphicsScreen& graphics, const TextScreen& overlay) override;

    Terminal& terminal() { return terminal_; }
    // Bytes straight to the terminal (graphics output); the next showText repaints in full.
    void writeRaw(std::string_view bytes);
    // Forgets what the terminal shows: the next showText paints everything.
    void invalidate() { state_ = TerminalState{}; }

    // Re-reads the terminal's size after a resize: shows the enlarge request when it is
    // smaller than 80 x 25, otherwise repaints the last screen in full.
    void resized();
    bool tooSmall() const { return tooSmall_; }

private:
    void showRequest(Terminal::Size size);

    Terminal& terminal_;
    RenderOptions options_;
    TerminalState state_;
    TextScreen shown_;   // what the terminal shows (valid while state_.painted)
    TextScreen wanted_;  // the program's latest screen
    bool tooSmall_ = false;
    TerminalGraphics graphics_;
};

// Keys from the terminal. Ctrl-C ends the program at once (ProgramEnd{130}) with the
// terminal restored; a terminal that goes away ends it with status 1. Both then write
// the file kept for the end (writeExitFile).
class TerminalKeyboard : public Keyboard {
public:
    // How long an Escape may wait for the rest of its sequence.
    static constexpr int ESCAPE_TIMEOUT_MS = 100;

    TerminalKeyboard(Terminal& terminal, TerminalDisplay& display);
    std::optional<std::string> readKey(double timeoutSeconds) override;
    // Waits until the terminal is at least 80 x 25 (keys are ignored meanwhile).
    void waitForSize();

private:
    void take(std::string& bytes);
    // Reads whatever input is already waiting, so that a Ctrl-C typed after a long paste
    // acts before the keys pasted ahead of it.
    void takeWaitingInput();

    Terminal& terminal_;
    TerminalDisplay& display_;
    KeyDecoder decoder_;
    std::chrono::steady_clock::time_point pendingSince_{};
    bool pending_ = false;
};

class SystemClock : public Clock {
public:
    double timeOfDay() override;
    double utcSeconds() override;
    void sleep(double seconds) override;
};

class SystemRandom : public RandomSource {
public:
    void seed(double seed) override;
    double next() override;

private:
    std::mt19937_64 engine_;
};

// True when the environment says the terminal has 24-bit colour.
bool terminalHasTrueColor();

}  // namespace praxo
