#include "app/startup.h"

#include <new>
#include <utility>
#include <vector>

#include "app/entry_menu.h"
#include "app/failure_handler.h"
#include "app/pool_choice.h"
#include "app/settings.h"
#include "core/failure_guard.h"
#include "platform/files.h"
#include "study/study.h"
#include "ui/draw.h"
#include "writtentest/written_test.h"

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

    std::vector<NamedPool> pools;
    const CommandWords words = readCommandWords(p.platform.commandTail, [&] {
        pools = namedPools(p.platform.currentDirectory);
        return pools;
    });
    applySwitches(p.switches, words.switches);
    p.shell.commandPool = words.pool;
    if (!words.unmatched.empty()) {
        p.shell.poolMessage = unmatchedMessage(words);
        p.shell.noteAfterEnd = unmatchedNote(words, pools);
    }
    // What kills left behind long ago: temporaries of saves nobody is making now.
    removeStaleTemporaries(p.platform.currentDirectory, p.platform.clock.utcSeconds());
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
        // A pool named on the command line is opened on the first pass only: "Main Menu"
        // leads to the chooser.
        std::string name = std::exchange(p.shell.commandPool, {});
        std::string message = std::exchange(p.shell.poolMessage, {});
        if (name.empty()) {
            p.menu.menuMessage = message;
            name = choosePool(p);
            // The only pool is chosen without a menu: its message must not reach the entry screen.
            p.menu.menuMessage.clear();
        }
        p.pool.poolName = name;
        p.pool.poolLetter = name.substr(0, 1);
        p.screen.cls();
        loadStudyPool(p);
        rememberLastPool(p, name);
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
    // A written test that ended early keeps what it printed, unless its writes failed.
    finishTestFiles(p);
    if (report.empty()) report = p.reportAfterEnd;
    if (report.empty()) report = p.written.reportAfterEnd;
    return status;
}

}  // namespace praxo
