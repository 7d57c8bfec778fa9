#pragma once
// The 80 x 25 text screen model: what the program draws, and what the terminal shows.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace praxo {

constexpr int SCREEN_ROWS = 25;
constexpr int SCREEN_COLUMNS = 80;

struct Cell {
    std::uint8_t ch = ' ';        // code page 437 byte
    std::uint8_t foreground = 7;  // 0-15, 16-31 blinking
    std::uint8_t background = 0;  // 0-7
    bool operator==(const Cell&) const = default;
};

class TextScreen {
public:
    TextScreen();

    // Cursor position, 1-based.
    void locate(int row, int column);
    int cursorRow() const { return row_; }
    int cursorColumn() const { return column_; }

    // Current colour. A code outside foreground 0-31 or background 0-7 is an
    // illegal function call (failure 5), as the original display refused it.
    void color(int foreground, int background);
    int currentForeground() const { return foreground_; }
    int currentBackground() const { return background_; }

    // Writes code page 437 bytes at the cursor in the current colour. Text continues
    // on the next row past column 80 and never scrolls: past row 25, column 80 it is dropped.
    void print(std::string_view cp437Text);
    // Same, for a UTF-8 literal (converted to code page 437 first).
    void printUtf8(std::string_view utf8Text);

    // Fills the screen with blanks in the current colour; cursor to row 1, column 1.
    void cls();

    void setCursorVisible(bool visible) { cursorVisible_ = visible; }
    bool cursorVisible() const { return cursorVisible_; }

    const Cell& cell(int row, int column) const;
    // Row as UTF-8 text, all 80 characters.
    std::string row(int r) const;
    // Row as its code page 437 bytes.
    std::string rowBytes(int r) const;
    // Characters from column c, as UTF-8 text, `length` cells.
    std::string text(int r, int c, int length) const;
    // Foreground and background at a cell.
    std::pair<int, int> attributeAt(int r, int c) const;

    bool operator==(const TextScreen& other) const { return cells_ == other.cells_; }

private:
    std::array<Cell, SCREEN_ROWS * SCREEN_COLUMNS> cells_{};
    int row_ = 1;
    int column_ = 1;
    int foreground_ = 7;
    int background_ = 0;
    bool cursorVisible_ = false;
};

}  // namespace praxo
