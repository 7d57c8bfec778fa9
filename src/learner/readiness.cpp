/*
 * Estimates a chance for each question of a pool from the learner's records and combines these
 * into the exact score distribution of a random test. computeReadiness drives it:
 * answerProbabilities gives one chance per question, drawGroupsOf sorts the question indexes into
 * draw items, uniformSubsetScoreDistribution scores each area's draw, and convolve joins the
 * areas. Question indexes tie the steps together, so the chances and the groups must come from the
 * same PoolShape. Nothing is kept between calls.
 */
#include "learner/readiness.h"

#include <algorithm>
#include <unordered_map>

namespace praxo {

namespace {

constexpr double GUESS = 0.25;

bool validArea(int a) { return a >= 1 && a <= 9; }

// A record without answers counts as unseen, like a missing one. The pointer leads into the
// model's map, so the model must outlive it.
const QuestionRecord* recordOf(const LearnerModel& model, const std::string& key) {
    auto it = model.questions.find(key);
    return it == model.questions.end() || it->second.answers == 0 ? nullptr : &it->second;
}

// P(score = j) of a sum of independent Bernoulli trials, j = 0..size.
std::vector<double> convolve(const std::vector<double>& a, const std::vector<double>& b) {
    // Scores 0..m and 0..n add up to 0..m+n, hence one element less than both sizes together.
    // Neither input may be empty: two empty ones would wrap the size around.
    std::vector<double> out(a.size() + b.size() - 1, 0.0);
    for (std::size_t i = 0; i < a.size(); ++i)
        for (std::size_t j = 0; j < b.size(); ++j) out[i + j] += a[i] * b[j];
    return out;
}

}  // namespace

// Integer rounding up: 35 questions give 2590 + 99 = 2689, so 26; 50 give 3700 + 99 = 3799, so 37.
int passMarkFor(int testLength) { return testLength <= 0 ? 0 : (testLength * PASS_PERCENT + 99) / 100; }

std::array<std::vector<std::vector<std::size_t>>, 10> drawGroupsOf(const PoolShape& shape) {
    std::array<std::vector<std::vector<std::size_t>>, 10> groups;
    // Where each named group sits in its area's list. There is one map per area, so a group name
    // used in two areas makes two separate groups.
    std::array<std::unordered_map<std::string, std::size_t>, 10> slot;
    for (std::size_t i = 0; i < shape.questions.size(); ++i) {
        const PoolQuestion& q = shape.questions[i];
        if (!validArea(q.area)) continue;
        auto& area = groups[static_cast<std::size_t>(q.area)];
        if (q.group.empty()) {
            area.push_back({i});
            continue;
        }
        // area.size() is read before the list grows, so a new group's stored position is that of
        // the element emplace_back then adds.
        auto [it, added] = slot[static_cast<std::size_t>(q.area)].try_emplace(q.group, area.size());
        if (added) area.emplace_back();
        area[it->second].push_back(i);
    }
    return groups;
}

// Uses the same limit as testQuestions in computeReadiness, and the two must stay alike: a quota
// of 5 with 3 groups asks 3, a negative quota none.
int testLengthOf(const PoolShape& shape) {
    const auto groups = drawGroupsOf(shape);
    int length = 0;
    for (int a = 1; a <= 9; ++a)
        length += std::min(std::max(shape.quota[static_cast<std::size_t>(a)], 0),
                           static_cast<int>(groups[static_cast<std::size_t>(a)].size()));
    return length;
}

// Takes two passes, because an unseen question's chance depends on the first answers to all the
// others, which must be counted before any chance is set.
std::vector<double> answerProbabilities(const PoolShape& shape, const LearnerModel& model, double nowUtc) {
    // First answers ever, per area and over the pool.
    std::array<int, 10> tried{}, right{};
    int triedAll = 0, rightAll = 0;
    std::vector<const QuestionRecord*> records(shape.questions.size());
    for (std::size_t i = 0; i < shape.questions.size(); ++i) {
        const QuestionRecord* r = records[i] = recordOf(model, shape.questions[i].key);
        if (!r) continue;
        ++triedAll;
        rightAll += r->firstAnswerRight;
        if (validArea(shape.questions[i].area)) {
            ++tried[static_cast<std::size_t>(shape.questions[i].area)];
            right[static_cast<std::size_t>(shape.questions[i].area)] += r->firstAnswerRight;
        }
    }
    // Without any history this is 0.5 / 2 = 0.25, the same as GUESS; the added terms also keep the
    // divisor above zero.
    const double overall = (rightAll + 0.5) / (triedAll + 2.0);
    std::vector<double> p(shape.questions.size());
    for (std::size_t i = 0; i < shape.questions.size(); ++i) {
        const QuestionRecord* r = records[i];
        if (r) {
            if (!r->lastRight) {
                p[i] = GUESS;
            } else {
                // The lower limit of one day also covers a clock set back, where the difference is
                // negative.
                const double days = std::max((nowUtc - r->lastUtc) / SECONDS_PER_DAY, 1.0);
                const double recall = retrievability(days, r->memory.stability);
                p[i] = recall + (1.0 - recall) * GUESS;
            }
        } else {
            const int a = shape.questions[i].area;
            const int ta = validArea(a) ? tried[static_cast<std::size_t>(a)] : 0;
            const int ra = validArea(a) ? right[static_cast<std::size_t>(a)] : 0;
            // Weighs the overall rate like two extra answers in the area: 3 right of 4 with an
            // overall rate of 0.6 gives (3 + 1.2) / 6 = 0.7. An area not yet tried gets the
            // overall rate itself.
            p[i] = (ra + 2.0 * overall) / (ta + 2.0);
        }
    }
    return p;
}

double answerProbability(const PoolShape& shape, const LearnerModel& model, std::size_t questionIndex, double nowUtc) {
    // Works out the whole pool for one value, so a loop over questions should call
    // answerProbabilities once instead. An index beyond the pool throws std::out_of_range.
    return answerProbabilities(shape, model, nowUtc).at(questionIndex);
}

std::vector<double> uniformSubsetScoreDistribution(const std::vector<double>& p, int k) {
    const int n = static_cast<int>(p.size());
    k = std::clamp(k, 0, n);
    // g[m][j]: the chance of m picks still to make and j right so far. Walking the items in
    // turn, an item is picked with chance m / (items left), which draws a uniform k-subset.
    std::vector<std::vector<double>> g(static_cast<std::size_t>(k) + 1, std::vector<double>(k + 1, 0.0));
    // All the mass starts at k picks to make and none right. For p = {0.5, 1} and k = 1, the first
    // item leaves 0.25 at each score of g[0] and 0.5 in g[1]; the second, now certain to be
    // picked, makes the result {0.25, 0.75}.
    g[static_cast<std::size_t>(k)][0] = 1.0;
    for (int i = 0; i < n; ++i) {
        const double left = n - i;
        const double pi = p[static_cast<std::size_t>(i)];
        // m must rise: mass moves down to m - 1, which this item has already passed. Counting down
        // would let one item be picked several times.
        for (int m = 1; m <= k; ++m) {
            // When as many picks remain as items, this is exactly 1 and the row empties, so every
            // path has made its k picks by the last item.
            const double pick = m / left;
            auto& from = g[static_cast<std::size_t>(m)];
            auto& to = g[static_cast<std::size_t>(m) - 1];
            // Picks already made: j <= k - m.
            for (int j = k - m; j >= 0; --j) {
                const double mass = from[static_cast<std::size_t>(j)];
                if (mass == 0) continue;
                const double taken = mass * pick;
                to[static_cast<std::size_t>(j) + 1] += taken * pi;
                to[static_cast<std::size_t>(j)] += taken * (1.0 - pi);
                from[static_cast<std::size_t>(j)] = mass - taken;
            }
        }
    }
    return g[0];
}

Readiness computeReadiness(const PoolShape& shape, const LearnerModel& model, double nowUtc) {
    Readiness out;
    const std::vector<double> p = answerProbabilities(shape, model, nowUtc);
    const auto groups = drawGroupsOf(shape);
    out.total = static_cast<int>(shape.questions.size());
    for (std::size_t i = 0; i < shape.questions.size(); ++i) {
        const int a = shape.questions[i].area;
        // A question with an area outside 1 to 9 still counts in the pool's totals, but in no area
        // and not in the draw.
        AreaReadiness* area = validArea(a) ? &out.areas[static_cast<std::size_t>(a)] : nullptr;
        if (area) ++area->questions;
        const QuestionRecord* r = recordOf(model, shape.questions[i].key);
        if (!r) continue;
        ++out.seen;
        out.mastered += r->mastered();
        out.missedNotPutRight += r->missedNotPutRight();
        if (area) {
            ++area->seen;
            ++area->firstTried;
            area->firstRight += r->firstAnswerRight;
        }
    }
    out.anyHistory = out.seen > 0;

    // A test of no questions surely scores 0; this is also the neutral start for convolve.
    std::vector<double> score{1.0};
    double mostLost = 0;
    for (int a = 1; a <= 9; ++a) {
        AreaReadiness& area = out.areas[static_cast<std::size_t>(a)];
        const auto& items = groups[static_cast<std::size_t>(a)];
        std::vector<double> itemP;
        itemP.reserve(items.size());
        for (const auto& group : items) {
            double sum = 0;
            // An item's chance is the plain mean over its group, each question being taken as
            // equally likely to be asked: 0.25 and 0.75 give 0.5.
            for (std::size_t i : group) sum += p[i];
            itemP.push_back(sum / static_cast<double>(group.size()));
        }
        double mean = 0;
        for (double x : itemP) mean += x;
        mean = itemP.empty() ? 0 : mean / static_cast<double>(itemP.size());
        area.testQuestions =
            std::min(std::max(shape.quota[static_cast<std::size_t>(a)], 0), static_cast<int>(items.size()));
        area.chance = mean;
        area.expectedLost = area.testQuestions * (1.0 - mean);
        out.testLength += area.testQuestions;
        if (area.testQuestions > 0) {
            score = convolve(score, uniformSubsetScoreDistribution(itemP, area.testQuestions));
            // Strictly greater, so equal areas leave the lowest number, and 0 remains when no area
            // expects a loss.
            if (area.expectedLost > mostLost) {
                mostLost = area.expectedLost;
                out.studyNextArea = a;
            }
        }
    }
    out.passMark = passMarkFor(out.testLength);
    double pass = 0;
    for (std::size_t j = static_cast<std::size_t>(out.passMark); j < score.size(); ++j) pass += score[j];
    // The clamp absorbs rounding in the sum. An empty test needs its own case: its pass mark is 0,
    // so the sum would come out as 1.
    out.passProbability = out.testLength > 0 ? std::clamp(pass, 0.0, 1.0) : 0.0;
    return out;
}

}  // namespace praxo
