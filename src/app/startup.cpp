#include "app/startup.h"

#include <new>

#include "app/entry_menu.h"
#include "app/failure_handler.h"
#include "app/settings.h"
#include "core/failure_guard.h"
#include "pool/file_chooser.h"
#include "study/study.h"
#include "ui/draw.h"

namespace praxo {

void resetStudyState(Program& p) {
    p.session.resetForPool();
    p.pool.resetForPool();
    p.learner.resetForPool();
    p.menu.menuMessage.clear();
    p.written.testQuestionNumber = 0;
}

void startUp(Program& p) {
    installFailureHandler(p);
    p.platform.random.seed(p.platform.clock.timeOfDay());

    p.screen.cls();
    printAt(p, 12, 20, "Please stand by -- Program is loading");
    p.platform.refresh();

    applySwitches(p.switches, p.platform.commandTail);
    p.colors = COLOR_DEFAULTS;
    try {
        runStep(p, SITE_SETTINGS_READ, [&] { loadSettings(p); });
    } catch (const SettingsReentry&) {
        // The handler has written the missing file from the current values.
    }

    // Settings re-entry point.
    if (p.switches.monochromeDisplay) p.colors = MONOCHROME_DEFAULTS;
}

void runProgram(Program& p) {
    startUp(p);
    for (;;) {
        // Pool re-entry point.
        resetStudyState(p);
        setColor(p, p.colors.basic);
        p.screen.cls();
        // Only names whose one extension is "qdb": the answer is the name up to its first dot.
        std::string name = chooseFile(p, "*.QDB", "Select Exam Class",
                                      [](const std::string& fileName) { return hasExtension(fileName, "qdb"); });
        p.pool.poolName = name;
        p.pool.poolLetter = name.substr(0, 1);
        p.screen.cls();
        loadStudyPool(p);
        showTitleAndHelp(p);
        showEntryMenu(p);
        // Back from "M" (a new pool): the title picture is not shown again.
        p.shell.titlePictureShown = true;
    }
}

namespace {

int runGuarded(Program& p, std::string& report) {
    try {
        try {
            runProgram(p);
        } catch (const Failure& f) {
            reportUncaughtFailure(p, f);
        } catch (const std::bad_alloc&) {
            reportUncaughtFailure(p, Failure{FAIL_OUT_OF_MEMORY});
        }
    } catch (const ProgramEnd& end) {
        return end.exitStatus;
    } catch (const HandlerFailure& hf) {
        report = handlerFailureReport(hf);
        return 1;
    } catch (const Failure& f) {
        // The error screen itself could not be drawn (colours the display refuses).
        report = "praxo: run-time error " + std::to_string(f.number) + " while showing the error screen";
        return 1;
    }
}

}  // namespace

int runProgramGuarded(Program& p, std::string& report) {
    int status = runGuarded(p, report);
    if (report.empty()) report = p.reportAfterEnd;
    if (report.empty()) report = p.written.reportAfterEnd;
    return status;
}

}  // namespace praxo
