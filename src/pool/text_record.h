#pragma once
// Cutting a question or explanation record into the 20 display lines.
#include <array>
#include <string>
#include <string_view>

#include "pool/pool_state.h"

namespace praxo {

constexpr char LINE_SEPARATOR = 11;  // vertical tab ends every line of a record

struct CutRecord {
    // Lines 1 to 20 (index 0 unused), each filled with blanks to 61 characters, up to
    // the first line that is too long.
    std::array<std::string, TEXT_LINE_COUNT + 1> lines;
    // One less than the separator-ended lines among the first 20; 20 without any.
    int printedLineCount = TEXT_LINE_COUNT;
    // The first line longer than 61 characters (0: none); it and the lines after it
    // are left empty.
    int tooLongLine = 0;
};

// Only the first 20 separator-ended lines count; text after the last separator is dropped.
CutRecord cutRecord(std::string_view record);

}  // namespace praxo
