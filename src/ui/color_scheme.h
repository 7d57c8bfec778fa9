#pragma once
// The four colour pairs every screen draws with.
#include <cstdint>

namespace praxo {

struct ColorPair {
    std::int16_t foreground = 0;
    std::int16_t background = 0;
    bool operator==(const ColorPair&) const = default;
};

struct ColorScheme {
    ColorPair window;    // "Window": menus, boxes, frame lines, error screen text
    ColorPair basic;     // "Basic": every full screen is cleared in it
    ColorPair question;  // "Question": question text, status lines
    ColorPair highlite;  // "Highlite": highlights and messages
    bool operator==(const ColorScheme&) const = default;
};

inline constexpr ColorScheme COLOR_DEFAULTS{{3, 4}, {2, 1}, {2, 0}, {14, 4}};
inline constexpr ColorScheme MONOCHROME_DEFAULTS{{7, 0}, {7, 0}, {7, 0}, {15, 0}};

}  // namespace praxo
