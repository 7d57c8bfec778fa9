#include "pool/explanations.h"

#include "core/failure_guard.h"
#include "platform/files.h"
#include "pool/question_reader.h"
#include "pool/text_record.h"
#include "ui/draw.h"
#include "ui/pause.h"
#include "ui/screen_frame.h"

namespace praxo {

namespace {

// The explanation's bytes; empty when the pool has no such explanation or no text file.
std::string readExplanation(PoolLayer& p, int e) {
    const PoolIndex& index = p.pool.index;
    if (e < 1 || e + 1 > index.explanationCount) return {};
    const std::string name = p.pool.poolName + ".edb";
    if (!isPlainFileName(name) || !findFile(p.platform.currentDirectory, name)) return {};
    auto in = openForRead(p.platform.currentDirectory, name);
    std::int32_t start = index.explanationPositions[e];
    std::int64_t length = std::int64_t{index.explanationPositions[e + 1]} - start;
    if (length < 0) throw Failure{FAIL_ILLEGAL_FUNCTION_CALL};
    try {
        return readAt(*in, start, length);
    } catch (const Failure& f) {
        if (f.number != FAIL_INPUT_PAST_END) throw;
        throw Failure{FAIL_INPUT_PAST_END, "Explanation file is shorter than its index"};
    }
}

}  // namespace

CutRecord explanationLines(PoolLayer& p, int explanationNumber) {
    std::string record;
    runStep(p, SITE_OTHER, [&] { record = readExplanation(p, explanationNumber); });
    return cutRecord(record);
}

void showExplanation(PoolLayer& p) {
    TextScreen& screen = p.screen;
    const CutRecord cut = explanationLines(p, p.pool.presented.explanationNumber);
    p.pool.textLines.fill(std::string());
    for (int k = 1; k <= TEXT_LINE_COUNT; ++k) {
        if (k == cut.tooLongLine) stopProgram(p, "Line TOO LONG");
        p.pool.textLines[k] = cut.lines[static_cast<std::size_t>(k)];
        printAt(p, k + 1, 3, p.pool.textLines[k]);
    }

    screen.locate(23, 10);
    screen.color(p.colors.highlite.foreground, p.colors.highlite.background);
    screen.print("Press any key to continue ");
    screen.color(p.colors.basic.foreground, p.colors.basic.background);
    screen.print(std::string(11, ' '));
    drawMessageDivider(p);
    drawPlainBottomBorder(p);
    timedPause(p, 0);
}

}  // namespace praxo
