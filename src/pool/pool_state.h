#pragma once
// The loaded exam pool and the question on screen.
#include <cstdint>
#include <istream>
#include <memory>
#include <optional>
#include <string>

#include "core/one_based.h"
#include "platform/file_lock.h"

namespace praxo {

// Question slots of the classic tables: a pool of up to 522 questions keeps them, its
// last three carrying the session fields. A larger pool gets three slots after its
// questions instead (see questionSlotsFor).
constexpr int QUESTION_SLOTS = 525;
// The largest pool: the question counter on screen has three digits.
constexpr int MAX_POOL_QUESTIONS = 999;
// An explanation for every question of the largest pool, plus the closing position.
constexpr int MAX_EXPLANATION_VALUES = MAX_POOL_QUESTIONS + 1;

// Slots for a pool of `questionCount` questions: 525, or three after the questions.
inline int questionSlotsFor(int questionCount) {
    return questionCount + 3 > QUESTION_SLOTS ? questionCount + 3 : QUESTION_SLOTS;
}
// The most an index file of the largest pool can hold: a line for each entry and head
// line, each at most 255 characters (a classic text line) with its line end.
constexpr std::int64_t MAX_INDEX_FILE_BYTES = std::int64_t{MAX_POOL_QUESTIONS + 3 + 1 + 12} * 257;
constexpr int AREA_COUNT = 9;
constexpr int TEXT_LINE_COUNT = 20;
constexpr int TEXT_LINE_WIDTH = 61;

struct StudyArea {
    std::string line;  // the whole area line of the question index
    std::string code;  // its first three characters
    std::string name;  // from its fifth character on
    std::int16_t examQuota = 0;
};

struct QuestionEntry {
    std::int32_t textPosition = 0;  // 1-based byte position in the ".qdb" file
    std::int16_t explanationNumber = 0;
    std::string correctAnswer;  // "A" to "D"
    std::string figureRef;      // empty: no figure
    std::int16_t area = 0;      // 1 to 9; 0 marks an invalid area field
    std::string group;          // the area field after its digit ("T0A"); empty: no group
};

struct PoolIndex {
    std::string className;
    std::int16_t questionCount = 0;
    OneBased<StudyArea, AREA_COUNT> areas;
    std::int16_t examQuotaTotal = 0;
    // The question slots (questionSlotsFor(N)) plus one: N + 1 is the closing entry.
    OneBasedTable<QuestionEntry> entries{QUESTION_SLOTS + 1};
    OneBasedTable<std::int32_t> explanationPositions{MAX_EXPLANATION_VALUES};  // 1 to E (+1 closing)
    std::int16_t explanationCount = 0;
};

struct PresentedQuestion {
    std::int16_t number = 0;
    std::string correctAnswer;
    std::string figureRef;
    std::int16_t explanationNumber = 0;
    std::int16_t area = 0;
    std::int16_t printedLineCount = 0;
};

struct PoolState {
    std::string poolName;    // base name of the chosen pool
    std::string poolLetter;  // its first character
    PoolIndex index;
    PresentedQuestion presented;
    OneBased<std::string, TEXT_LINE_COUNT> textLines;  // each 61 characters once filled
    std::int16_t currentTestArea = 1;                  // 10: all nine areas complete
    std::string areaBanner;
    std::unique_ptr<std::istream> questionText;  // the open ".qdb" file
    std::optional<FileLock> poolLock;            // held shared while the pool is loaded

    // The pool re-entry point: entry areas and quotas cleared, the pool file closed, the
    // test walk back at area 1, and no question of the old pool presented (its figure
    // would name the wrong file in the next pool's "File Not Found").
    void resetForPool() {
        presented = PresentedQuestion{};
        for (int q = 1; q <= index.entries.size(); ++q) index.entries[q].area = 0;
        for (int a = 1; a <= AREA_COUNT; ++a) index.areas[a].examQuota = 0;
        questionText.reset();
        poolLock.reset();
        currentTestArea = 1;
    }
};

}  // namespace praxo
