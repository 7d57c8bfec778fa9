// Question selection: the walk through the pool, the weighted area draw, the area menu.
#include <string>

#include "study/study.h"
#include "study/study_externals.h"
#include "study/study_internal.h"

namespace praxo {

using namespace study_detail;

void selectNextQuestion(Program& p) {
    SessionState& s = p.session;
    const int n = p.pool.index.questionCount;
    for (;;) {  // an auto-weighted walk that excludes its area starts again here
        if (s.autoWeighted) chooseWeightedArea(p);
        showObtainingStatus(p);
        if (s.sampleTestActive)
            s.resumePosition = static_cast<std::int16_t>(roundEven(static_cast<float>(p.platform.random.next()) * n));
        if (s.resumePosition != 0) {
            s.currentQuestionNumber = static_cast<std::int16_t>(s.resumePosition - 1);
            s.resumePosition = 0;
        }
        usePair(p, p.colors.basic);
        // A pool without questions has nothing to ask.
        if (n == 0) {
            showSummary(p, false);
            return;
        }

        bool restartDraw = false;
        while (!restartDraw) {
            ++s.currentQuestionNumber;
            if (s.currentQuestionNumber > n) {
                if (s.wrapCount != 0) {
                    if (s.sampleTestActive && s.wrapCount == 1) {
                        s.wrapCount = 2;
                    } else if (s.autoWeighted) {
                        // The drawn area has nothing left to ask.
                        s.tallies[s.specificArea].weight = 0;
                        s.currentQuestionNumber = 1;
                        restartDraw = true;
                        continue;
                    } else {
                        showSummary(p, false);
                        return;
                    }
                }
                if (s.wrapCount == 0) s.wrapCount = 1;
                s.currentQuestionNumber = 1;
            }
            drawQuestionCounter(p);

            const int candidate = s.currentQuestionNumber;
            const int area = p.pool.index.entries[candidate].area;
            p.pool.presented.area = static_cast<std::int16_t>(area);
            const bool testAccepts = s.sampleTestActive && checkTestArea(p, candidate);

            const int indicator = s.scoreIndicator[candidate];
            if (indicator == FIRST_TRY_CORRECT || indicator == RETRY_CREDITED) continue;
            if (s.sampleTestActive && indicator != NOT_TRIED) continue;
            if (s.specificArea != 0 && area != s.specificArea) continue;
            if (s.sampleTestActive && !testAccepts) continue;

            fetchQuestion(p, candidate);
            return;
        }
    }
}

std::int16_t areaDrawWeight(const Program& p, int area) {
    const AreaTally& t = p.session.tallies[area];
    const PoolIndex& index = p.pool.index;
    // Single precision throughout, as the weights have always been computed.
    float w = 120.0f - static_cast<float>(t.percent);
    w = 120.0f / static_cast<float>(t.tried + 1) + w;
    const float share = index.examQuotaTotal == 0 ? 0.0f
                                                   : static_cast<float>(index.areas[area].examQuota) /
                                                         static_cast<float>(index.examQuotaTotal);
    w = (share + 0.2f) * w;
    return static_cast<std::int16_t>(roundEven(w));
}

void chooseWeightedArea(Program& p) {
    SessionState& s = p.session;
    computeAreaTallies(p);
    s.specificArea = 1;
    int sum = 0;
    for (int a = 1; a <= AREA_COUNT; ++a) {
        AreaTally& t = s.tallies[a];
        if (t.weight == 0) continue;  // excluded for the rest of the session
        t.weight = areaDrawWeight(p, a);
        sum += t.weight;
    }
    if (sum == 0) {
        s.autoWeighted = false;
        return;
    }
    for (int a = 1; a <= AREA_COUNT; ++a) {
        AreaTally& t = s.tallies[a];
        t.weight = static_cast<std::int16_t>(roundEven(static_cast<float>(t.weight) / static_cast<float>(sum) * 100.0f));
    }
    const int r = roundEven(static_cast<float>(p.platform.random.next()) * 100.0f);
    int total = 0;
    for (int c = 1; c <= AREA_COUNT - 1; ++c) {
        total += s.tallies[c].weight;
        if (total < r) ++s.specificArea;
    }
}

void selectSpecificArea(Program& p) {
    resetMenuTable(p);
    for (int a = 1; a <= AREA_COUNT; ++a) {
        MenuRow& row = p.menu.table[a];
        row.key = std::string(1, static_cast<char>(64 + a));
        row.label = "    " + p.pool.index.areas[a].name;
    }
    usePair(p, p.colors.basic);
    const std::string key = selectFromMenu(p, " Select Specific Area to Study", 0, 5, 25, 53);
    p.session.specificArea = static_cast<std::int16_t>(key.at(0) - 64);
}

}  // namespace praxo
