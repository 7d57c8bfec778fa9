#include "pool/pool_index.h"

#include <sys/stat.h>

#include "core/failure_guard.h"
#include "platform/file_lock.h"
#include "platform/files.h"
#include "pool/index_reader.h"
#include "ui/draw.h"

namespace praxo {

namespace {

void showLoading(PoolLayer& p, const char* text) {
    // No colour of its own: the message is written in whatever colours are current.
    p.screen.cls();
    printAt(p, 12, 20, text);
    p.platform.refresh();
}

std::int64_t streamSize(std::istream& in) {
    in.clear();
    in.seekg(0, std::ios::end);
    auto size = static_cast<std::int64_t>(in.tellg());
    in.clear();
    in.seekg(0);
    return size;
}

}  // namespace

std::string poolLockName(std::string_view base) { return caseFreeLockFileName(std::string(base) + ".QDB"); }

std::string poolJournalName(std::string_view base) {
    std::string lock = poolLockName(base);
    return journalFileName(lock.substr(0, lock.size() - 4));
}

bool completePoolCommit(const fs::path& dir, std::string_view base) {
    const fs::path journal = dir / poolJournalName(base);
    struct stat st {};
    if (::lstat(journal.c_str(), &st) != 0) return false;
    FileLock alone = FileLock::acquire(dir, poolLockName(base), FileLock::Mode::EXCLUSIVE);
    return completeJournal(journal);
}

std::string loadBannerFor(const StudyArea& area) { return "<<<<<  " + area.name + "  >>>>>"; }

void loadPoolIndex(PoolLayer& p) { loadPoolIndex(p, p.pool.poolName); }

void loadPoolIndex(PoolLayer& p, std::string_view baseName) {
    const std::string base(baseName);
    const auto& dir = p.platform.currentDirectory;
    showLoading(p, "Please stand by -- Question Index is loading");

    p.pool.questionText.reset();
    p.pool.poolLock.reset();
    if (!base.empty()) {
        // An import stopped after its commit point is completed before anything is read.
        runStep(p, SITE_OTHER, [&] { completePoolCommit(dir, base); });
        // Held shared while loaded, so that an import cannot replace the files under the
        // reader. A folder where no lock can be made (read-only) has no import either.
        try {
            p.pool.poolLock = FileLock::acquire(dir, poolLockName(base), FileLock::Mode::SHARED);
        } catch (const Failure&) {}
    }
    runStep(p, SITE_QUESTION_TEXT_OPEN, [&] {
        // An empty name (no pool file found) must not open a hidden ".qdb".
        if (base.empty()) throw Failure{FAIL_FILE_NOT_FOUND};
        p.pool.questionText = openForRead(dir, base + ".qdb");
    });
    std::string questionIndex;
    runStep(p, SITE_OTHER, [&] { questionIndex = readWholeFile(dir, base + ".qdx", MAX_INDEX_FILE_BYTES); });
    std::string explanationIndex;
    runStep(p, SITE_EXPLANATION_INDEX_OPEN,
            [&] { explanationIndex = readWholeFile(dir, base + ".edx", MAX_INDEX_FILE_BYTES); });

    PoolIndex& index = p.pool.index;
    IndexReader in(questionIndex, "question index");
    readQuestionIndexHead(in, index);

    showLoading(p, "Please stand by -- Explanation Index is loading");
    readQuestionEntries(in, index);
    checkQuestionEntries(index, p.pool.questionText ? streamSize(*p.pool.questionText) : -1);
    readExplanationIndex(explanationIndex, index);

    p.pool.areaBanner = loadBannerFor(index.areas[1]);
}

}  // namespace praxo
