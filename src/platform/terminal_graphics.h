#pragma once
// Pictures on the real terminal: braille cells, or kitty or sixel graphics where the
// terminal says it has them.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/graphics_view.h"

namespace praxo {

class Terminal;

// Shows graphics screens on the real terminal. Asks once, at the first picture, whether
// the terminal has kitty or sixel graphics and what it tells of its pixels (waiting at
// most QUERY_TIMEOUT_MS; kitty is preferred: it scales the image to its cells itself),
// and repaints only when the picture, the overlay or the terminal's size (in cells or
// pixels) changed.
class TerminalGraphics {
public:
    static constexpr int QUERY_TIMEOUT_MS = 400;

    // Paints through `write` (raw bytes to the terminal).
    template <class Write>
    void show(Terminal& terminal, const GraphicsScreen& g, const TextScreen& overlay, Write&& write) {
        std::string bytes = frame(terminal, g, overlay);
        if (!bytes.empty()) write(std::string_view(bytes));
    }
    // The terminal shows something else now: the next picture is painted in full.
    void forget() {
        painted_ = false;
        screen_ = nullptr;
    }
    // Remembers a picture that cannot be painted yet (the terminal is too small).
    void defer(const GraphicsScreen& g, const TextScreen& overlay) {
        painted_ = false;
        screen_ = &g;
        overlay_ = overlay;
    }
    // A picture is wanted on the terminal (its screen still in a graphics mode).
    bool showing() const { return screen_ != nullptr && screen_->inGraphicsMode(); }
    // Paints the picture shown last again, in full (after a resize).
    template <class Write>
    void repaint(Terminal& terminal, Write&& write) {
        if (!showing()) return;
        const GraphicsScreen& g = *screen_;
        painted_ = false;
        TextScreen overlay = overlay_;
        show(terminal, g, overlay, write);
    }

    bool sixel() const { return replies_.sixel; }
    bool kitty() const { return replies_.kitty; }
    // Bytes that take a kitty image off the terminal, when one is up (before text).
    std::string leave() {
        if (!kittyShown_) return {};
        kittyShown_ = false;
        return KITTY_DELETE_IMAGES;
    }

private:
    std::string frame(Terminal& terminal, const GraphicsScreen& g, const TextScreen& overlay);
    void query(Terminal& terminal);

    bool queried_ = false;
    TerminalReplies replies_;
    bool painted_ = false;
    bool kittyShown_ = false;
    const GraphicsScreen* screen_ = nullptr;  // the screen painted last
    std::uint64_t generation_ = 0;
    TextScreen overlay_;
    int columns_ = 0;
    int rows_ = 0;
    int pixelWidth_ = 0;
    int pixelHeight_ = 0;
};

}  // namespace praxo
