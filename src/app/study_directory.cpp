#include "app/study_directory.h"

#include <cstdlib>

#include "platform/files.h"
#include "pool/file_chooser.h"
#include "pool/pool_list.h"

namespace praxo {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view POOL_PATTERNS[] = {"*.qdb", "*.qdx", "*.edx", "*.edb"};
// The question file comes last: its presence marks a complete copy.
constexpr std::string_view POOL_EXTENSIONS[] = {".qdx", ".edx", ".edb", ".qdb"};
constexpr std::string_view FIGURE_PATTERNS[] = {"*.pic", "*.png"};

bool sameDirectory(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    return fs::equivalent(a, b, ec);
}

// Copies dataDir/name to study/name through a temporary file renamed into place, unless
// study holds the name under any case. True when it copied.
bool copyMissing(const fs::path& dataDir, const std::string& name, const fs::path& study) {
    if (findFile(study, name)) return false;
    try {
        writeFileAtomicallyAt(study / name, readFileAt(dataDir / name, ANY_SIZE));
    } catch (const Failure& f) {
        throw StudyDirectoryError("cannot copy " + (dataDir / name).string() + " to " + study.string() + ": " +
                                  describeFileFailure(f));
    }
    return true;
}

}  // namespace

fs::path studyDirectoryFrom(const char* xdgDataHome, const char* home) {
    if (xdgDataHome && xdgDataHome[0] == '/') return fs::path(xdgDataHome) / "praxo";
    if (home && home[0] == '/') return fs::path(home) / ".local" / "share" / "praxo";
    return {};
}

fs::path studyDirectory() { return studyDirectoryFrom(std::getenv("XDG_DATA_HOME"), std::getenv("HOME")); }

bool holdsPoolFiles(const fs::path& dir) {
    for (std::string_view pattern : POOL_PATTERNS)
        if (!searchDirectory(dir, pattern).empty()) return true;
    return false;
}

std::vector<std::string> poolNames(const fs::path& dir) {
    std::vector<std::string> names;
    for (const std::string& file : poolFiles(dir)) names.push_back(nameBeforeFirstDot(file));
    return names;
}

std::optional<fs::path> studyDirectoryForRun(const fs::path& current, const fs::path& dataDir, const fs::path& study) {
    if (study.empty() || holdsPoolFiles(current) || poolNames(dataDir).empty()) return std::nullopt;
    return study;
}

std::vector<std::string> prepareStudyDirectory(const fs::path& dataDir, const fs::path& study) {
    std::error_code ec;
    fs::create_directories(study, ec);
    if (ec) throw StudyDirectoryError("cannot create the study directory " + study.string() + ": " + ec.message());
    std::vector<std::string> copied;
    if (sameDirectory(dataDir, study)) return copied;

    for (const std::string& pool : poolNames(dataDir)) {
        if (findFile(study, pool + ".qdb")) continue;  // the learner's pool of that name stays whole
        for (std::string_view extension : POOL_EXTENSIONS) {
            auto source = findFile(dataDir, pool + std::string(extension));
            if (!source) continue;  // a pool may ship without explanation texts
            std::string name = source->filename().string();
            if (copyMissing(dataDir, name, study)) copied.push_back(name);
        }
    }
    for (std::string_view pattern : FIGURE_PATTERNS) {
        for (const std::string& name : searchDirectory(dataDir, pattern)) {
            if (equalNoCase(name, TITLE_PICTURE)) continue;
            if (copyMissing(dataDir, name, study)) copied.push_back(name);
        }
    }
    return copied;
}

}  // namespace praxo
