// praxo-pool: imports a released question pool into the program's four pool files,
// and checks an existing pool.
#include <fstream>
#include <iostream>
#include <sstream>

#include "core/failure.h"
#include "platform/file_lock.h"
#include "platform/files.h"
#include "pool/pool_index.h"
#include "pool_import.h"
#include "text/visible.h"
#include "tool_main.h"

using namespace praxo::poolimport;

namespace {

const char* const USAGE =
    "Usage:\n"
    "  praxo-pool import [options] RELEASE BASE\n"
    "  praxo-pool check [--figures DIR] BASE\n"
    "  praxo-pool --help | --version\n"
    "\n"
    "import reads a released question pool, as its PDF or as the text extracted from it\n"
    "(pdftotext), and writes the pool BASE.qdb, BASE.qdx, BASE.edx and BASE.edb, plus\n"
    "a picture file REF.pic for every figure the questions name, with its drawing as\n"
    "REF.png. From a PDF the figures are taken from its pages after \"End of question\n"
    "pool text\", each told by its caption; from a text, give them with --figures.\n"
    "BASE is the pool's name in the program's list: 1 to 8 letters or digits.\n"
    "\n"
    "  -o, --output DIR       folder to write the pool into (default: the current one)\n"
    "  --figures DIR          folder holding figure images, named like t-1.png for\n"
    "                         \"figure T-1\" (any letter case), used instead of the\n"
    "                         PDF's; may be given again\n"
    "  --figure REF=FILE      the image of one figure, e.g. --figure T-1=scan.png\n"
    "  --skip-figures         write no picture files (the figures come from elsewhere)\n"
    "  --explanations FILE    explanations keyed by question number (see the README)\n"
    "  --subelements LIST     import only these subelements, e.g. E1,E2,E3,E4,E5\n"
    "  --join A,B             the two subelements that share one study area\n"
    "                         (default: the last two, when there are ten)\n"
    "  --class NAME           the class name (default: taken from the release)\n"
    "  --years FIRST-LAST     the years the pool is valid for, shown in the pool list\n"
    "                         (default: the first such range in the release's title)\n"
    "  --no-groups            write no group codes (test questions are then drawn\n"
    "                         without the one-per-group rule)\n"
    "  --no-numbers           do not put the question number before the question text\n"
    "  --list                 list the subelements and their question counts, write nothing\n"
    "\n"
    "check reads the pool BASE (a name, or a path to it, with or without .qdb) and\n"
    "reports every problem it finds with the question it belongs to.\n"
    "\n"
    "The exit status is 0 on success, 1 when the import fails or check finds a problem,\n"
    "2 for a wrong command line.\n";

struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A release or explanations file: a regular file (never a FIFO or a folder). A PDF of
// at most 256 MB, far more than any released pool; a text of at most what the largest
// pool's text can be.
std::string readFile(const fs::path& path, std::int64_t maxBytes = MAX_RELEASE_TEXT_BYTES) {
    try {
        return praxo::readFileAt(path, maxBytes);
    } catch (const praxo::Failure& f) {
        if (f.number == praxo::FAIL_OUT_OF_MEMORY)
            throw ImportError(path.string() + ": cannot be read: larger than the text of the largest pool (" +
                              std::to_string(maxBytes) + " bytes)");
        throw ImportError(path.string() + ": cannot be read: " + praxo::describeFileFailure(f));
    }
}

// Standard output written in full: a failed write (a full disk) is a failure too.
int flushedStatus(int status) {
    std::cout.flush();
    if (!std::cout) {
        std::cerr << "praxo-pool: cannot write the standard output\n";
        return 1;
    }
    return status;
}

std::vector<std::string> splitList(const std::string& s) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : s) {
        if (c == ',' || c == ' ') {
            if (!cur.empty()) out.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty()) out.push_back(cur);
    return out;
}

bool isPdf(const fs::path& path, const std::string& bytes) {
    return bytes.rfind("%PDF-", 0) == 0 || path.extension() == ".pdf" || path.extension() == ".PDF";
}

int runImport(const std::vector<std::string>& args) {
    ImportOptions options;
    FigureSources figures;
    fs::path output = ".";
    bool list = false;
    std::vector<std::string> positional;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= args.size()) throw UsageError(a + " needs a value");
            return args[++i];
        };
        if (a == "-o" || a == "--output")
            output = value();
        else if (a == "--figures")
            figures.dirs.emplace_back(value());
        else if (a == "--figure") {
            std::string v = value();
            auto eq = v.find('=');
            if (eq == std::string::npos || eq == 0)
                throw UsageError("--figure needs REF=FILE, e.g. --figure T-1=t1.png");
            figures.files[v.substr(0, eq)] = v.substr(eq + 1);
        } else if (a == "--skip-figures")
            figures.skip = true;
        else if (a == "--explanations") {
            std::string f = value();
            options.explanationsName = f;
            options.explanations = parseExplanations(readFile(f), f);
        } else if (a == "--subelements")
            options.subelements = splitList(value());
        else if (a == "--join")
            options.join = splitList(value());
        else if (a == "--class")
            options.className = value();
        else if (a == "--years")
            options.years = value();
        else if (a == "--no-groups")
            options.groups = false;
        else if (a == "--no-numbers")
            options.numbers = false;
        else if (a == "--list")
            list = true;
        else if (!a.empty() && a[0] == '-')
            throw UsageError("unknown option " + a);
        else
            positional.push_back(a);
    }
    if (positional.size() != (list ? 1u : 2u))
        throw UsageError(list ? "import --list needs RELEASE" : "import needs RELEASE and BASE");

    fs::path releasePath = positional[0];
    const bool pdfName = releasePath.extension() == ".pdf" || releasePath.extension() == ".PDF";
    std::string bytes = readFile(releasePath, pdfName ? 256LL * 1024 * 1024 : MAX_RELEASE_TEXT_BYTES);
    const bool pdf = isPdf(releasePath, bytes);
    std::string text = pdf ? pdfText(releasePath) : bytes;
    Release release = parseRelease(text, releasePath.filename().string());
    for (const std::string& w : release.warnings) std::cerr << "praxo-pool: warning: " << praxo::visible(w) << "\n";
    if (list) {
        std::cout << release.className << " class: " << release.questionCount() << " questions (" << release.withdrawn
                  << " withdrawn left out)\n"
                  << subelementSummary(release);
        return flushedStatus(0);
    }

    std::string base = positional[1];
    if (!validBaseName(base))
        throw UsageError("BASE must be 1 to 8 letters, digits, '_' or '-' (it becomes BASE.qdb): " + base);
    PoolFiles pool = buildPool(release, options);
    // The study folder may not exist yet on a first import (before the first start).
    std::error_code made;
    fs::create_directories(output, made);
    if (!fs::is_directory(output))
        throw ImportError(output.string() + ": cannot create the folder" + (made ? " (" + made.message() + ")" : ""));
    for (const std::string& w : pool.warnings) std::cerr << "praxo-pool: warning: " << praxo::visible(w) << "\n";
    // Every figure is found and converted before the first file is written.
    std::vector<FigureFiles> images = prepareFigures(pool.figureRefs, figures, pdf ? releasePath : fs::path());
    // All or nothing: every file is written to a temporary first, and the temporaries
    // replace the pool only once all of them are complete.
    // The pool is replaced by one process at a time, and never under a reader.
    std::optional<praxo::FileLock> alone;
    int holder = 0;
    try {
        alone =
            praxo::FileLock::tryAcquire(output, praxo::poolLockName(base), praxo::FileLock::Mode::EXCLUSIVE, &holder);
        if (!alone)
            throw ImportError("the pool " + base + " in " + output.string() + " is in use (" +
                              (holder > 0 ? "process " + std::to_string(holder) : "open in Praxo") +
                              "); close it there and import again");
        // An import stopped after its commit point is completed first, so that the
        // temporaries below never meet its journal.
        praxo::completeJournal(output / praxo::poolJournalName(base));
    } catch (const praxo::Failure& f) {
        throw ImportError(output.string() + ": the pool cannot be written: " + praxo::describeFileFailure(f));
    }
    praxo::StagedFiles staged;
    writePool(pool, output, base, staged);
    for (const FigureFiles& image : images) writeFigure(image, output, staged);
    try {
        staged.commitJournaled(output / praxo::poolJournalName(base));
    } catch (const praxo::Failure& f) {
        throw ImportError(output.string() + ": the pool cannot be written: " + praxo::describeFileFailure(f));
    }
    alone.reset();

    // Names from the command line and the folder are shown escaped, never sent raw.
    std::cout << "Wrote " << praxo::visible((output / (base + ".qdb")).string())
              << " and its index files: " << praxo::visible(release.className) << " class, " << pool.questionCount
              << " questions";
    if (release.withdrawn) std::cout << " (" << release.withdrawn << " withdrawn left out)";
    int quota = 0;
    for (const PoolArea& a : pool.areas) quota += a.quota;
    std::cout << ", " << quota << " questions in a test, " << pool.explanationCount << " explanations, "
              << pool.figureRefs.size() << " figures (" << images.size() << " picture files written)\n";
    for (const std::string& other : poolsSharingLetter(output, base))
        std::cerr << "praxo-pool: warning: the pool " << praxo::visible(other) << " in "
                  << praxo::visible(output.string()) << " begins with the same letter as " << base
                  << "; the two pools share their session files. Choose a name with another first letter.\n";
    return flushedStatus(0);
}

int runCheck(const std::vector<std::string>& args) {
    std::vector<fs::path> figureDirs;
    std::vector<std::string> positional;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--figures") {
            if (i + 1 >= args.size()) throw UsageError("--figures needs a value");
            figureDirs.emplace_back(args[++i]);
        } else if (!args[i].empty() && args[i][0] == '-') {
            throw UsageError("unknown option " + args[i]);
        } else {
            positional.push_back(args[i]);
        }
    }
    if (positional.size() != 1) throw UsageError("check needs BASE");
    fs::path p = positional[0];
    std::string ext = p.extension().string();
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext == ".qdb" || ext == ".qdx" || ext == ".edx" || ext == ".edb") p.replace_extension();
    fs::path dir = p.has_parent_path() ? p.parent_path() : fs::path(".");
    // The pool as an import left it: a commit stopped after its commit point is completed.
    try {
        praxo::completePoolCommit(dir, p.filename().string());
    } catch (const praxo::Failure& f) {
        throw ImportError(dir.string() +
                          ": an interrupted import cannot be completed: " + praxo::describeFileFailure(f));
    }
    std::vector<std::string> problems = checkPool(dir, p.filename().string(), figureDirs);
    // Names and texts come from the files: their control bytes are shown, never sent.
    for (const std::string& problem : problems) std::cout << praxo::visible(problem) << "\n";
    const std::string shown = praxo::visible(p.filename().string());
    if (problems.empty()) {
        std::cout << shown << ": no problems found\n";
        return flushedStatus(0);
    }
    std::cout << shown << ": " << problems.size() << (problems.size() == 1 ? " problem\n" : " problems\n");
    return flushedStatus(1);
}

int run(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    try {
        if (args.empty()) throw UsageError("no command given");
        if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
            std::cout << USAGE;
            return flushedStatus(0);
        }
        if (args[0] == "--version") {
            std::cout << "praxo-pool " << PRAXO_POOL_VERSION << "\n";
            return flushedStatus(0);
        }
        std::vector<std::string> rest(args.begin() + 1, args.end());
        for (const std::string& a : rest)
            if (a == "--help") {
                std::cout << USAGE;
                return flushedStatus(0);
            }
        if (args[0] == "import") return runImport(rest);
        if (args[0] == "check") return runCheck(rest);
        throw UsageError("unknown command " + args[0]);
    } catch (const UsageError& e) {
        std::cerr << "praxo-pool: " << praxo::visible(e.what()) << "\n\n" << USAGE;
        return 2;
    } catch (const ImportError& e) {
        // Multi-line messages keep their line ends; every other control byte is shown.
        std::string shown;
        const std::string what = e.what();
        for (std::size_t i = 0; i < what.size(); ++i) {
            const auto b = static_cast<unsigned char>(what[i]);
            const bool c1 =
                b == 0xC2 && i + 1 < what.size() && (static_cast<unsigned char>(what[i + 1]) & 0xE0) == 0x80;
            if (c1) {
                shown += praxo::visible(what.substr(i++, 2));
            } else if ((b < 32 && what[i] != '\n') || b == 127) {
                shown += praxo::visible(what.substr(i, 1));
            } else {
                shown += what[i];
            }
        }
        std::cerr << "praxo-pool: " << shown << "\n";
        return 1;
    } catch (const praxo::Failure& f) {
        std::cerr << "praxo-pool: "
                  << praxo::visible(f.message.empty() ? "file error " + std::to_string(f.number) : f.message) << "\n";
        return 1;
    }
}

}  // namespace

int main(int argc, char** argv) { return praxo::runTool("praxo-pool", argc, argv, run); }
