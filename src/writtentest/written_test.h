#pragma once
// The written test: the option screen, the start of a run, and its printing.
#include <ostream>
#include <string>

#include "program.h"

namespace praxo {

inline constexpr const char* PRINTER_FILE_NAME = "LPT1.PRN";
inline constexpr const char* HOLD_FILE_NAME = "Score.hld";

// Prints the test's three-line heading.
void printTestHeader(Program& p, const std::string& className);
// Prints the presented question as the next block of the test and notes its answer.
void printTestQuestion(Program& p);
// Prints the answer sheet from the noted answers (the program ends right after it).
void printAnswerSheet(Program& p);

// Writes bytes to the printer and checks that they reached it; a failed write is the
// failure of its kind (disk full, device error).
void printerWrite(Program& p, const std::string& bytes);
// Pushes what was printed so far to the printer file.
void printerFlush(Program& p);

}  // namespace praxo
