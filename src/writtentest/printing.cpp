// The printed written test: heading, question blocks with optional pagination, the hold
// file of correct answers, the answer sheet, and the PDF of the printer file (made by
// the praxo-print command, so that the program itself carries no PDF renderer).
#include <sys/stat.h>
#include <algorithm>
#include <fstream>
#include <sstream>

#include "core/cp437.h"
#include "core/failure.h"
#include "platform/child_process.h"
#include "platform/files.h"
#include "text/number_form.h"
#include "text/visible.h"
#include "writtentest/written_test.h"

namespace praxo {
namespace {

const std::string CRLF = "\r\n";
const std::string PRINT_COMMAND = "praxo-print";
// A page takes 66 lines; a block that would take the page past this many starts a new one.
constexpr int PAGE_LINE_LIMIT = 62;
// Lines a printed figure takes below its question.
constexpr int FIGURE_LINES = 18;
// Lines charged besides the question's need when its block stays on the current page.
constexpr int BLOCK_EXTRA_LINES = 4;

// Runs a write or close of the test's files; one that fails marks the test, so that it
// replaces nothing of the test before.
template <class Write>
void trackedWrite(WrittenTestLayer& p, Write&& write) {
    try {
        write();
    } catch (const Failure&) {
        p.written.testWriteFailed = true;
        throw;
    }
}

void holdWrite(WrittenTestLayer& p, const std::string& line) {
    if (!p.written.holdFile) throw Failure{FAIL_BAD_FILE_NAME};
    trackedWrite(p, [&] { writeToStream(*p.written.holdFile, line + CRLF); });
}

// An answer-sheet number: right-aligned in two columns, or in full after "%" when it
// does not fit them.
std::string sheetNumber(int n) {
    std::string number = std::to_string(n);
    if (number.size() < 2) return " " + number;
    if (number.size() > 2) return "%" + number;
    return number;
}

// Text from the pool as the printer takes it: its control bytes would act as printer (or
// terminal) commands, so each becomes "?"; code page 437 letters stay.
std::string printable(std::string text) {
    for (char& ch : text)
        if (static_cast<unsigned char>(ch) < 32 || ch == 127) ch = '?';
    return text;
}

}  // namespace

void printerWrite(WrittenTestLayer& p, const std::string& bytes) {
    if (!p.written.printer) throw Failure{FAIL_DEVICE_TIMEOUT};
    trackedWrite(p, [&] { writeToStream(*p.written.printer, bytes); });
}

void finishTestFiles(WrittenTestLayer& p) {
    WrittenTestState& w = p.written;
    if (w.testFiles.empty()) return;
    try {
        if (w.holdFile) closeWritten(*w.holdFile);
        if (w.printerFile) closeWritten(*w.printerFile);
    } catch (const Failure&) {
        w.testWriteFailed = true;
    }
    w.holdFile.reset();
    w.printer = nullptr;
    w.printerFile.reset();
    if (w.testWriteFailed) {
        w.testFiles.discard();
        return;
    }
    try {
        w.testFiles.commit();
    } catch (const Failure&) {}
}

void printTestHeader(WrittenTestLayer& p, const std::string& className) {
    SiteScope site(p, SITE_CHOOSERS_AND_PRINTING);
    const std::string stars(67, '*');
    printerWrite(p, stars + CRLF + "   FCC / VEC Written Test for " + printable(className) + " Class License" + CRLF +
                        stars + CRLF);
}

void printTestQuestion(WrittenTestLayer& p) {
    SiteScope site(p, SITE_CHOOSERS_AND_PRINTING);
    auto& w = p.written;
    const auto& q = p.pool.presented;
    std::string out;
    if (p.written.formFeedsOn != 0) {
        const int need = q.printedLineCount + (q.figureRef.empty() ? 0 : FIGURE_LINES);
        if (w.linesOnPage + need > PAGE_LINE_LIMIT) {
            out += "\f" + CRLF;
            w.linesOnPage = static_cast<std::int16_t>(need);
        } else {
            w.linesOnPage = static_cast<std::int16_t>(w.linesOnPage + need + BLOCK_EXTRA_LINES);
        }
    }
    w.testQuestionNumber = static_cast<std::int16_t>(w.testQuestionNumber + 1);
    out += CRLF;
    out += printable(p.pool.areaBanner) + CRLF;
    p.pool.areaBanner.clear();
    out += "   " + integerForm(w.testQuestionNumber) + ". ------------------------" +
           "                 Answer ->> [    ] " + CRLF;
    for (int k = 1; k <= q.printedLineCount && k <= TEXT_LINE_COUNT; ++k) out += printable(p.pool.textLines[k]) + CRLF;
    printerWrite(p, out);
    holdWrite(p, q.correctAnswer);
}

namespace {

// The answer sheet on the printer, under the printing site; closing the printer file
// and making the PDF are other work.
void printSheet(WrittenTestLayer& p) {
    SiteScope site(p, SITE_CHOOSERS_AND_PRINTING);
    // Read the noted answers back from the hold file itself, as printed so far.
    if (p.written.holdFile) {
        const std::unique_ptr<FileStream> hold = std::move(p.written.holdFile);
        trackedWrite(p, [&] { closeWritten(*hold); });
    }
    const fs::path holdPath = p.written.testFiles.pathFor(resolveFile(p.platform.currentDirectory, HOLD_FILE_NAME));
    const std::string held = readFileAt(holdPath, ANY_SIZE);

    const std::string doubleLine(65, static_cast<char>(0xCD));  // "═" in code page 437
    std::string out = "\f" + CRLF;
    out += cp437("╔") + doubleLine + cp437("╗") + CRLF;
    out += "                    Answer Sheet " + CRLF;
    out += cp437("╚") + doubleLine + cp437("╝") + CRLF;
    out += std::string(14, ' ') + CRLF;
    out += "Question      Correct" + CRLF;
    out += " Number       Answer" + CRLF;

    std::istringstream lines(held);
    std::string line;
    int n = 1;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        out += "   " + sheetNumber(n) + " ---------- " + line + CRLF;
        ++n;
    }
    printerWrite(p, out);
}

}  // namespace

void printAnswerSheet(WrittenTestLayer& p) {
    printSheet(p);

    if (!p.written.printerFile) return;  // not the printer file of a run: nothing to render
    p.written.printer = nullptr;
    const std::unique_ptr<FileStream> printerFile = std::move(p.written.printerFile);
    trackedWrite(p, [&] { closeWritten(*printerFile); });
    // The test is complete: it replaces the one before, before its PDF is made.
    finishTestFiles(p);

    std::string error;
    if (!writePrintedTestPdf(p, error)) {
        // The printed test itself is complete in the printer file; only its PDF is missing.
        p.written.reportAfterEnd = std::string("praxo: ") + PRINTER_PDF_NAME + " was not written (" + error +
                                   "); the printed test is complete in " + PRINTER_FILE_NAME +
                                   " (make the PDF with: praxo-print " + PRINTER_FILE_NAME + " " + PRINTER_PDF_NAME +
                                   ")";
        throw ProgramEnd{1};
    }
    p.written.noticeAfterEnd = writtenTestNotice(p.platform.currentDirectory);
}

std::string writtenTestNotice(const fs::path& dir) {
    auto where = [&](const char* name) {
        std::error_code ec;
        fs::path full = fs::absolute(resolveFile(dir, name), ec);
        return (ec ? resolveFile(dir, name) : full.lexically_normal()).string();
    };
    return std::string("praxo: the written test is ready:\n") + "  " + where(PRINTER_PDF_NAME) +
           "  the test and answer sheet to print\n" + "  " + where(PRINTER_FILE_NAME) + "  the printer file\n" + "  " +
           where(HOLD_FILE_NAME) + "  the correct answers\n";
}

namespace {

// Why the print command failed, from what it said on standard error (its own name taken
// off each line) or else from how it ended.
std::string printCommandFailure(const ChildOutcome& run) {
    if (!run.started) return PRINT_COMMAND + " cannot be started: " + run.errorOutput;
    if (run.interrupted) return PRINT_COMMAND + " was stopped by Ctrl-C";
    if (run.timedOut) return PRINT_COMMAND + " did not finish in time";
    std::string reasons;
    std::istringstream lines(run.errorOutput);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(PRINT_COMMAND + ": ", 0) == 0) line.erase(0, PRINT_COMMAND.size() + 2);
        if (line.empty()) continue;
        if (!reasons.empty()) reasons += "; ";
        reasons += visible(line);
    }
    if (!reasons.empty()) return reasons;
    if (run.signal != 0) return PRINT_COMMAND + " was ended by signal " + std::to_string(run.signal);
    return PRINT_COMMAND + " ended with exit status " + std::to_string(run.exitStatus);
}

}  // namespace

double printSecondsFor(std::int64_t printerFileBytes) {
    return PRINT_SECONDS_BASE +
           static_cast<double>(std::max<std::int64_t>(printerFileBytes, 0)) / PRINT_BYTES_PER_SECOND;
}

bool writePrintedTestPdf(WrittenTestLayer& p, std::string& error) {
    const fs::path& dir = p.platform.currentDirectory;
    const fs::path printerFile = resolveFile(dir, PRINTER_FILE_NAME);
    // A printer file that is a real printer (a character device) has printed the test.
    struct stat st {};
    if (::stat(printerFile.c_str(), &st) == 0 && S_ISCHR(st.st_mode)) return true;
    // The PDF is the program's own file in its directory: never written through a link.
    const fs::path pdf = resolveFile(dir, PRINTER_PDF_NAME);
    if (::lstat(pdf.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        error = std::string(PRINTER_PDF_NAME) + " is not a regular file";
        return false;
    }
    const std::optional<fs::path> command = findCommand(PRINT_COMMAND, p.platform.programDirectory);
    if (!command) {
        error = PRINT_COMMAND + " is neither beside the program nor on the PATH";
        return false;
    }
    // The limit grows with the printer file: far more than praxo-print needs for it.
    ChildLimits limits;
    limits.timeoutSeconds = printSecondsFor(::stat(printerFile.c_str(), &st) == 0 ? st.st_size : 0);
    limits.keyboardFd = p.platform.keyboardFd;
    const ChildOutcome run = runChild(*command, {printerFile.string(), pdf.string()}, limits);
    if (run.succeeded()) return true;
    error = printCommandFailure(run);
    return false;
}

}  // namespace praxo
