#pragma once
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>

#include "platform/files.h"
#include "pool/pool_layer.h"

namespace praxo {

struct WrittenTestState {
    std::int16_t formFeedsOn = 0;         // a setting: 0 off; the program stores -1 for on
    std::int16_t testQuestionNumber = 0;  // questions printed in this run
    std::int16_t linesOnPage = 0;         // printer lines charged to the current page
    // The printer "lpt1" while a written test runs (the file LPT1.PRN); figures are
    // printed to it too. Null when no written test is running.
    std::ostream* printer = nullptr;
    std::unique_ptr<FileStream> printerFile;  // owns the printer stream of a real run
    std::unique_ptr<FileStream> holdFile;     // "Score.hld", one answer letter a line
    // The printer and hold files that are regular files are written to temporaries and
    // replace those of the test before only at the end (finishTestFiles), so that a
    // failed write (a full disk) leaves the previous test whole.
    StagedFiles testFiles;
    bool testWriteFailed = false;
    // One line for standard error once the program has ended and the terminal is back
    // (the PDF of the printed test could not be written); empty: nothing to report.
    std::string reportAfterEnd;
    // For standard output once the terminal is back: what a completed run made, and where.
    std::string noticeAfterEnd;
};

// The written test's view of the program: the pool layer plus the printer.
struct WrittenTestLayer : PoolLayer {
    using PoolLayer::PoolLayer;
    WrittenTestState written;
};

}  // namespace praxo
