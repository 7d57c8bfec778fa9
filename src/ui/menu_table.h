#pragma once
// The one table behind every menu and entry box, with the menu's shared texts.
#include <string>

#include "core/one_based.h"

namespace praxo {

// A text field of the entry box is marked by this single-precision value.
inline constexpr float TEXT_ROW_MARKER = 0.999f;

// Rows of the table: the classic ten, and room for the entry screen's newer modes.
inline constexpr int MENU_ROWS = 12;

struct MenuRow {
    std::string key;
    std::string label;
    std::string entryLabel;
    float entryValue = 0;
    std::string entryText;
};

struct MenuState {
    OneBased<MenuRow, MENU_ROWS> table;
    std::string lastKey;      // the key chosen in the last menu, or received by the last key wait
    std::string menuMessage;  // shown on the next menu's message line
};

}  // namespace praxo
