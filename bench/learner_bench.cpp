// What the learner's record costs: reading a history of 100,000 answers (years of study)
// into the memory model and computing the progress screen's numbers, the due list of the
// review, and one answer's append and sync.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <random>

#include "learner/answer_history.h"
#include "learner/exam_history.h"
#include "learner/question_key.h"
#include "learner/readiness.h"
#include "learner/review_due.h"
#include "platform/files.h"
#include "pool/index_reader.h"

using namespace praxo;

namespace {

constexpr double NOW = 1797847200.0;  // 2026-12-21 10:00 UTC
constexpr int ANSWERS = 100000;

// The bundled pool's shape, read as the program reads it.
PoolShape bundledShape(const char* name) {
    const std::filesystem::path data = PRAXO_DATA_DIR;
    PoolIndex index;
    readQuestionIndex(readWholeFile(data, std::string(name) + ".qdx"), index);
    const std::string text = readWholeFile(data, std::string(name) + ".qdb");
    PoolShape shape;
    for (int q = 1; q <= index.questionCount; ++q) {
        const QuestionEntry& e = index.entries[q];
        const std::string head = text.substr(static_cast<std::size_t>(e.textPosition) - 1, 16);
        shape.questions.push_back({questionKey(head, q), e.area, e.group});
    }
    for (int a = 1; a <= AREA_COUNT; ++a) shape.quota[static_cast<std::size_t>(a)] = index.areas[a].examQuota;
    return shape;
}

// A working directory of its own on the disk the program would use, removed at exit.
struct WorkDir {
    std::filesystem::path path;
    WorkDir() {
        std::string pattern = (std::filesystem::current_path() / "learner-bench-XXXXXX").string();
        path = ::mkdtemp(pattern.data());
    }
    ~WorkDir() { std::filesystem::remove_all(path); }
};

// Three years of study: 100,000 answers to random questions of the pool, four in five right.
const WorkDir& historyDir() {
    static const WorkDir dir = [] {
        WorkDir d;
        const PoolShape shape = bundledShape("EXTRA");
        std::mt19937 rng(7);
        std::uniform_int_distribution<std::size_t> question(0, shape.questions.size() - 1);
        std::uniform_real_distribution<double> u(0, 1);
        std::string bytes;
        double t = NOW - 3 * 365 * 86400.0;
        for (int i = 0; i < ANSWERS; ++i) {
            t += 3 * 365 * 86400.0 / ANSWERS * 2 * u(rng);
            Answer a;
            a.utc = std::min(t, NOW);
            a.mode = "study";
            a.session = "HAM";
            a.question = shape.questions[question(rng)].key;
            a.key = 'B';
            a.given = u(rng) < 0.8 ? 'B' : 'D';
            a.firstTry = true;
            bytes += historyLine(a);
        }
        writeFileAtomically(d.path, "EXTRA.hst", bytes);
        return d;
    }();
    return dir;
}

void BM_LoadHistoryAndComputeProgress(benchmark::State& state) {
    const PoolShape shape = bundledShape("EXTRA");
    const std::filesystem::path dir = historyDir().path;
    for (auto _ : state) {
        const HistoryRead read = readHistory(dir, "EXTRA");
        const LearnerModel model = buildLearnerModel(read.answers);
        const Readiness r = computeReadiness(shape, model, NOW);
        benchmark::DoNotOptimize(r.passProbability);
        benchmark::DoNotOptimize(dueCountsNextDays(shape, model, NOW));
        benchmark::DoNotOptimize(readExamResults(dir, "EXTRA"));
        if (read.answers.size() != ANSWERS) state.SkipWithError("history not read whole");
    }
}
BENCHMARK(BM_LoadHistoryAndComputeProgress)->Unit(benchmark::kMillisecond);

// The same with the model read straight from the file (loadLearnerModel).
void BM_LoadModelAndComputeProgress(benchmark::State& state) {
    const PoolShape shape = bundledShape("EXTRA");
    const std::filesystem::path dir = historyDir().path;
    for (auto _ : state) {
        const LearnerRead read = loadLearnerModel(dir, "EXTRA");
        const Readiness r = computeReadiness(shape, read.model, NOW);
        benchmark::DoNotOptimize(r.passProbability);
        benchmark::DoNotOptimize(dueCountsNextDays(shape, read.model, NOW));
        benchmark::DoNotOptimize(readExamResults(dir, "EXTRA"));
        if (read.model.answers != ANSWERS) state.SkipWithError("history not read whole");
    }
}
BENCHMARK(BM_LoadModelAndComputeProgress)->Unit(benchmark::kMillisecond);

void BM_ReadinessOfABuiltModel(benchmark::State& state) {
    const PoolShape shape = bundledShape("EXTRA");
    const LearnerModel model = buildLearnerModel(readHistory(historyDir().path, "EXTRA").answers);
    for (auto _ : state) benchmark::DoNotOptimize(computeReadiness(shape, model, NOW).passProbability);
}
BENCHMARK(BM_ReadinessOfABuiltModel)->Unit(benchmark::kMicrosecond);

void BM_DueListOf100000Answers(benchmark::State& state) {
    const PoolShape shape = bundledShape("EXTRA");
    const std::filesystem::path dir = historyDir().path;
    for (auto _ : state) {
        const LearnerModel model = loadLearnerModel(dir, "EXTRA").model;
        benchmark::DoNotOptimize(dueQuestions(shape, model, NOW).size());
    }
}
BENCHMARK(BM_DueListOf100000Answers)->Unit(benchmark::kMillisecond);

void BM_DueListOfABuiltModel(benchmark::State& state) {
    const PoolShape shape = bundledShape("EXTRA");
    const LearnerModel model = buildLearnerModel(readHistory(historyDir().path, "EXTRA").answers);
    for (auto _ : state) benchmark::DoNotOptimize(dueQuestions(shape, model, NOW).size());
}
BENCHMARK(BM_DueListOfABuiltModel)->Unit(benchmark::kMicrosecond);

void BM_AppendOneAnswerAndSync(benchmark::State& state) {
    WorkDir dir;
    HistoryWriter writer(dir.path, "EXTRA");
    Answer a;
    a.utc = NOW;
    a.mode = "study";
    a.session = "HAM";
    a.question = "E1A01";
    for (auto _ : state) writer.append(a);
}
BENCHMARK(BM_AppendOneAnswerAndSync)->Unit(benchmark::kMicrosecond);

// For comparison, what every answer cost before the history: the session file of 1068
// lines written to a temporary, synced and renamed over the old one.
void BM_SessionSaveAfterAnAnswer(benchmark::State& state) {
    WorkDir dir;
    std::string session;
    for (int i = 0; i < 1068; ++i) session += " 1 \r\n";
    for (auto _ : state) writeFileAtomically(dir.path, "HAM.SCE", session);
}
BENCHMARK(BM_SessionSaveAfterAnAnswer)->Unit(benchmark::kMicrosecond);

}  // namespace
