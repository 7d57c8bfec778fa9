#pragma once
// The written test: the option screen, the start of a run, and its printing.
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>

#include "ui/screen_frame.h"
#include "writtentest/written_test_state.h"

namespace praxo {

inline constexpr const char* PRINTER_FILE_NAME = "LPT1.PRN";
inline constexpr const char* PRINTER_PDF_NAME = "LPT1.PDF";
inline constexpr const char* HOLD_FILE_NAME = "Score.hld";

// The option screen, repeated until "P" (returns) or "Q" (clears the screen and ends
// the program). "S" turns manualSelection over, "C" customises the counts. The frame shows
// `marks`.
void showWrittenTestOptions(WrittenTestLayer& p, bool& manualSelection, FrameMarks marks);
// The entry box of the per-area counts: each area's examQuota from its field, rounded
// (halves to the even integer) and at most the pool's question count, and examQuotaTotal
// their sum.
void customizeQuestionCounts(WrittenTestLayer& p);
// Starts the run (the caller has made the session a sample test): writtenTestActive,
// "Score.hld" created empty, the printer file opened, the heading printed. Opening failures go to the failure
// handler under SITE_TEMP_FILE_OPEN and SITE_PRINTER_OPEN.
void startWrittenTest(WrittenTestLayer& p);

// The end of a run, complete or not: the printer and hold files written so far replace
// the previous ones, unless a write to them failed (then the previous ones stay).
// Failures here are not reported: the printed test stays in its temporaries.
void finishTestFiles(WrittenTestLayer& p);

// Prints the test's three-line heading.
void printTestHeader(WrittenTestLayer& p, const std::string& className);
// Prints the presented question as the next block of the test and notes its answer.
void printTestQuestion(WrittenTestLayer& p);
// Prints the answer sheet from the noted answers (the program ends right after it).
// With the printer file of a real run, the printed test is then also rendered to
// "LPT1.PDF"; when that fails, the printer file stays as it is, the reason goes to
// p.written.reportAfterEnd and the program ends with status 1; when it succeeds,
// p.written.noticeAfterEnd says what was made and where.
void printAnswerSheet(WrittenTestLayer& p);

// For standard output after a completed run: the PDF, the printer file and the hold file
// of `dir`, each with its full path.
std::string writtenTestNotice(const std::filesystem::path& dir);

// Renders the printer file "LPT1.PRN" of the current directory to "LPT1.PDF" beside
// it with the praxo-print command (the one in the program's directory, else on the
// PATH), run as a child process. Returns false with the reason in `error` when the PDF
// cannot be made, also when there is no praxo-print.
bool writePrintedTestPdf(WrittenTestLayer& p, std::string& error);
// How long praxo-print may take for a printer file of that many bytes: 30 seconds and
// one more for every 32 KB. Past it, or on Ctrl-C, it is ended and the PDF is not written.
inline constexpr double PRINT_SECONDS_BASE = 30;
inline constexpr double PRINT_BYTES_PER_SECOND = 32 * 1024;
double printSecondsFor(std::int64_t printerFileBytes);

// Writes bytes to the printer and checks that they reached it; a failed write is the
// failure of its kind (disk full, device error).
void printerWrite(WrittenTestLayer& p, const std::string& bytes);

}  // namespace praxo
