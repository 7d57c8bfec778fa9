#include "platform/terminal_graphics.h"

#include <chrono>
#include <cstdlib>
#include <string_view>

#include "core/failure.h"
#include "platform/real_platform.h"
#include "platform/real_terminal.h"

namespace praxo {

bool insideTerminalMultiplexer() {
    auto set = [](const char* name) {
        const char* value = std::getenv(name);
        return value != nullptr && *value != '\0';
    };
    const char* term = std::getenv("TERM");
    const std::string_view t = term ? term : "";
    return set("TMUX") || set("STY") || t.starts_with("tmux") || t.starts_with("screen");
}

void TerminalGraphics::query(Terminal& terminal) {
    queried_ = true;
    // A multiplexer would set its title from the kitty query (and does not hand a kitty
    // reply back): there, only the questions it answers itself are asked.
    terminal.write(insideTerminalMultiplexer() ? TERMINAL_ATTRIBUTES_QUERY : TERMINAL_GRAPHICS_QUERY);
    using SteadyClock = std::chrono::steady_clock;
    const auto deadline = SteadyClock::now() + std::chrono::milliseconds(QUERY_TIMEOUT_MS);
    std::string bytes;
    for (;;) {
        replies_ = parseTerminalReplies(bytes);
        if (replies_.answered) break;
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now()).count();
        if (left <= 0) break;
        if (terminal.wait(static_cast<int>(left), bytes) == Terminal::Event::CLOSED) break;
    }
    // A text area size in pixels gives the cell size for later sizes too: replies are
    // read here only, as a query sent later would be answered among the keys.
    const Terminal::Size size = terminal.size();
    if ((replies_.cellWidth <= 0 || replies_.cellHeight <= 0) && size.columns > 0 && size.rows > 0 &&
        replies_.pixelWidth >= size.columns && replies_.pixelHeight >= size.rows) {
        replies_.cellWidth = replies_.pixelWidth / size.columns;
        replies_.cellHeight = replies_.pixelHeight / size.rows;
    }
    // Ctrl-C typed while the terminal answered still stops the program at once. Other keys
    // typed in these few milliseconds are lost.
    if (replies_.otherInput.find('\x03') != std::string::npos) {
        terminal.restore();
        throw ProgramEnd{130};
    }
}

std::string TerminalGraphics::frame(Terminal& terminal, const GraphicsScreen& g, const TextScreen& overlay) {
    if (!g.inGraphicsMode()) return {};
    if (!queried_) query(terminal);
    Terminal::Size size = terminal.size();
    int columns = size.columns > 0 ? size.columns : SCREEN_COLUMNS;
    int rows = size.rows > 0 ? size.rows : SCREEN_ROWS;
    // The kernel's pixel size follows every resize (and font change); the replies'
    // only the start.
    const TerminalPixels pixels = terminalPixels(columns, rows, size.pixelWidth, size.pixelHeight, replies_);
    if (painted_ && generation_ == g.generation() && overlay_ == overlay && columns_ == columns && rows_ == rows &&
        pixelWidth_ == size.pixelWidth && pixelHeight_ == size.pixelHeight)
        return {};
    std::string bytes;
    if (replies_.kitty) {
        try {
            bytes = kittyFrame(g, overlay, columns, rows, pixels);
            kittyShown_ = true;
        } catch (const std::runtime_error&) {
            replies_.kitty = false;  // the PNG encoder failed: sixel or braille from now on
        }
    }
    if (bytes.empty() && replies_.sixel) {
        try {
            bytes = sixelFrame(g, overlay, columns, rows, pixels);
        } catch (const std::runtime_error&) {
            replies_.sixel = false;  // the encoder failed: braille from now on
        }
    }
    if (bytes.empty()) bytes = brailleFrame(g, overlay, columns, rows);
    // Only the kitty frame replaces a kitty image: any other takes it off first.
    if (!bytes.starts_with(KITTY_DELETE_IMAGES)) bytes = leave() + bytes;
    painted_ = true;
    screen_ = &g;
    generation_ = g.generation();
    overlay_ = overlay;
    columns_ = columns;
    rows_ = rows;
    pixelWidth_ = size.pixelWidth;
    pixelHeight_ = size.pixelHeight;
    return bytes;
}

void TerminalDisplay::showGraphics(const GraphicsScreen& graphics, const TextScreen& overlay) {
    // A terminal too small keeps its request to enlarge it; the resize paints the picture.
    if (tooSmall()) {
        graphics_.defer(graphics, overlay);
        return;
    }
    graphics_.show(terminal(), graphics, overlay, [this](std::string_view bytes) { writeRaw(bytes); });
}

}  // namespace praxo
