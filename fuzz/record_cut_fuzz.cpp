// The record cutter on arbitrary bytes: 20 lines of exactly 61 characters up to the
// first line that is too long.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "pool/text_record.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    praxo::CutRecord cut = praxo::cutRecord(bytes);
    int good = cut.tooLongLine ? cut.tooLongLine - 1 : praxo::TEXT_LINE_COUNT;
    for (int k = 1; k <= good; ++k)
        if (cut.lines[static_cast<std::size_t>(k)].size() != static_cast<std::size_t>(praxo::TEXT_LINE_WIDTH))
            __builtin_trap();
    if (cut.printedLineCount < 0 || cut.printedLineCount > praxo::TEXT_LINE_COUNT) __builtin_trap();
    return 0;
}
