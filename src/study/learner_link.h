#pragma once
// The study engine's link to the learner's record: the loaded pool's shape for the
// readiness and review arithmetic, and the answer history written as answers are given.
#include <functional>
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

// The learner's record of the loaded pool: its history writer, opened on the first answer,
// and its shape, made on first use.
struct LearnerLink {
    std::optional<HistoryWriter> writer;
    std::optional<PoolShape> shape;
    // The mode the answer feedback records, for a way of asking of its own that uses it
    // ("review"); empty: the classic mode of the session (classicModeName) and its name.
    std::string feedbackMode;
    // The pool re-entry point: a new pool gets a writer and a shape of its own.
    void resetForPool() {
        writer.reset();
        shape.reset();
        feedbackMode.clear();
    }
};

// The shape of the loaded pool: its questions read once per pool (poolShapeOf), the
// quotas as the index holds them now.
const PoolShape& loadedPoolShape(StudyLayer& p);

// The history's name of the mode of the classic question loop now: "test", "auto", "area"
// or "study".
std::string_view classicModeName(const StudyLayer& p);
// The session's name without its extension ("HAM.SCT" -> "HAM"); "-" when there is none.
std::string sessionNameOf(const StudyLayer& p);

// Appends the learner's answer to question `question` (1-based in the loaded pool) to the
// pool's history and syncs it; for every answer the learner gives, never for answers the
// program gives itself. A failure goes to the failure handler as every file's does; after
// a write-protect wait `redrawAfterWait` (when given) draws the asking screen again.
void recordAnswer(StudyLayer& p, int question, char given, bool firstTry, std::string_view mode,
                  std::string_view session, const std::function<void()>& redrawAfterWait);

}  // namespace praxo
