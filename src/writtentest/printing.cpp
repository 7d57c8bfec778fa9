#include <cerrno>
#include <fstream>
#include <sstream>

#include "platform/failure.h"
#include "platform/files.h"
#include "text/cp437.h"
#include "text/number_form.h"
#include "writtentest/written_test.h"

namespace praxo {
namespace {

const std::string CRLF = "\r\n";

[[noreturn]] void throwStreamFailure() {
    // A stream that failed without errno is a device error; disk full and the like keep
    // their own numbers.
    int err = errno;
    throw Failure{err ? failureNumberFromErrno(err) : FAIL_DEVICE_IO_ERROR};
}

void holdWrite(Program& p, const std::string& line) {
    if (!p.written.holdFile) throw Failure{FAIL_BAD_FILE_NAME};
    errno = 0;
    *p.written.holdFile << line << CRLF;
    p.written.holdFile->flush();
    if (!*p.written.holdFile) throwStreamFailure();
}

}  // namespace

void printerWrite(Program& p, const std::string& bytes) {
    if (!p.written.printer) throw Failure{FAIL_DEVICE_TIMEOUT};
    errno = 0;
    p.written.printer->write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!*p.written.printer) throwStreamFailure();
}

void printerFlush(Program& p) {
    if (!p.written.printer) return;
    errno = 0;
    p.written.printer->flush();
    if (!*p.written.printer) throwStreamFailure();
}

void printTestHeader(Program& p, const std::string& className) {
    const std::string stars(67, '*');
    printerWrite(p, stars + CRLF + "   FCC / VEC Written Test for " + className + " Class License" + CRLF + stars + CRLF);
    printerFlush(p);
}

void printTestQuestion(Program& p) {
    auto& w = p.written;
    const auto& q = p.pool.presented;
    std::string out;
    if (p.shell.formFeedsOn != 0) {
        int need = q.printedLineCount + (q.figureRef.empty() ? 0 : 18);
        if (w.linesOnPage + need > 62) {
            out += "\f" + CRLF;
            w.linesOnPage = static_cast<std::int16_t>(need);
        } else {
            w.linesOnPage = static_cast<std::int16_t>(w.linesOnPage + need + 4);
        }
    }
    w.testQuestionNumber = static_cast<std::int16_t>(w.testQuestionNumber + 1);
    out += CRLF;
    out += p.pool.areaBanner + CRLF;
    p.pool.areaBanner.clear();
    out += "   " + integerForm(w.testQuestionNumber) + ". ------------------------" +
           "                 Answer ->> [    ] " + CRLF;
    for (int k = 1; k <= q.printedLineCount && k <= TEXT_LINE_COUNT; ++k) out += p.pool.textLines[k] + CRLF;
    printerWrite(p, out);
    printerFlush(p);
    holdWrite(p, q.correctAnswer);
}

void printAnswerSheet(Program& p) {
    // Read the noted answers back from the hold file itself, as printed so far.
    if (p.written.holdFile) {
        p.written.holdFile->close();
        p.written.holdFile.reset();
    }
    std::string held = readWholeFile(p.platform.currentDirectory, HOLD_FILE_NAME);

    std::string out = "\f" + CRLF;
    out += cp437("╔") + std::string(65, static_cast<char>(0xCD)) + cp437("╗") + CRLF;
    out += "                    Answer Sheet " + CRLF;
    out += cp437("╚") + std::string(65, static_cast<char>(0xCD)) + cp437("╝") + CRLF;
    out += std::string(14, ' ') + CRLF;
    out += "Question      Correct" + CRLF;
    out += " Number       Answer" + CRLF;

    std::istringstream lines(held);
    std::string line;
    int n = 1;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::string number = std::to_string(n);
        if (number.size() < 2) number = " " + number;
        if (number.size() > 2) number = "%" + number;
        out += "   " + number + " ---------- " + line + CRLF;
        ++n;
    }
    printerWrite(p, out);
    printerFlush(p);
}

}  // namespace praxo
