#pragma once
// The lettered menu selector on the shared MenuTable.
#include <string>
#include <string_view>

#include "ui/ui_layer.h"

namespace praxo {

// Empties rows 1 to 10 (key, label, entryLabel, entryText; entryValue 0). Sets failureSite
// to SITE_CHOOSERS_AND_PRINTING: the choosers that follow run under that site.
void resetMenuTable(UiLayer& p);

// Fills menu row `row` with a key and its label.
void setMenuRow(UiLayer& p, int row, std::string_view key, std::string_view label);

// The number of menu rows: the highest row (1 to 10) whose key is not empty, 0 for none.
int menuRowCount(const UiLayer& p);

// Draws the menu of the current table as a box with its title on row R (top border on R-1),
// left border in column C, width W, a shadow in colour 0 on shadowColour above and to the
// left; reads keys until a row is chosen (by its key, its lower-case form, or Enter on the
// highlighted row). Stores the chosen key in lastKey, empties menuMessage and returns the key.
// The highlight starts on the row whose key is `startKey`, else on row 1.
// A table without any row is an illegal function call (failure 5): nothing could be chosen.
std::string selectFromMenu(UiLayer& p, std::string_view title, int shadowColour, int R, int C, int W,
                           std::string_view startKey = {});

}  // namespace praxo
