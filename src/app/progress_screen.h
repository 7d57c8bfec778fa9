#pragma once
// "P - Progress and Readiness": the learner's standing in the loaded pool from the answer
// history and the practice-exam history, with a key that starts study of the weakest area.
#include "app/program.h"
#include "app/progress_report.h"

namespace praxo {

// The two pages: the numbers, and the practice-exam chart.
enum class ProgressPage { NUMBERS, EXAMS };

// Draws one page of the facts on a cleared, framed screen (no key is read).
void drawProgressPage(Program& p, const ProgressFacts& facts, ProgressPage page);

// The help page: how the numbers are worked out. Waits for a key.
void showProgressHelp(Program& p, const ProgressFacts& facts);

// The screen: reads the histories, shows the numbers; PgDn / PgUp (or Space) turn the page,
// H shows the help, S starts study of the area suggested (session naming as for "Study a
// Specific Area", then the question loop), Q or Escape leaves. Returns true when it ran a
// session (the program goes back to the pool choice), false when the learner left it.
bool showProgress(Program& p);

}  // namespace praxo
