#pragma once
// The study engine's link to the learner's record: the loaded pool's shape for the
// readiness and review arithmetic, and the answer history written as answers are given.
#include <optional>
#include <string>
#include <string_view>

#include "learner/answer_history.h"
#include "learner/readiness.h"

namespace praxo {

struct PoolLayer;
struct StudyLayer;

// The loaded pool as the learner layer sees it: each question's key (read from its text),
// area and group, and the areas' quotas.
PoolShape poolShapeOf(PoolLayer& p);

// The history writer of the loaded pool, opened on its first answer.
struct LearnerLink {
    std::optional<HistoryWriter> writer;
    // The pool re-entry point: a new pool gets a writer of its own.
    void resetForPool() { writer.reset(); }
};

// Appends the learner's answer to question `question` (1-based in the loaded pool) to the
// pool's history and syncs it; for every answer the learner gives, never for answers the
// program gives itself. A failure goes to the failure handler as every file's does.
void recordAnswer(StudyLayer& p, int question, char given, bool firstTry, std::string_view mode,
                  std::string_view session);

}  // namespace praxo
