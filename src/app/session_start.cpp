#include "app/session_start.h"

#include <cctype>
#include <filesystem>
#include <system_error>
#include <vector>

#include "core/failure_guard.h"
#include "platform/files.h"
#include "pool/file_chooser.h"
#include "study/study.h"
#include "ui/draw.h"
#include "ui/entry_box.h"
#include "ui/menu.h"

namespace praxo {

bool isLegalSessionName(std::string_view name) {
    for (unsigned char c : name) {
        if (!((c >= '0' && c <= '9') || (c >= 60 && c <= 90) || (c >= 97 && c <= 122))) return false;
    }
    return true;
}

namespace {

// The name box: left column, top row, width.
constexpr int NAME_BOX_COLUMN = 23;
constexpr int NAME_BOX_ROW = 18;
constexpr int NAME_BOX_WIDTH = 55;

// Asks in the name box, where its prompt stands and in its colours, whether the session
// file of that name may be replaced. Y: true; N: false.
bool confirmReplace(Program& p, const std::string& name) {
    std::string upper = name;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    setColor(p, p.colors.window);
    printAt(p, NAME_BOX_ROW, NAME_BOX_COLUMN, boxLine("│", " ", "│", NAME_BOX_WIDTH));
    printAt(p, NAME_BOX_ROW, NAME_BOX_COLUMN + 2, "Session " + upper + " exists - replace it? (Y/N)");
    for (;;) {
        const std::string key = p.platform.waitKey();
        if (key == "Y" || key == "y") return true;
        if (key == "N" || key == "n") return false;
    }
}

// Takes the lock of the session file `fileName` for as long as the session is open. When
// another process has it open: false, and `refusal` names that process.
bool lockSession(Program& p, const std::string& fileName, std::string& refusal) {
    // Names are matched without regard to case, so the lock is too.
    const std::string lock = caseFreeLockFileName(fileName);
    int holder = 0;
    bool taken = true;
    runStep(p, SITE_OTHER, [&] {
        p.session.sessionLock =
            FileLock::tryAcquire(p.platform.currentDirectory, lock, FileLock::Mode::EXCLUSIVE, &holder);
        taken = p.session.sessionLock.has_value();
    });
    p.failureSite = SITE_OTHER;
    if (taken) return true;
    // The session's name as the lock spells it: "HAM.SCT.lck" names HAM.
    const std::string object = lock.substr(0, lock.size() - std::string_view(".lck").size());
    const std::string base = object.substr(0, object.rfind('.'));
    refusal = base + (holder > 0 ? " is open in process " + std::to_string(holder) : " is open elsewhere");
    return false;
}

// The pool's session files: "*.sc" + pool letter. A pool letter "*" or "?" is a wildcard in
// the pattern: only real matches count.
std::string sessionPattern(const Program& p) { return "*.sc" + p.pool.poolLetter; }
bool isSessionFile(const Program& p, const std::string& fileName) {
    return hasExtension(fileName, "sc" + p.pool.poolLetter);
}

// The pool's session files; a directory that cannot be searched has none to offer here
// (the chooser itself reports it).
std::vector<std::string> sessionFiles(const Program& p) {
    std::vector<std::string> names = searchDirectory(p.platform.currentDirectory, sessionPattern(p));
    std::erase_if(names, [&](const std::string& name) { return !isSessionFile(p, name); });
    return names;
}

// The session file written last, or empty text.
std::string newestSession(const Program& p) {
    std::string newest;
    fs::file_time_type newestTime{};
    for (const std::string& name : sessionFiles(p)) {
        std::error_code ec;
        const fs::file_time_type time = fs::last_write_time(p.platform.currentDirectory / name, ec);
        if (ec) continue;
        if (newest.empty() || time > newestTime) {
            newest = name;
            newestTime = time;
        }
    }
    return newest;
}

}  // namespace

bool poolHasSessions(const Program& p) { return !sessionFiles(p).empty(); }

void nameNewSession(Program& p) {
    std::string prompt = "Enter Name Under Which This Session Will Be Saved";
    std::string name;
    for (;;) {
        resetMenuTable(p);
        MenuRow& row = p.menu.table[1];
        row.entryLabel = " You may use up to 8 letters";
        row.entryValue = TEXT_ROW_MARKER;
        row.entryText.clear();
        enterValues(p, prompt, NAME_BOX_COLUMN, NAME_BOX_ROW, NAME_BOX_WIDTH, 8);
        const std::string& typed = p.menu.table[1].entryText;
        std::size_t first = typed.find_first_not_of(' ');
        name = first == std::string::npos ? std::string() : typed.substr(first);
        if (!isLegalSessionName(name)) {
            prompt = "Illegal File Name - Try Again";
            continue;
        }
        if (name.empty()) name = "NONAME";
        // A session open in another instance is not touched, not even to ask.
        std::string refusal;
        if (!lockSession(p, name + ".SC" + p.pool.poolLetter, refusal)) {
            prompt = refusal + " - Try Again";
            continue;
        }
        // Answers are saved from the first one on: an existing session is replaced only when
        // the learner says so.
        if (!findFile(p.platform.currentDirectory, name + ".SC" + p.pool.poolLetter) || confirmReplace(p, name)) break;
        p.session.sessionLock.reset();
    }
    p.failureSite = SITE_OTHER;
    p.session.sessionFileName = name + ".SC" + p.pool.poolLetter;
    runQuestionLoop(p);
}

bool resumeSession(Program& p) {
    std::string fileName;
    const std::string newest = newestSession(p);
    ChooserOptions options;
    options.keep = [&](const std::string& candidate) { return isSessionFile(p, candidate); };
    options.preferred = [&](const std::string& candidate) { return candidate == newest; };
    options.chosenFileName = &fileName;
    std::string name = chooseFile(p, sessionPattern(p), "Select Previous Session", options);
    if (name.empty()) {
        p.menu.menuMessage = "No files available";
        return false;
    }
    // The chosen file's own name: base name, ".sc" and the pool letter in the letter case it
    // has on disk, so that of two names differing only in case the chosen one is opened.
    std::string refusal;
    if (!lockSession(p, fileName, refusal)) {
        p.menu.menuMessage = "Session " + refusal;
        return false;
    }
    p.session.sessionFileName = fileName;
    setColor(p, p.colors.question);
    printAt(p, 23, 10, " Data from previous session is being obtained - Stand By ");
    p.platform.refresh();
    // Under the handler like every file step: an unreadable file gets the write-protect wait.
    runStep(p, SITE_OTHER, [&] {
        loadSession(p);
        p.session.programAnswered = p.session.sampleTestActive && !testAnswersAreTheLearners(p);
    });
    setColor(p, p.colors.question);
    printAt(p, 23, 10, std::string(57, ' '));
    if (!p.session.autoWeighted) showContinuationOptions(p);
    runQuestionLoop(p);
    return true;
}

void showContinuationOptions(Program& p) {
    resetMenuTable(p);
    if (p.session.sampleTestActive) {
        p.session.resumePosition = 0;
        return;
    }
    setMenuRow(p, 1, "C", "    Continue from where you left off");
    setMenuRow(p, 2, "R", "    ReTry questions you missed");
    setMenuRow(p, 3, "Q", "    Quit Program");
    const std::string key = selectFromMenu(p, " Continuation Options", 0, 6, 32, 45, "C");
    p.failureSite = SITE_OTHER;
    if (key == "R") p.session.resumePosition = 0;
    if (key == "Q") throw ProgramEnd{0};
}

}  // namespace praxo
