#include "app/progress_report.h"

#include <cmath>
#include <cstdio>
#include <ostream>

#include "app/pool_choice.h"
#include "app/program.h"
#include "app/study_directory.h"
#include "core/cp437.h"
#include "learner/answer_history.h"
#include "learner/memory_model.h"
#include "platform/files.h"
#include "platform/real_platform.h"
#include "pool/file_chooser.h"
#include "pool/pool_list.h"
#include "study/learner_link.h"
#include "study/study.h"
#include "text/rounding.h"

namespace praxo {

namespace fs = std::filesystem;

ProgressFacts gatherProgress(StudyLayer& p, const std::filesystem::path& historyDir) {
    ProgressFacts f;
    const PoolIndex& index = p.pool.index;
    f.className = index.className;
    f.historyFile = historyFileName(p.pool.poolName);
    for (int a = 1; a <= AREA_COUNT; ++a) f.areaLines[a] = index.areas[a].line;
    f.nowUtc = p.platform.clock.utcSeconds();

    const PoolShape& shape = loadedPoolShape(p);
    LearnerRead history = loadLearnerModel(historyDir, p.pool.poolName);
    f.problems = std::move(history.problems);
    const LearnerModel& model = history.model;
    f.readiness = computeReadiness(shape, model, f.nowUtc);
    f.dueNextDays = dueCountsNextDays(shape, model, f.nowUtc);
    f.nextDue = nextDueDay(shape, model, f.nowUtc);
    f.exams = readExamResults(historyDir, p.pool.poolName, &f.problems);
    return f;
}

std::string chanceText(double probability) {
    const double percent = std::isfinite(probability) ? std::fmin(std::fmax(probability, 0.0), 1.0) * 100.0 : 0.0;
    const int whole = static_cast<int>(roundHalfEven(percent));
    if (whole < 1) return "<1 %";
    if (whole > 99) return ">99 %";
    return std::to_string(whole) + " %";
}

std::string percentText(double share) {
    const double percent = std::isfinite(share) ? std::fmin(std::fmax(share, 0.0), 1.0) * 100.0 : 0.0;
    return std::to_string(static_cast<int>(roundHalfEven(percent))) + " %";
}

namespace {

std::string questionsWord(int n) { return n == 1 ? " question" : " questions"; }

double shareRight(const ExamResult& e) { return e.total <= 0 ? 0.0 : static_cast<double>(e.right) / e.total; }

}  // namespace

std::string oneDecimalText(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", std::isfinite(value) ? value : 0.0);
    return text;
}

std::string testQuestionsText(int n) { return std::to_string(n) + (n == 1 ? " test question" : " test questions"); }

LocalDay nextLocalDay(const LocalDay& day) { return localDay(day.endUtc + 3600.0); }

std::string examScoreText(const ExamResult& e) {
    return std::to_string(e.right) + " of " + std::to_string(e.total) + " (" + percentText(shareRight(e)) + ") on " +
           localDay(e.utc).isoDate() + (e.passed ? ", passed" : ", not passed");
}

const ExamResult& bestExam(const std::vector<ExamResult>& exams) {
    const ExamResult* best = &exams.front();
    for (const ExamResult& e : exams)
        if (shareRight(e) >= shareRight(*best)) best = &e;
    return *best;
}

std::string progressText(const ProgressFacts& f) {
    const Readiness& r = f.readiness;
    std::string out;
    auto line = [&](const std::string& text) { out += text + "\n"; };
    line("Pool: " + cp437ToUtf8(f.className));
    line("Seen " + std::to_string(r.seen) + " of " + std::to_string(r.total) + " questions");
    if (!r.anyHistory) line("No answers yet in " + f.historyFile);
    line("Mastered " + std::to_string(r.mastered) + questionsWord(r.mastered));
    line("Missed and not yet put right " + std::to_string(r.missedNotPutRight) + questionsWord(r.missedNotPutRight));
    line("Chance of passing today: " + chanceText(r.passProbability));
    line("Test of " + std::to_string(r.testLength) + " questions, passing is " + std::to_string(r.passMark));
    for (int a = 1; a <= AREA_COUNT; ++a) {
        const AreaReadiness& area = r.areas[static_cast<std::size_t>(a)];
        if (area.questions == 0) continue;
        std::string text = "Area " + cp437ToUtf8(f.areaLines[a]) + ": seen " + std::to_string(area.seen) + " of " +
                           std::to_string(area.questions) + ", first try ";
        text += area.firstTried == 0 ? std::string("none yet")
                                     : percentText(static_cast<double>(area.firstRight) / area.firstTried) + " right";
        text += ", chance " + percentText(area.chance);
        line(text);
    }
    if (r.studyNextArea >= 1 && r.studyNextArea <= AREA_COUNT) {
        const AreaReadiness& area = r.areas[static_cast<std::size_t>(r.studyNextArea)];
        line("Study next: " + cp437ToUtf8(f.areaLines[r.studyNextArea]) + " (" + oneDecimalText(area.expectedLost) +
             " of " + testQuestionsText(area.testQuestions) + " expected lost)");
    }
    line(std::to_string(f.dueNextDays[0]) + questionsWord(f.dueNextDays[0]) + " due for review today");
    LocalDay day = localDay(f.nowUtc);
    for (std::size_t d = 1; d < f.dueNextDays.size(); ++d) {
        day = nextLocalDay(day);
        line(std::to_string(f.dueNextDays[d]) + questionsWord(f.dueNextDays[d]) + " due for review on " +
             day.isoDate());
    }
    if (f.nextDue) line("Next questions due: " + std::to_string(f.nextDue->count) + " on " + f.nextDue->date);
    if (f.exams.empty()) {
        line("Practice exams: none yet");
    } else {
        line("Practice exams: " + std::to_string(f.exams.size()));
        line("Best practice exam: " + examScoreText(bestExam(f.exams)));
        line("Last practice exam: " + examScoreText(f.exams.back()));
    }
    return out;
}

namespace {

// Nobody at the keyboard: a screen that would wait for a key ends the report instead.
class NoKeyboard : public Keyboard {
public:
    std::optional<std::string> readKey(double) override { throw ProgramEnd{1}; }
};

class NoDisplay : public Display {
public:
    void showText(const TextScreen&) override {}
};

// The pool a word names in `dir` as a pool word of the command line does (its base name,
// else its class, any case; a word of switch letters names none); nothing when it names
// none or several.
std::optional<std::string> findPool(const fs::path& dir, const std::string& word) {
    if (dir.empty() || word.empty() || isSwitchWord(word)) return std::nullopt;
    const std::vector<NamedPool> pools = namedPools(dir);
    const PoolMatch match = matchPool(pools, word);
    if (!match.named) return std::nullopt;
    return match.named->baseName;
}

}  // namespace

int printProgress(const std::string& poolName, const fs::path& dir, const fs::path& fallbackDir, Clock& clock,
                  std::ostream& out, std::ostream& err) {
    // "TECH.qdb" is the pool TECH too; a word of blanks names no pool.
    std::string wanted = poolName;
    if (hasExtension(wanted, "qdb")) wanted = wanted.substr(0, wanted.find('.'));
    if (wanted.find(' ') != std::string::npos) wanted.clear();
    fs::path poolDir = dir;
    std::optional<std::string> base = findPool(dir, wanted);
    if (!base) {
        base = findPool(fallbackDir, wanted);
        poolDir = fallbackDir;
    }
    if (!base) {
        std::vector<std::string> names = poolNames(dir);
        std::string known;
        for (const std::string& n : names) known += (known.empty() ? "" : ", ") + n;
        std::string where = fs::absolute(dir).lexically_normal().string();
        if (where.size() > 1 && where.back() == '/') where.pop_back();
        err << "praxo: no exam pool " << poolName << " in " << where
            << (known.empty() ? std::string(" (it holds none)") : " (pools there: " + known + ")") << "\n";
        return 2;
    }

    NoKeyboard keyboard;
    NoDisplay display;
    SystemRandom random;
    Platform platform(keyboard, clock, random, display);
    platform.currentDirectory = poolDir;
    Program program(platform);
    program.pool.poolName = *base;
    program.pool.poolLetter = base->substr(0, 1);
    ProgressFacts facts;
    try {
        loadStudyPool(program);
        facts = gatherProgress(program, dir);
    } catch (const Failure& f) {
        const std::string why = f.number == FAIL_INPUT_PAST_END && f.message.empty()
                                    ? std::string("one of its files ends too early")
                                    : describeFileFailure(f);
        err << "praxo: cannot read the pool " << *base << ": " << why << "\n";
        return 1;
    } catch (const ProgramEnd&) {
        err << (program.reportAfterEnd.empty() ? "praxo: the pool " + *base + " is damaged" : program.reportAfterEnd)
            << "\n";
        return 1;
    }
    for (const std::string& problem : facts.problems) err << "praxo: " << problem << "\n";
    out << progressText(facts);
    out.flush();
    return out ? 0 : 1;
}

}  // namespace praxo
