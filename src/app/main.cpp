// Program entry: the options (help, version, the progress report), then the program on the
// real terminal.
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "app/progress_report.h"
#include "app/startup.h"
#include "app/study_directory.h"
#include "app/version.h"
#include "platform/files.h"
#include "platform/real_platform.h"
#include "platform/terminal.h"

namespace {

constexpr const char* USAGE =
    "Usage: praxo [POOL] [switches]\n"
    "Drills the multiple-choice written examinations of the amateur radio licence classes\n"
    "on an 80 x 25 terminal, with the exam pools (*.qdb, *.qdx, *.edx, *.edb) of the\n"
    "current directory. Started in a directory without pool files, it works in the study\n"
    "directory ($XDG_DATA_HOME/praxo, else ~/.local/share/praxo), which receives a copy\n"
    "of every pool that comes with the program and keeps the sessions and settings.\n"
    "\n"
    "POOL opens that pool of the directory at once: its name or its class, in any case\n"
    "(praxo tech, praxo technician). A word made only of switch letters is switches.\n"
    "\n"
    "Switches are letters anywhere on the command line, in either case:\n"
    "  G  no pictures: a notice is shown instead of the title picture and figures\n"
    "  B  monochrome colours, whatever the settings file holds\n"
    "  H  pictures drawn point by point on the monochrome (Hercules) screen\n"
    "  P  pictures drawn point by point on the colour screen\n"
    "\n"
    "  --progress POOL  print the progress in POOL (named as above: praxo --progress\n"
    "                   tech) as plain text, one fact a line, and exit\n"
    "  --help           show this text and exit\n"
    "  --version        show the version and exit\n"
    "\n"
    "Files: config.dat (colours), NAME.SC<pool letter> (saved sessions), NAME.hst\n"
    "(every answer given in the pool NAME), NAME.exm (the exam in progress), NAME.exh\n"
    "(practice exams), lastpool.dat (the pool opened last), Score.hld, LPT1.PRN and\n"
    "LPT1.PDF (written tests), *.lck (locks of what is open), all in the directory the\n"
    "run works in.\n"
    "See praxo(1) and README.md.\n";

// The study directory when a run started here works there; nothing when it stays here.
std::optional<std::filesystem::path> studyDirectoryHere(const std::filesystem::path& dataDir) {
    std::error_code ec;
    std::filesystem::path current = std::filesystem::current_path(ec);
    if (ec) return std::nullopt;
    return praxo::studyDirectoryForRun(current, dataDir, praxo::studyDirectory());
}

// Moves into the study directory, prepared, when the run works there. False, with
// `report` set, when that fails.
bool enterWorkingDirectory(praxo::Platform& platform, std::string& report) {
    std::optional<std::filesystem::path> study = studyDirectoryHere(platform.driveB);
    if (!study) return true;
    try {
        praxo::prepareStudyDirectory(platform.driveB, *study);
        // Drive B: stays the same directory when the run moves away from here.
        platform.driveB = std::filesystem::absolute(platform.driveB);
        std::filesystem::current_path(*study);
    } catch (const praxo::StudyDirectoryError& e) {
        report = std::string("praxo: ") + e.what();
        return false;
    } catch (const std::filesystem::filesystem_error& e) {
        report = "praxo: cannot work in the study directory " + study->string() + ": " + e.code().message();
        return false;
    }
    return true;
}

// What the command line asks for. Words starting with "--" are options; every other word
// goes to the command tail, where the switch letters are looked for.
struct CommandLine {
    enum Action { RUN, HELP, VERSION, PROGRESS, REFUSED } action = RUN;
    std::string tail;
    std::string progressPool;
    std::string refusal;  // why the command line was refused
};

// --help and --version act at once, as the first of them stands; --progress takes the next
// word (or the text after "=") as the pool's name.
CommandLine parseCommandLine(int argc, char** argv) {
    CommandLine c;
    bool progress = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg.substr(0, 2) != "--") {
            if (!c.tail.empty()) c.tail += ' ';
            c.tail += arg;
            continue;
        }
        if (arg == "--help" || arg == "--version") {
            c.action = arg == "--help" ? CommandLine::HELP : CommandLine::VERSION;
            return c;
        }
        if (arg == "--progress" || arg.substr(0, 11) == "--progress=") {
            if (arg == "--progress") {
                if (i + 1 >= argc) {
                    c.action = CommandLine::REFUSED;
                    c.refusal = "--progress needs the name of a pool, for example: praxo --progress TECH";
                    return c;
                }
                c.progressPool = argv[++i];
            } else {
                c.progressPool = arg.substr(11);
            }
            progress = true;
            continue;
        }
        c.action = CommandLine::REFUSED;
        c.refusal = "unknown option '" + std::string(arg) + "' (see praxo --help)";
        return c;
    }
    if (progress) c.action = CommandLine::PROGRESS;
    return c;
}

// `praxo --progress POOL`, in the directory a run started here would work in, without a
// terminal. A study directory that does not hold the pool yet reports it from the bundled copy.
int printProgressHere(const std::string& pool) {
    const std::filesystem::path dataDir = praxo::findDataDirectory();
    std::optional<std::filesystem::path> study = studyDirectoryHere(dataDir);
    praxo::SystemClock clock;
    return praxo::printProgress(pool, study ? *study : std::filesystem::path("."),
                                study ? dataDir : std::filesystem::path(), clock, std::cout, std::cerr);
}

}  // namespace

int main(int argc, char** argv) {
    praxo::ignoreWriteSignals();
    const CommandLine command = parseCommandLine(argc, argv);
    switch (command.action) {
        case CommandLine::HELP: {
            std::fputs(USAGE, stdout);
            std::optional<std::filesystem::path> study = studyDirectoryHere(praxo::findDataDirectory());
            std::printf("\nStarted here, praxo works in %s.\n", study ? study->c_str() : "the current directory");
            return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
        }
        case CommandLine::VERSION:
            std::printf("praxo %s\n", praxo::programVersion());
            return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
        case CommandLine::REFUSED: std::fprintf(stderr, "praxo: %s\n", command.refusal.c_str()); return 2;
        case CommandLine::PROGRESS: return printProgressHere(command.progressPool);
        case CommandLine::RUN: break;
    }
    const std::string& tail = command.tail;
    std::string report;
    std::string notice;
    std::string note;
    int status = praxo::runOnTerminal(tail, [&](praxo::Platform& platform) {
        if (!enterWorkingDirectory(platform, report)) return 1;
        praxo::Program program(platform);
        int s = praxo::runProgramGuarded(program, report);
        notice = program.written.noticeAfterEnd;
        note = program.shell.noteAfterEnd;
        return s;
    });
    // All only now, with the terminal back: the alternate screen would have taken them.
    if (!notice.empty()) std::fputs(notice.c_str(), stdout);
    if (!note.empty()) std::fprintf(stderr, "%s\n", note.c_str());
    if (!report.empty()) std::fprintf(stderr, "%s\n", report.c_str());
    return status;
}
