// A line of the answer history on arbitrary bytes: refused with a reason, or read into an
// answer whose own line reads back the same.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "learner/answer_history.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view line(reinterpret_cast<const char*>(data), size);
    praxo::Answer a;
    std::string reason;
    if (!praxo::parseHistoryLine(line, a, &reason)) {
        if (reason.empty()) __builtin_trap();
        return 0;
    }
    std::string again = praxo::historyLine(a);
    if (again.empty() || again.back() != '\n') __builtin_trap();
    again.pop_back();
    praxo::Answer b;
    if (!praxo::parseHistoryLine(again, b)) __builtin_trap();
    if (b.mode != a.mode || b.session != a.session || b.question != a.question || b.given != a.given ||
        b.key != a.key || b.firstTry != a.firstTry || b.utc != a.utc)
        __builtin_trap();
    return 0;
}
