#include "pool/text_record.h"

namespace praxo {

CutRecord cutRecord(std::string_view record) {
    CutRecord cut;
    std::string_view work = record;
    for (int k = 1; k <= TEXT_LINE_COUNT; ++k) {
        std::string_view line;
        auto sep = work.find(LINE_SEPARATOR);
        if (sep != std::string_view::npos) {
            line = work.substr(0, sep);
            work = work.substr(sep + 1);
            cut.printedLineCount = k - 1;
        } else {
            work = {};
        }
        if (line.size() > static_cast<std::size_t>(TEXT_LINE_WIDTH)) {
            cut.tooLongLine = k;
            return cut;
        }
        cut.lines[static_cast<std::size_t>(k)] = std::string(line);
        cut.lines[static_cast<std::size_t>(k)].resize(TEXT_LINE_WIDTH, ' ');
    }
    return cut;
}

}  // namespace praxo
