#pragma once
// Histories and pools built by hand for the learner tests, and a time zone set for a test.
#include <time.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "learner/answer_history.h"
#include "learner/readiness.h"

namespace praxo::testing::learner {

// 2026-12-21 10:00:00 UTC.
inline constexpr double T0 = 1797847200.0;
inline constexpr double HOUR = 3600.0;
inline constexpr double DAY = 86400.0;

inline Answer answer(double utc, const std::string& question, bool right, const std::string& mode = "study") {
    Answer a;
    a.utc = utc;
    a.mode = mode;
    a.session = "HAM";
    a.question = question;
    a.key = 'B';
    a.given = right ? 'B' : 'C';
    return a;
}

// TZ set for the life of a test (the calendar days of the model are local ones).
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* tz) {
        if (const char* old = std::getenv("TZ")) old_ = old;
        ::setenv("TZ", tz, 1);
        ::tzset();
    }
    ~ScopedTimeZone() {
        if (old_)
            ::setenv("TZ", old_->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    std::optional<std::string> old_;
};

// A pool of nine areas: area a has groups[a] groups of `perGroup` questions each, keys
// "G<a><group><question>"; quotas as given. Without groups when `grouped` is false.
inline PoolShape shapeOf(const std::array<int, 10>& groups, const std::array<int, 10>& quota, int perGroup,
                         bool grouped = true) {
    PoolShape shape;
    shape.quota = quota;
    for (int a = 1; a <= 9; ++a)
        for (int g = 0; g < groups[static_cast<std::size_t>(a)]; ++g)
            for (int q = 0; q < perGroup; ++q) {
                const std::string group = "T" + std::to_string(a) + static_cast<char>('A' + g);
                shape.questions.push_back({group + "0" + std::to_string(q + 1), a, grouped ? group : ""});
            }
    return shape;
}

}  // namespace praxo::testing::learner
