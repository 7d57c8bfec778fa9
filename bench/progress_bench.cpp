// The progress screen from the key to its first page: the bundled Extra pool's shape read
// from its question texts, a history of 100,000 answers (years of study) and a practice-exam
// history read, the numbers worked out, the page drawn.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <random>

#include "app/program.h"
#include "app/progress_screen.h"
#include "learner/answer_history.h"
#include "learner/exam_history.h"
#include "platform/files.h"
#include "study/learner_link.h"
#include "study/study.h"

using namespace praxo;

namespace {

constexpr double NOW = 1797847200.0;  // 2026-12-21 10:00 UTC
constexpr int ANSWERS = 100000;

struct NoKeys : Keyboard {
    std::optional<std::string> readKey(double) override { return std::nullopt; }
};
struct StillClock : Clock {
    double timeOfDay() override { return 36000.0; }
    double utcSeconds() override { return NOW; }
    void sleep(double) override {}
};
struct HalfRandom : RandomSource {
    void seed(double) override {}
    double next() override { return 0.5; }
};
struct NoDisplay : Display {
    void showText(const TextScreen&) override {}
};

// The Extra pool copied into a directory of its own with its histories, removed at exit.
struct StudyDir {
    std::filesystem::path path;
    StudyDir() {
        std::string pattern = (std::filesystem::current_path() / "progress-bench-XXXXXX").string();
        path = ::mkdtemp(pattern.data());
        for (const char* ext : {".qdb", ".qdx", ".edx", ".edb"})
            std::filesystem::copy_file(std::filesystem::path(PRAXO_DATA_DIR) / (std::string("EXTRA") + ext),
                                       path / (std::string("EXTRA") + ext));
    }
    ~StudyDir() { std::filesystem::remove_all(path); }
};

struct Setup {
    StudyDir dir;
    NoKeys keys;
    StillClock clock;
    HalfRandom random;
    NoDisplay display;
    Platform platform{keys, clock, random, display};
    Program program{platform};
    Setup() {
        platform.currentDirectory = dir.path;
        program.pool.poolName = "EXTRA";
        program.pool.poolLetter = "E";
        loadStudyPool(program);
        // Three years: random questions of the pool, four answers in five right, and a
        // practice exam a week.
        const PoolShape shape = poolShapeOf(program);
        std::mt19937 rng(7);
        std::uniform_int_distribution<std::size_t> question(0, shape.questions.size() - 1);
        std::uniform_real_distribution<double> u(0, 1);
        std::string bytes;
        const double span = 3 * 365 * 86400.0;
        for (int i = 0; i < ANSWERS; ++i) {
            const double t = NOW - span + span * i / ANSWERS;
            bytes += historyLine(
                Answer{t, "study", "HAM", shape.questions[question(rng)].key, u(rng) < 0.8 ? 'B' : 'D', 'B', true});
        }
        writeFileAtomically(dir.path, "EXTRA.hst", bytes);
        for (int week = 0; week < 156; ++week) {
            ExamResult e;
            e.utc = NOW - span + week * 7 * 86400.0;
            e.total = 50;
            e.passMark = 37;
            e.right = 30 + week % 15;
            e.passed = e.right >= 37;
            appendExamResult(dir.path, "EXTRA", e);
        }
    }
};

void BM_ProgressScreenOf100000Answers(benchmark::State& state) {
    static Setup setup;
    for (auto _ : state) {
        const ProgressFacts facts = gatherProgress(setup.program, setup.dir.path);
        drawProgressPage(setup.program, facts, ProgressPage::NUMBERS);
        benchmark::DoNotOptimize(setup.program.screen.row(6));
        if (facts.readiness.seen == 0 || facts.exams.size() != 156) state.SkipWithError("histories not read");
    }
}
BENCHMARK(BM_ProgressScreenOf100000Answers)->Unit(benchmark::kMillisecond);

}  // namespace
