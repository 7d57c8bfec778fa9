#pragma once
// Readers for the two index files of a pool, working on the file's bytes so that they
// can be checked (and fuzzed) without a screen or a directory. Every damaged input ends
// in a Failure with a number and, where the classic numbering has none, a message.
#include <cstdint>
#include <string>
#include <string_view>

#include "pool/pool_state.h"

namespace praxo {

// Longest question or explanation record.
constexpr std::int32_t MAX_RECORD_LENGTH = 32767;

// Line and field reads over the bytes of a text file of CR LF lines (a lone CR or LF
// also ends a line; a Ctrl-Z byte ends the text, as on the systems that wrote the files).
class IndexReader {
public:
    // `what` names the file in messages, e.g. "question index".
    IndexReader(std::string_view bytes, std::string what);

    // The whole next line without its line end. FAIL_INPUT_PAST_END at the end of the text.
    std::string readLine();
    // The next text field: blanks skipped; a quoted field runs to its closing quote,
    // another one to a comma or the line end (trailing blanks dropped). The delimiter
    // is consumed. FAIL_INPUT_PAST_END when the text has ended.
    std::string readTextField();
    // The next numeric field (optional sign and decimal digits; empty reads as 0), ended
    // by a comma, a blank or the line end. FAIL_INPUT_PAST_END at the end of the text,
    // FAIL_ILLEGAL_FUNCTION_CALL for text that is not a decimal integer, FAIL_OVERFLOW for a
    // value outside [minimum, maximum].
    std::int32_t readNumberField(std::int32_t minimum, std::int32_t maximum);
    // Skips blanks and line ends; true when anything but them remains.
    bool moreValues();
    bool atEnd() const { return pos_ >= bytes_.size(); }
    const std::string& what() const { return what_; }

private:
    bool atLineEnd() const;
    void skipLineEnd();
    void skipBlanks();
    // Consumes a comma or a line end after a field, if one follows.
    void consumeDelimiter();
    // A field read at the end of the text: empty when a comma just ended the previous
    // field ("...,A," as the last line), otherwise reading past the end.
    void checkFieldAvailable();

    std::string_view bytes_;
    std::size_t pos_ = 0;
    std::string what_;
    bool afterComma_ = false;
};

// True for an examination group code after the area digit: letter, digit, letter ("T1A").
bool isGroupCode(std::string_view rest);

// Class name, question count and the nine areas (areaLine, code, name, examQuota), and
// examQuotaTotal; sizes the entries for the pool. Failure 5 for an
// area line under four characters.
void readQuestionIndexHead(IndexReader& in, PoolIndex& index);
// The questionCount + 1 entries (textPosition, explanationNumber, correctAnswer,
// figureRef, area and group). Entries beyond them are left as they were.
void readQuestionEntries(IndexReader& in, PoolIndex& index);
// Checks the entries: positions from 1, never decreasing, records of at most 32767
// bytes, the closing position within a question text file of `questionTextSize` bytes
// (negative: not checked), answers "A" to "D", figure names that stay in the directory.
void checkQuestionEntries(const PoolIndex& index, std::int64_t questionTextSize);
// The explanation positions to the end of the text: explanationPositions and
// explanationCount. Positions from 1, never decreasing, at most 32767 bytes apart.
void readExplanationIndex(std::string_view bytes, PoolIndex& index);

// The line of the years a pool is valid for, as the importer writes it after the closing
// entry: two four-digit years joined by '-', the second not before the first ("2026-2030").
bool isYearsLine(std::string_view line);
// What follows the closing entry of a question index read up to it: empty text when only
// blank lines do, else its years line (trailing blanks dropped). Anything else throws
// Failure{FAIL_ILLEGAL_FUNCTION_CALL} with a message naming it. The load never reads it:
// the line names the pool for the learner only.
std::string readYearsLine(IndexReader& in);

// The whole question index, as loadPoolIndex reads it (head, entries, checks without
// the file size).
void readQuestionIndex(std::string_view bytes, PoolIndex& index);

}  // namespace praxo
