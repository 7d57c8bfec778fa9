#pragma once
// The key that names a question in the learner's history: stable across re-imports and
// errata of a pool, where the question's number text allows.
#include <string>
#include <string_view>

namespace praxo {

// The leading token of the question text when it has the form letter, digit, letter,
// two digits ("T5A03"); otherwise "#" and the question's 1-based position in the pool.
std::string questionKey(std::string_view questionText, int position);

}  // namespace praxo
