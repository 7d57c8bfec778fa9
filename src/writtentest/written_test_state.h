#pragma once
#include <cstdint>
#include <ostream>

namespace praxo {

// Filled in by the written-test subsystem.
struct WrittenTestState {
    std::int16_t testQuestionNumber = 0;
    std::int16_t linesOnPage = 0;
    // The printer "lpt1" while a written test runs (the file LPT1.PRN); figures are
    // printed to it too. Null when no written test is running.
    std::ostream* printer = nullptr;
};

}  // namespace praxo
