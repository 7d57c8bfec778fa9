#pragma once
// The waits and notices the shell needs from the screen toolkit and the picture display.
#include "program.h"

namespace praxo {

// timedPause(0): waits for a key (left in lastKey); returns at once during a written test.
void shellWaitKey(Program& p);

// Text screen restored and cleared, with the notice shown instead of a picture.
void shellShowNoGraphicsNotice(Program& p);

}  // namespace praxo
