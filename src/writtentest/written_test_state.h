#pragma once
#include <cstdint>

namespace praxo {

// Filled in by the written-test subsystem.
struct WrittenTestState {
    std::int16_t testQuestionNumber = 0;
    std::int16_t linesOnPage = 0;
};

}  // namespace praxo
