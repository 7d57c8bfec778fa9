#pragma once
#include <string>

namespace praxo {

// Kept for the whole run; the pending operator is emptied at each opening.
struct CalculatorState {
    std::string calcEntry;
    double calcAccumulator = 0;
    std::string calcPendingOperator;
};

}  // namespace praxo
