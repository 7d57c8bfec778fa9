// Question selection: the walk through the pool, the weighted area draw, the area menu.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "study/study.h"
#include "study/study_externals.h"
#include "study/study_internal.h"

namespace praxo {

using namespace study_detail;

namespace {

// A question outside the nine areas: the pool index is faulty.
[[noreturn]] void invalidSegment(StudyLayer& p, int question) {
    stopOnStatusRow(p, "Error in " + integerForm(question) + "Invalid Segment type");
}

bool poolHasGroups(const PoolIndex& index) {
    for (int q = 1; q <= index.questionCount; ++q)
        if (!index.entries[q].group.empty()) return true;
    return false;
}

// A whole number in [0, count), from the uniform random source.
int randomBelow(StudyLayer& p, int count) {
    const int k = static_cast<int>(p.platform.random.next() * count);
    return k < 0 ? 0 : (k >= count ? count - 1 : k);
}

// The next question of a test on a pool with groups, drawn as the examination draws:
// areas in order, each its quota of groups not used yet (a group is used once one of
// its questions is tried), the group drawn at random and then one of its questions.
// A question without a group is a group of its own. 0 when every area is complete.
int drawGroupedTestQuestion(StudyLayer& p) {
    PoolIndex& index = p.pool.index;
    SessionState& s = p.session;
    const int n = index.questionCount;
    for (int a = p.pool.currentTestArea; a <= AREA_COUNT; ++a) {
        if (a != p.pool.currentTestArea) {
            p.pool.currentTestArea = static_cast<std::int16_t>(a);
            p.pool.areaBanner = walkBannerFor(index.areas[a]);
        }
        if (s.answersGiven[a] >= index.areas[a].examQuota) continue;
        std::map<std::string, std::vector<int>> groups;
        std::set<std::string> used;
        for (int q = 1; q <= n; ++q) {
            const QuestionEntry& e = index.entries[q];
            // The walk of a pool without groups stops at such a question; so does this draw.
            if (e.area == 0) invalidSegment(p, q);
            const std::string key = e.group.empty() ? "#" + std::to_string(q) : e.group;
            if (s.scoreIndicator[q] != NOT_TRIED)
                used.insert(key);
            else if (e.area == a)
                groups[key].push_back(q);
        }
        std::vector<const std::vector<int>*> open;
        for (const auto& [key, questions] : groups)
            if (!used.count(key)) open.push_back(&questions);
        if (open.empty()) {
            // The area has no unused group left: it gives what it has given.
            index.areas[a].examQuota = s.answersGiven[a];
            continue;
        }
        const std::vector<int>& group = *open[static_cast<std::size_t>(randomBelow(p, static_cast<int>(open.size())))];
        return group[static_cast<std::size_t>(randomBelow(p, static_cast<int>(group.size())))];
    }
    p.pool.currentTestArea = AREA_COUNT + 1;
    return 0;
}

// Makes question q the presented one; the walk's wrap count starts again.
void takeQuestion(StudyLayer& p, int q) {
    fetchQuestion(p, q);
    p.session.wrapCount = 0;
}

}  // namespace

bool checkTestArea(StudyLayer& p, int candidate) {
    PoolIndex& index = p.pool.index;
    SessionState& s = p.session;
    int a = p.pool.currentTestArea;
    if (a < 1 || a > AREA_COUNT) return false;  // 10: every area is complete

    if (s.wrapCount == 2) {
        // Two passes over the pool found nothing more: the area cannot fill its quota.
        index.areas[a].examQuota = s.answersGiven[a];
        s.wrapCount = 0;
    }
    if (s.answersGiven[a] >= index.areas[a].examQuota) {
        ++a;
        p.pool.currentTestArea = static_cast<std::int16_t>(a);
        if (a <= AREA_COUNT) p.pool.areaBanner = walkBannerFor(index.areas[a]);
    }

    const QuestionEntry& entry = index.entries[candidate];
    if (entry.area == 0) invalidSegment(p, candidate);
    if (a > AREA_COUNT || entry.area != a || s.answersGiven[a] >= index.areas[a].examQuota) return false;

    if (!entry.group.empty()) {
        // One question per group, as the real examination draws them.
        for (int q = 1; q <= index.questionCount; ++q)
            if (q != candidate && index.entries[q].group == entry.group && s.scoreIndicator[q] != NOT_TRIED)
                return false;
    }
    return true;
}

void selectNextQuestion(StudyLayer& p) {
    SessionState& s = p.session;
    const int n = p.pool.index.questionCount;
    if (s.sampleTestActive && n > 0 && poolHasGroups(p.pool.index)) {
        showObtainingStatus(p);
        setColor(p, p.colors.basic);
        const int q = drawGroupedTestQuestion(p);
        if (q == 0) {
            showSummary(p, false);
            return;
        }
        s.currentQuestionNumber = static_cast<std::int16_t>(q);
        s.resumePosition = 0;
        drawQuestionCounter(p, p.session.currentQuestionNumber);
        p.pool.presented.area = p.pool.index.entries[q].area;
        takeQuestion(p, q);
        return;
    }
    for (;;) {  // an auto-weighted walk that excludes its area starts again here
        if (s.autoWeighted) chooseWeightedArea(p);
        showObtainingStatus(p);
        if (s.sampleTestActive)
            s.resumePosition = static_cast<std::int16_t>(roundEven(static_cast<float>(p.platform.random.next()) * n));
        if (s.resumePosition != 0) {
            s.currentQuestionNumber = static_cast<std::int16_t>(s.resumePosition - 1);
            s.resumePosition = 0;
        }
        setColor(p, p.colors.basic);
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
            drawQuestionCounter(p, p.session.currentQuestionNumber);

            const int candidate = s.currentQuestionNumber;
            const int area = p.pool.index.entries[candidate].area;
            p.pool.presented.area = static_cast<std::int16_t>(area);
            const bool testAccepts = s.sampleTestActive && checkTestArea(p, candidate);

            const int indicator = s.scoreIndicator[candidate];
            if (indicator == FIRST_TRY_CORRECT || indicator == RETRY_CREDITED) continue;
            if (s.sampleTestActive && indicator != NOT_TRIED) continue;
            if (s.specificArea != 0 && area != s.specificArea) continue;
            if (s.sampleTestActive && !testAccepts) continue;

            takeQuestion(p, candidate);
            return;
        }
    }
}

std::int16_t areaDrawWeight(const StudyLayer& p, int area) {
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

void chooseWeightedArea(StudyLayer& p) {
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
        t.weight =
            static_cast<std::int16_t>(roundEven(static_cast<float>(t.weight) / static_cast<float>(sum) * 100.0f));
    }
    const int r = roundEven(static_cast<float>(p.platform.random.next()) * 100.0f);
    int total = 0;
    for (int c = 1; c <= AREA_COUNT - 1; ++c) {
        total += s.tallies[c].weight;
        if (total < r) ++s.specificArea;
    }
}

void selectSpecificArea(StudyLayer& p) {
    resetMenuTable(p);
    for (int a = 1; a <= AREA_COUNT; ++a)
        setMenuRow(p, a, std::string(1, static_cast<char>(64 + a)), "    " + p.pool.index.areas[a].name);
    setColor(p, p.colors.basic);
    const std::string key = selectFromMenu(p, " Select Specific Area to Study", 0, 5, 25, 53);
    p.session.specificArea = static_cast<std::int16_t>(key.at(0) - 64);
}

}  // namespace praxo
