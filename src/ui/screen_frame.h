#pragma once
// The double-line frame around every full screen, with the title and the question counter.
#include "program.h"

namespace praxo {

// Draws the frame in the Basic pair over whatever is on screen (it neither clears nor moves
// anything else). Only withQuestionPanels == 1 adds the dividers of the question screen and
// the key line in the bottom border.
void drawScreenFrame(Program& p, int withQuestionPanels);

// Rewrites the question counter at row 1, columns 60 to 64: "╡", currentQuestionNumber
// right-aligned in three columns, "╞". The frame draws it; question selection calls it alone
// whenever it moves to another question.
void drawQuestionCounter(Program& p);

}  // namespace praxo
