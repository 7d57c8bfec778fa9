/*
 * Derives a question's history key by testing the first five characters after leading blanks
 * against ASCII ranges, independent of the locale.
 */
#include "learner/question_key.h"

namespace praxo {

namespace {
bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

std::string questionKey(std::string_view text, int position) {
    std::size_t start = text.find_first_not_of(" \t\r\n");
    // Blank or too short text goes straight to the position key; npos is tested first because the
    // subtraction means nothing without a start.
    if (start != std::string_view::npos && text.size() - start >= 5) {
        const std::string_view t = text.substr(start);
        // The token ends after its five characters: "T5A03" but not "T5A034" or "T5A03B".
        const bool ends = t.size() == 5 || !(isLetter(t[5]) || isDigit(t[5]));
        if (isLetter(t[0]) && isDigit(t[1]) && isLetter(t[2]) && isDigit(t[3]) && isDigit(t[4]) && ends) {
            std::string key(t.substr(0, 5));
            // Upper case throughout, so that "t5a03" and "T5A03" share one record.
            for (char& c : key)
                if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
            return key;
        }
    }
    return "#" + std::to_string(position);
}

}  // namespace praxo
