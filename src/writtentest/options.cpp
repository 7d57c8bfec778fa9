// The written-test option screen, the per-area counts, and the start of a run.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <memory>

#include "core/failure.h"
#include "core/failure_guard.h"
#include "platform/files.h"
#include "text/rounding.h"
#include "ui/draw.h"
#include "ui/entry_box.h"
#include "ui/menu.h"
#include "ui/screen_frame.h"
#include "writtentest/written_test.h"

namespace praxo {

void showWrittenTestOptions(WrittenTestLayer& p, bool& manualSelection, FrameMarks marks) {
    for (;;) {
        resetMenuTable(p);
        setMenuRow(p, 1, "P", "    Prepare Written Test");
        setMenuRow(p, 2, "C", "    Customize # of Questions from each section");
        setMenuRow(p, 3, "S",
                   manualSelection ? "    Manual Selection of Questions" : "    Automatic Selection of Questions");
        setMenuRow(p, 4, "Q", "    Quit Program");
        // Drawn over whatever is on the screen: the entry screen, or the entry box of the counts.
        setColor(p, p.colors.basic);
        drawScreenFrame(p, 0, marks);
        const std::string key = selectFromMenu(p, " Written Test Option Screen", 0, 15, 20, 58);
        p.failureSite = SITE_OTHER;
        if (key == "S") {
            manualSelection = !manualSelection;
        } else if (key == "C") {
            customizeQuestionCounts(p);
        } else if (key == "P") {
            return;
        } else if (key == "Q") {
            p.screen.cls();
            p.platform.refresh();
            throw ProgramEnd{0};
        }
    }
}

void customizeQuestionCounts(WrittenTestLayer& p) {
    PoolIndex& index = p.pool.index;
    resetMenuTable(p);
    for (int a = 1; a <= AREA_COUNT; ++a) {
        MenuRow& row = p.menu.table[a];
        row.entryLabel = index.areas[a].line;
        row.entryValue = static_cast<float>(index.areas[a].examQuota);
    }
    p.failureSite = SITE_OTHER;
    enterValues(p, "Enter Number of Questions to Include from each Area of Study", 11, 7, 65, 8);

    // A count is never refused. No area can give more than the pool's questions, so a
    // larger count is taken as that many: it asks for the same test, and the counts and
    // their total stay within 16 bits (9 x 999) instead of overflowing.
    const double most = index.questionCount;
    int total = 0;
    for (int a = 1; a <= AREA_COUNT; ++a) {
        index.areas[a].examQuota = roundToInt16(std::clamp(static_cast<double>(p.menu.table[a].entryValue), 0.0, most));
        total += index.areas[a].examQuota;
    }
    index.examQuotaTotal = roundToInt16(total);
}

namespace {

// A printer or hold file that is a regular file (or none yet) is written to a temporary
// of testFiles; anything else (a printer device, or what is refused) is opened in place.
std::unique_ptr<FileStream> openTestFile(WrittenTestLayer& p, const char* name, InPlaceKind kind) {
    const fs::path target = resolveFile(p.platform.currentDirectory, name);
    struct stat st {};
    if (::lstat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return createInPlaceAt(target, kind);
    return p.written.testFiles.open(target);
}

}  // namespace

void startWrittenTest(WrittenTestLayer& p) {
    WrittenTestState& w = p.written;
    p.writtenTestActive = true;

    runStep(p, SITE_TEMP_FILE_OPEN, [&] { w.holdFile = openTestFile(p, HOLD_FILE_NAME, InPlaceKind::REGULAR); });
    runStep(p, SITE_PRINTER_OPEN, [&] {
        // The printer file may be a real printer: a character device, or a link to one.
        w.printerFile = openTestFile(p, PRINTER_FILE_NAME, InPlaceKind::REGULAR_OR_CHARACTER_DEVICE);
        w.printer = w.printerFile.get();
    });
    // The PDF of an earlier test must not pass for this one's: it is made again at the end.
    if (auto found = findFile(p.platform.currentDirectory, PRINTER_PDF_NAME)) ::unlink(found->c_str());

    printTestHeader(p, p.pool.index.className);
}

}  // namespace praxo
