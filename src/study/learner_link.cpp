/*
 * Turns the loaded pool into the shape the learner code works with, and writes each answer to the
 * pool's history under the question's key instead of its number. The shape is built on first use
 * and kept in p.learner, as is the history writer, until resetForPool drops both; recordAnswer
 * relies on the shape to find the key.
 */
#include "study/learner_link.h"

#include "core/failure_guard.h"
#include "learner/question_key.h"
#include "platform/files.h"
#include "study/study.h"
#include "study/study_layer.h"

namespace praxo {

namespace {
// Enough of a question's record for its number text.
constexpr std::int64_t KEY_BYTES = 16;
}  // namespace

PoolShape poolShapeOf(PoolLayer& p) {
    const PoolIndex& index = p.pool.index;
    PoolShape shape;
    const int n = index.questionCount;
    shape.questions.reserve(static_cast<std::size_t>(std::max(n, 0)));
    for (int q = 1; q <= n; ++q) {
        const QuestionEntry& e = index.entries[q];
        std::string head;
        if (p.pool.questionText) {
            // The length comes from where the next entry starts, so the index needs an entry after
            // the last question.
            const std::int64_t length = std::int64_t{index.entries[q + 1].textPosition} - e.textPosition;
            try {
                if (length > 0) head = readAt(*p.pool.questionText, e.textPosition, std::min(length, KEY_BYTES));
            } catch (const Failure&) {
                // A record that cannot be read is named by its position.
                p.pool.questionText->clear();
            }
        }
        // Pushed even when no text could be read, so that question q stays at position q - 1.
        shape.questions.push_back({questionKey(head, q), e.area, e.group});
    }
    for (int a = 1; a <= AREA_COUNT; ++a) shape.quota[static_cast<std::size_t>(a)] = index.areas[a].examQuota;
    return shape;
}

const PoolShape& loadedPoolShape(StudyLayer& p) {
    if (!p.learner.shape) p.learner.shape = poolShapeOf(p);
    // The keys stay for the pool; the quotas are the index's now (a written test's counts or a
    // resumed test's change them).
    for (int a = 1; a <= AREA_COUNT; ++a)
        p.learner.shape->quota[static_cast<std::size_t>(a)] = p.pool.index.areas[a].examQuota;
    return *p.learner.shape;
}

std::string_view classicModeName(const StudyLayer& p) {
    const SessionState& s = p.session;
    // The order decides when several apply: a sample test on automatic weighting is recorded as a
    // test.
    if (s.sampleTestActive) return answerModeName(AnswerMode::TEST);
    if (s.autoWeighted) return answerModeName(AnswerMode::AUTO);
    if (s.specificArea != 0) return answerModeName(AnswerMode::AREA);
    return answerModeName(AnswerMode::STUDY);
}

std::string sessionNameOf(const StudyLayer& p) {
    const std::string& file = p.session.sessionFileName;
    // Without a dot rfind gives npos and the whole name stays; ".SCT" leaves nothing and becomes
    // "-".
    const std::string name = file.substr(0, file.rfind('.'));
    return name.empty() ? "-" : name;
}

void recordAnswer(StudyLayer& p, int question, char given, bool firstTry, std::string_view mode,
                  std::string_view session, const std::function<void()>& redrawAfterWait) {
    const PoolShape& shape = loadedPoolShape(p);
    // Numbers outside the pool are dropped without a record, before anything is indexed with them.
    if (question < 1 || question > static_cast<int>(shape.questions.size())) return;
    const std::string& key = p.pool.index.entries[question].correctAnswer;
    Answer a;
    a.utc = p.platform.clock.utcSeconds();
    a.mode = mode;
    a.session = session.empty() ? "-" : std::string(session);
    a.question = shape.questions[static_cast<std::size_t>(question) - 1].key;
    a.given = given;
    a.key = key.empty() ? '?' : key[0];
    a.firstTry = firstTry;
    // The writer is made at the first answer, so a pool that is only looked at gets none.
    if (!p.learner.writer) p.learner.writer.emplace(p.platform.currentDirectory, p.pool.poolName);
    runAnswerWrite(
        p, [&] { p.learner.writer->append(a); }, redrawAfterWait);
}

}  // namespace praxo
