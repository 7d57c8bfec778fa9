#pragma once
// The learner's progress in the loaded pool.
#include <cstdint>
#include <optional>
#include <string>

#include "core/one_based.h"
#include "platform/file_lock.h"
#include "pool/pool_state.h"

namespace praxo {

enum ScoreIndicator : std::int16_t {
    NOT_TRIED = 0,
    FIRST_TRY_CORRECT = 1,
    MISSED = -1,
    RETRY_ONCE = 2,
    RETRY_CREDITED = 3,
};

struct AreaTally {
    std::int16_t weight = 1;
    std::int16_t tried = 0;
    std::int16_t credited = 0;
    std::int16_t percent = 0;
};

struct SessionStats {
    std::int16_t questionsInPlay = 0;
    std::int16_t attempted = 0;
    std::int16_t firstTryCorrect = 0;
    std::int16_t credited = 0;
    std::int16_t attemptedPercent = 0;
    std::int16_t firstTryPercent = 0;
    std::int16_t creditedPercent = 0;
};

struct SessionState {
    OneBasedTable<std::int16_t> scoreIndicator{QUESTION_SLOTS};  // questionSlotsFor(N) slots
    OneBased<std::int16_t, AREA_COUNT> answersGiven;
    OneBased<AreaTally, AREA_COUNT> tallies;
    SessionStats stats;

    std::int16_t currentQuestionNumber = 0;
    std::int16_t resumePosition = 0;
    std::int16_t wrapCount = 0;

    bool sampleTestActive = false;
    bool manualSelection = false;
    bool autoWeighted = false;
    std::int16_t specificArea = 0;
    bool restartRequested = false;
    std::string sessionFileName;
    // The test loaded from the session file holds answers the program gave (a written
    // test's), not the learner's: its summary gives no pass verdict.
    bool programAnswered = false;
    // Held while the session is open, so that a second instance cannot study it at the
    // same time (the later save would drop the other's answers).
    std::optional<FileLock> sessionLock;

    // The starting values at the pool re-entry point: indicators, answers, weights, walk
    // position and study-mode flags (the counts and the file name are set again later).
    void resetForPool() {
        scoreIndicator.fill(NOT_TRIED);
        answersGiven.fill(0);
        for (int a = 1; a <= AREA_COUNT; ++a) tallies[a].weight = 1;
        resumePosition = 0;
        sampleTestActive = false;
        autoWeighted = false;
        manualSelection = false;
        specificArea = 0;
        restartRequested = false;
        programAnswered = false;
        currentQuestionNumber = 0;
        wrapCount = 0;
        sessionLock.reset();
    }
};

}  // namespace praxo
