#pragma once
// The written test: what the question loop and the summary call while a test is produced.
#include "program.h"

namespace praxo {

// Prints the presented question as the next block of the test and notes its answer.
void printTestQuestion(Program& p);
// Prints the answer sheet from the noted answers (the program ends right after it).
void printAnswerSheet(Program& p);

}  // namespace praxo
