// Reading the text of a released pool: characters, page furniture, headings, groups,
// questions and choices.
#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
#include <regex>
#include <set>

#include "core/cp437.h"
#include "pool_import.h"

namespace praxo::poolimport {
namespace {

// Decodes one code point; bytes that are not valid UTF-8 are taken as Latin-1.
char32_t nextCodePoint(std::string_view s, std::size_t& i) {
    auto b = static_cast<unsigned char>(s[i]);
    auto cont = [&](std::size_t k) {
        return i + k < s.size() && (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
    };
    auto at = [&](std::size_t k) { return static_cast<char32_t>(static_cast<unsigned char>(s[i + k]) & 0x3F); };
    if (b < 0x80) {
        ++i;
        return b;
    }
    if (b >= 0xC2 && b < 0xE0 && cont(1)) {
        char32_t c = (static_cast<char32_t>(b & 0x1F) << 6) | at(1);
        i += 2;
        return c;
    }
    if (b >= 0xE0 && b < 0xF0 && cont(1) && cont(2)) {
        char32_t c = (static_cast<char32_t>(b & 0x0F) << 12) | (at(1) << 6) | at(2);
        if (c >= 0x800 && (c < 0xD800 || c > 0xDFFF)) {
            i += 3;
            return c;
        }
    }
    if (b >= 0xF0 && b < 0xF5 && cont(1) && cont(2) && cont(3)) {
        char32_t c = (static_cast<char32_t>(b & 0x07) << 18) | (at(1) << 12) | (at(2) << 6) | at(3);
        if (c >= 0x10000 && c <= 0x10FFFF) {
            i += 4;
            return c;
        }
    }
    ++i;
    return b;
}

// Plain forms of characters that code page 437 lacks but releases use.
const char* plainForm(char32_t c) {
    switch (c) {
        case 0x2018:
        case 0x2019:
        case 0x201A:
        case 0x201B:
        case 0x2032:
        case 0x00B4:
        case 0x0060: return "'";
        case 0x201C:
        case 0x201D:
        case 0x201E:
        case 0x201F:
        case 0x2033: return "\"";
        case 0x2010:
        case 0x2011:
        case 0x2012:
        case 0x2013:
        case 0x2014:
        case 0x2015:
        case 0x2212: return "-";
        case 0x00A0:
        case 0x2002:
        case 0x2003:
        case 0x2004:
        case 0x2005:
        case 0x2006:
        case 0x2007:
        case 0x2008:
        case 0x2009:
        case 0x200A:
        case 0x202F:
        case 0x205F:
        case 0x3000:
        case '\t': return " ";
        case 0x200B:
        case 0x200C:
        case 0x200D:
        case 0x2060:
        case 0xFEFF:
        case 0x00AD: return "";
        case 0x2026: return "...";
        case 0x2022:
        case 0x25CF: return "*";
        case 0x00D7: return "x";
        case 0x00B3: return "^3";
        case 0x00B9: return "1";
        case 0x2122: return "(TM)";
        case 0x00AE: return "(R)";
        case 0x00A9: return "(C)";
        case 0xFB00: return "ff";
        case 0xFB01: return "fi";
        case 0xFB02: return "fl";
        case 0xFB03: return "ffi";
        case 0xFB04: return "ffl";
        default: return nullptr;
    }
}

std::string trim(std::string_view s) {
    std::size_t a = 0, b = s.size();
    while (a < b && (s[a] == ' ' || s[a] == '\r')) ++a;
    while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\r')) --b;
    return std::string(s.substr(a, b - a));
}

// Collapses runs of blanks to one.
std::string squeeze(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
        out += c;
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::string joinText(const std::string& a, const std::string& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    return a + " " + b;
}

const std::regex& headingRe() {
    static const std::regex re(
        R"(^SUBELEMENT\s+([A-Z][0-9])\s*-?\s*(.*?)\s*-?\s*\[\s*([0-9]+)\s+EXAM\s+QUESTIONS?\s*[-,;]?\s*([0-9]+)\s+GROUPS?\s*\].*$)",
        std::regex::icase);
    return re;
}
const std::regex& questionRe() {
    // "T1C05 (A)", "T1D12 (A)[97.119(a)]", "T1D12 (A) [97.119(a)] Question withdrawn"
    static const std::regex re(R"(^([A-Z][0-9][A-Z])([0-9]{2})\s*\(\s*([A-D])\s*\)\s*(\[[^\]]*\]?)?\s*(.*)$)");
    return re;
}
const std::regex& withdrawnHeaderRe() {
    static const std::regex re(R"(^([A-Z][0-9][A-Z])([0-9]{2})\b.*\b(deleted|withdrawn|removed)\b.*$)",
                               std::regex::icase);
    return re;
}
const std::regex& withdrawnTextRe() {
    static const std::regex re(R"(^\W*(this\s+)?question\s+(has\s+been\s+|was\s+)?(deleted|withdrawn|removed)\b.*$)",
                               std::regex::icase);
    return re;
}
const std::regex& groupRe() {
    static const std::regex re(R"(^([A-Z][0-9][A-Z])(\s*[-:]\s*|\s+|$)(.*)$)");
    return re;
}
const std::regex& choiceRe() {
    static const std::regex re(R"(^([A-D])[.)]\s*(.*)$)");
    return re;
}
const std::regex& figureRe() {
    static const std::regex re(R"(\bfigures?\s+([A-Z][0-9]?-[0-9]+)\b)", std::regex::icase);
    return re;
}
const std::regex& pageNumberRe() {
    static const std::regex re(R"(^(page\s*)?[0-9]+(\s*(of|/)\s*[0-9]+)?$)", std::regex::icase);
    return re;
}

const std::regex& withdrawnWordRe() {
    static const std::regex re(R"(\b(deleted|withdrawn|removed)\b)", std::regex::icase);
    return re;
}
const std::regex& endMarkerRe() {
    static const std::regex re(R"(end\s+of\s+(the\s+)?(question\s+)?pool)", std::regex::icase);
    return re;
}

bool isTildeLine(const std::string& t) {
    return !t.empty() && std::all_of(t.begin(), t.end(), [](char c) { return c == '~'; });
}
bool isEndMarker(const std::string& t) { return std::regex_search(t, endMarkerRe()); }
bool isHeadingStart(const std::string& t) { return t.size() >= 10 && upper(t.substr(0, 10)) == "SUBELEMENT"; }

// What a line of the released text is to the reader. The kinds exclude each other, so
// a line has one whatever state the reader is in; the state decides what it means.
enum class LineKind {
    BLANK,
    SEPARATOR,         // "~~~~": ends a question
    HEADING,           // "SUBELEMENT T1 - ...", perhaps going on over the next lines
    HEADER,            // "T1A05 (A) [97.3(a)]": opens a question
    WITHDRAWN_HEADER,  // "T1A05 - Question withdrawn": no answer letter
    GROUP,             // "T1A - Station license ..."
    CHOICE,            // "A. ..."
    TEXT,
};

struct ClassifiedLine {
    LineKind kind = LineKind::TEXT;
    std::string group;  // HEADER, WITHDRAWN_HEADER, GROUP: "T1A"
    std::string id;     // HEADER, WITHDRAWN_HEADER: "T1A05"
    char letter = 0;    // HEADER: the answer; CHOICE: the choice's letter
    std::string rest;   // HEADER: the text after the answer and reference; CHOICE: the choice's text
};

ClassifiedLine classify(const std::string& t) {
    ClassifiedLine c;
    std::smatch m;
    if (t.empty()) {
        c.kind = LineKind::BLANK;
    } else if (isTildeLine(t)) {
        c.kind = LineKind::SEPARATOR;
    } else if (isHeadingStart(t)) {
        c.kind = LineKind::HEADING;
    } else if (std::regex_match(t, m, questionRe())) {
        c = {LineKind::HEADER, m[1].str(), m[1].str() + m[2].str(), m[3].str()[0], m[5].str()};
    } else if (std::regex_match(t, m, withdrawnHeaderRe())) {
        c = {LineKind::WITHDRAWN_HEADER, m[1].str(), m[1].str() + m[2].str(), 0, {}};
    } else if (std::regex_match(t, m, groupRe())) {
        c = {LineKind::GROUP, m[1].str(), {}, 0, {}};
    } else if (std::regex_match(t, m, choiceRe())) {
        c = {LineKind::CHOICE, {}, {}, m[1].str()[0], m[2].str()};
    }
    return c;
}

std::vector<ClassifiedLine> classifyAll(const std::vector<SourceLine>& lines) {
    std::vector<ClassifiedLine> out;
    out.reserve(lines.size());
    for (const SourceLine& l : lines) out.push_back(classify(l.text));
    return out;
}

// Lines that carry the structure and are never page furniture.
bool isStructural(LineKind k) {
    return k == LineKind::SEPARATOR || k == LineKind::HEADING || k == LineKind::HEADER || k == LineKind::CHOICE ||
           k == LineKind::GROUP;
}
bool isStructural(const std::string& t) { return isStructural(classify(t).kind); }

std::string location(const std::string& source, int line) { return source + ":" + std::to_string(line) + ": "; }

// Removes page breaks and the furniture around them: headings repeated at the top of
// pages, and page numbers standing alone next to a break.
std::vector<SourceLine> dropPageFurniture(const std::vector<SourceLine>& lines) {
    // Pages as index ranges.
    std::vector<std::pair<std::size_t, std::size_t>> pages;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= lines.size(); ++i) {
        if (i == lines.size() || lines[i].text == "\f") {
            pages.emplace_back(start, i);
            start = i + 1;
        }
    }
    constexpr int TOP_LINES = 4;
    std::map<std::string, int> topCount;
    for (auto [a, b] : pages) {
        std::set<std::string> seen;
        int taken = 0;
        for (std::size_t i = a; i < b && taken < TOP_LINES; ++i) {
            if (lines[i].text.empty()) continue;
            ++taken;
            if (!isStructural(lines[i].text) && seen.insert(lines[i].text).second) ++topCount[lines[i].text];
        }
    }
    std::vector<bool> drop(lines.size(), false);
    for (std::size_t p = 0; p < pages.size(); ++p) {
        auto [a, b] = pages[p];
        int taken = 0;
        for (std::size_t i = a; i < b && taken < TOP_LINES; ++i) {
            const std::string& t = lines[i].text;
            if (t.empty()) continue;
            ++taken;
            // A heading that stands at the top of most pages; a question line that merely
            // happens to open two pages is not furniture.
            if (p > 0 && topCount[t] >= 2 && topCount[t] * 2 >= static_cast<int>(pages.size()))
                drop[i] = true;
            else if (p > 0 && std::regex_match(t, pageNumberRe()))
                drop[i] = true;
            else
                break;  // furniture only before the page's own text
        }
        // Page numbers at the foot of a page.
        taken = 0;
        for (std::size_t i = b; i > a && taken < 2; --i) {
            const std::string& t = lines[i - 1].text;
            if (t.empty()) continue;
            ++taken;
            if (p + 1 < pages.size() && std::regex_match(t, pageNumberRe()))
                drop[i - 1] = true;
            else
                break;
        }
    }
    std::vector<SourceLine> out;
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (!drop[i] && lines[i].text != "\f") out.push_back(lines[i]);
    return out;
}

// Released texts wrap their lines well below this; a longer line means the file is not
// a pool's text (and would overrun the recursive regular-expression matcher).
constexpr std::size_t MAX_SOURCE_LINE = 2000;

void checkLineLengths(const std::vector<SourceLine>& lines, const std::string& source) {
    for (const SourceLine& l : lines)
        if (l.text.size() > MAX_SOURCE_LINE)
            throw ImportError(location(source, l.number) + "a line of " + std::to_string(l.text.size()) +
                              " characters; a pool text has none over " + std::to_string(MAX_SOURCE_LINE));
}

// Stage 1: the lines of the release in code page 437, without page furniture; characters
// without a plain form are named in a warning.
std::vector<SourceLine> releaseLines(std::string_view utf8Text, const std::string& source,
                                     std::vector<std::string>& warnings) {
    std::vector<char32_t> unmapped;
    std::string text = toCp437(utf8Text, &unmapped);
    std::vector<SourceLine> all = splitLines(text);
    checkLineLengths(all, source);
    std::vector<SourceLine> lines = dropPageFurniture(all);
    if (!unmapped.empty()) {
        std::set<char32_t> distinct(unmapped.begin(), unmapped.end());
        std::string list;
        for (char32_t c : distinct) {
            char buf[16];
            std::snprintf(buf, sizeof buf, " U+%04X", static_cast<unsigned>(c));
            list += buf;
        }
        warnings.push_back(source + ": characters without a plain form were replaced by '?':" + list);
    }
    return lines;
}

// A question header that opens a whole question: choices A to D in order before the
// next separator, header or heading. Errata pages quote headers ("E1E10 (C) [97.509(m)]")
// and single changed choices, but never a whole question, so they do not start the pool.
bool opensQuestionBlock(const std::vector<ClassifiedLine>& kinds, std::size_t at) {
    if (kinds[at].kind != LineKind::HEADER) return false;
    char next = 'A';
    for (std::size_t i = at + 1; i < kinds.size() && next <= 'D'; ++i) {
        const ClassifiedLine& c = kinds[i];
        if (c.kind == LineKind::SEPARATOR || c.kind == LineKind::HEADING || c.kind == LineKind::HEADER) break;
        if (c.kind == LineKind::CHOICE && c.letter == next) ++next;
    }
    return next > 'D';
}

// Stage 2: where the questions start: the last heading before the first whole question.
// Everything before it (errata, syllabus) is skipped.
std::size_t questionsStart(const std::vector<SourceLine>& lines, const std::vector<ClassifiedLine>& kinds,
                           const std::string& source) {
    std::size_t firstQuestion = lines.size();
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (opensQuestionBlock(kinds, i)) {
            firstQuestion = i;
            break;
        }
    // No whole question anywhere: start at the first header, so that its fault is named.
    for (std::size_t i = 0; i < lines.size() && firstQuestion == lines.size(); ++i)
        if (kinds[i].kind == LineKind::HEADER) firstQuestion = i;
    if (firstQuestion == lines.size())
        throw ImportError(source + ": no question found (expected headers like \"T1A01 (C)\")");
    std::size_t start = firstQuestion;
    while (start > 0 && kinds[start - 1].kind != LineKind::HEADING) --start;
    if (start == 0)
        throw ImportError(location(source, lines[firstQuestion].number) + "question " +
                          lines[firstQuestion].text.substr(0, 5) + ": no SUBELEMENT heading before the first question");
    return start - 1;
}

// Stage 3: the class name, the word before "Class" in the title lines (those before
// `end`), known class names first.
std::string className(const std::vector<SourceLine>& lines, std::size_t end) {
    static const std::regex known(R"(\b(Technician|General|Amateur Extra|Extra)\b)", std::regex::icase);
    static const std::regex generic(R"(\b([A-Za-z]+)\s+Class\b)");
    std::smatch m;
    for (std::size_t i = 0; i < end; ++i)
        if (std::regex_search(lines[i].text, m, known)) {
            std::string w = upper(m[1].str()) == "AMATEUR EXTRA" ? "Extra" : m[1].str();
            for (std::size_t k = 1; k < w.size(); ++k)
                w[k] = static_cast<char>(std::tolower(static_cast<unsigned char>(w[k])));
            return upper(w.substr(0, 1)) + w.substr(1);
        }
    for (std::size_t i = 0; i < end; ++i)
        if (std::regex_search(lines[i].text, m, generic)) return m[1].str();
    return "";
}

// Stage 3 too: the years the pool is valid for, the first "2026-2030" of the title lines
// (a dash of any kind has become '-'); empty when they name none.
std::string releaseYears(const std::vector<SourceLine>& lines, std::size_t end) {
    static const std::regex range(R"(\b((?:19|20)[0-9]{2}) ?- ?((?:19|20)[0-9]{2})\b)");
    std::smatch m;
    for (std::size_t i = 0; i < end; ++i)
        if (std::regex_search(lines[i].text, m, range) && m[2].str() >= m[1].str())
            return m[1].str() + "-" + m[2].str();
    return "";
}

// A subelement from its heading, joined to one line.
Subelement readHeading(const std::string& h, int ln, const std::string& source) {
    std::smatch m;
    if (h.size() > MAX_SOURCE_LINE || !std::regex_match(h, m, headingRe()))
        throw ImportError(location(source, ln) + "cannot read the heading \"" +
                          (h.size() > 100 ? h.substr(0, 100) + "..." : h) +
                          "\" (expected \"SUBELEMENT T1 - NAME [6 Exam Questions - 6 Groups]\")");
    Subelement s;
    s.code = upper(m[1].str());
    s.name = squeeze(m[2].str());
    while (!s.name.empty() && (s.name.back() == '-' || s.name.back() == ' ')) s.name.pop_back();
    // Counts beyond any pool are refused here, with the line, not by the conversion.
    auto count = [&](const std::string& digits, const char* what) {
        if (digits.size() > 3 || std::stoi(digits) > MAX_QUESTIONS)
            throw ImportError(location(source, ln) + "the heading's " + what + " (" +
                              (digits.size() > 12 ? digits.substr(0, 12) + "..." : digits) +
                              ") is more than a pool holds (" + std::to_string(MAX_QUESTIONS) + ")");
        return std::stoi(digits);
    };
    s.examQuestions = count(m[3].str(), "exam questions");
    s.groupsDeclared = count(m[4].str(), "groups");
    s.line = ln;
    return s;
}

// Stage 4: subelements and questions, from the first heading to the end of the pool
// text. A state machine over the classified lines:
//   BETWEEN     after a separator: a heading, a header or a group line may follow;
//   GROUP_TEXT  after a group line: its description, which is not kept;
//   STEM        after a header: the question text, until choice A;
//   CHOICES     the choices, each going on until the next letter.
// A separator, heading or header ends the question being read.
class QuestionReader {
public:
    QuestionReader(Release& rel, const std::vector<SourceLine>& lines, const std::vector<ClassifiedLine>& kinds)
        : rel_(rel), lines_(lines), kinds_(kinds) {}
    void read(std::size_t start);

private:
    enum class State { BETWEEN, GROUP_TEXT, STEM, CHOICES };
    struct Pending {
        Question q;
        bool withdrawn = false;
        int nextChoice = 0;  // choices seen so far
    };

    std::size_t heading(std::size_t at);
    void header(const ClassifiedLine& c, int ln);
    void text(const ClassifiedLine& c, const std::string& t, int ln);
    void finish();
    std::string where(int ln) const { return location(rel_.sourceName, ln); }

    Release& rel_;
    const std::vector<SourceLine>& lines_;
    const std::vector<ClassifiedLine>& kinds_;
    std::set<std::string> ids_;
    State state_ = State::BETWEEN;
    std::optional<Pending> cur_;  // held in STEM and CHOICES
};

void QuestionReader::read(std::size_t start) {
    for (std::size_t i = start; i < lines_.size(); ++i) {
        const ClassifiedLine& c = kinds_[i];
        if (c.kind == LineKind::BLANK) continue;
        if (isEndMarker(lines_[i].text)) break;
        // A withdrawn header is only told from text between questions.
        bool opens = c.kind == LineKind::HEADER || (c.kind == LineKind::WITHDRAWN_HEADER &&
                                                    (state_ == State::BETWEEN || state_ == State::GROUP_TEXT));
        if (c.kind == LineKind::SEPARATOR) {
            finish();
        } else if (c.kind == LineKind::HEADING) {
            finish();
            i = heading(i);
        } else if (opens) {
            finish();
            header(c, lines_[i].number);
        } else {
            text(c, lines_[i].text, lines_[i].number);
        }
    }
    finish();
}

// Reads the heading at `at`; returns the last line it takes.
std::size_t QuestionReader::heading(std::size_t at) {
    // A heading may be split over lines (by a page break or wrapping).
    std::string h = lines_[at].text;
    std::size_t j = at;
    while (h.find(']') == std::string::npos && j + 1 < lines_.size() && j < at + 3 &&
           !isStructural(kinds_[j + 1].kind)) {
        ++j;
        if (!lines_[j].text.empty()) h = joinText(h, lines_[j].text);
    }
    const int ln = lines_[at].number;
    Subelement s = readHeading(h, ln, rel_.sourceName);
    for (const Subelement& other : rel_.subelements)
        if (other.code == s.code) throw ImportError(where(ln) + "subelement " + s.code + " appears twice");
    rel_.subelements.push_back(s);
    return j;
}

void QuestionReader::header(const ClassifiedLine& c, int ln) {
    Pending p;
    p.q.group = c.group;
    p.q.id = c.id;
    p.q.line = ln;
    if (c.kind == LineKind::HEADER) {
        p.q.answer = c.letter;
        std::string rest = trim(c.rest);
        if (std::regex_search(rest, withdrawnWordRe()))
            p.withdrawn = true;
        else
            p.q.stem = squeeze(rest);  // a stem that starts on the header line
    } else {
        p.withdrawn = true;
    }
    if (rel_.subelements.empty() || p.q.id.substr(0, 2) != rel_.subelements.back().code)
        throw ImportError(where(ln) + "question " + p.q.id + " stands under subelement " +
                          (rel_.subelements.empty() ? "(none)" : rel_.subelements.back().code));
    if (!ids_.insert(p.q.id).second) throw ImportError(where(ln) + "question " + p.q.id + " appears twice");
    cur_ = p;
    state_ = State::STEM;
}

// Any other line: what it means depends on the state.
void QuestionReader::text(const ClassifiedLine& c, const std::string& t, int ln) {
    switch (state_) {
        case State::BETWEEN:
        case State::GROUP_TEXT:
            if (c.kind == LineKind::GROUP && !rel_.subelements.empty() &&
                c.group.substr(0, 2) == rel_.subelements.back().code) {
                state_ = State::GROUP_TEXT;
            } else if (state_ != State::GROUP_TEXT) {
                throw ImportError(where(ln) + "unexpected text between questions: \"" +
                                  (t.size() > 100 ? t.substr(0, 100) + "..." : t) + "\"");
            }
            break;  // group descriptions are not kept
        case State::STEM:
            if (c.kind == LineKind::CHOICE && c.letter == 'A') {
                cur_->q.choices[0] = squeeze(c.rest);
                cur_->nextChoice = 1;
                state_ = State::CHOICES;
            } else {
                cur_->q.stem = squeeze(joinText(cur_->q.stem, t));
            }
            break;
        case State::CHOICES:
            if (c.kind == LineKind::CHOICE && cur_->nextChoice < 4 && c.letter == 'A' + cur_->nextChoice) {
                cur_->q.choices[cur_->nextChoice++] = squeeze(c.rest);
            } else {
                std::string& choice = cur_->q.choices[cur_->nextChoice - 1];
                choice = squeeze(joinText(choice, t));
            }
            break;
    }
}

// Ends the question being read, if any: a withdrawn one is counted, a live one checked
// and kept.
void QuestionReader::finish() {
    if (!cur_) return;
    Pending& p = *cur_;
    Question& q = p.q;
    if (!p.withdrawn && std::regex_match(q.stem.substr(0, 200), withdrawnTextRe())) p.withdrawn = true;
    if (p.withdrawn) {
        ++rel_.withdrawn;
    } else {
        if (q.stem.empty()) throw ImportError(where(q.line) + "question " + q.id + ": no question text");
        if (p.nextChoice < 4) {
            std::string found;
            for (int k = 0; k < p.nextChoice; ++k) found += std::string(found.empty() ? "" : ", ") + char('A' + k);
            throw ImportError(where(q.line) + "question " + q.id + ": expected choices A to D, found " +
                              (found.empty() ? "none" : found));
        }
        std::smatch m;
        std::string all = q.stem;
        for (const std::string& choice : q.choices) all += " " + choice;
        if (std::regex_search(all, m, figureRe())) q.figureRef = upper(m[1].str());
        rel_.subelements.back().questions.push_back(q);
    }
    cur_.reset();
    state_ = State::BETWEEN;
}

// Stage 5: the groups each subelement holds against those its heading declares.
void warnGroupCounts(Release& rel) {
    for (Subelement& s : rel.subelements) {
        int groups = static_cast<int>(s.groups().size());
        if (groups != s.groupsDeclared)
            rel.warnings.push_back(location(rel.sourceName, s.line) + "subelement " + s.code + " declares " +
                                   std::to_string(s.groupsDeclared) + " groups but holds " + std::to_string(groups));
    }
}

}  // namespace

std::string toCp437(std::string_view utf8, std::vector<char32_t>* unmapped) {
    std::string out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        char32_t c = nextCodePoint(utf8, i);
        if (c == '\n' || c == '\f' || c == '\r') {
            out += static_cast<char>(c);
            continue;
        }
        if (const char* plain = plainForm(c)) {
            out += plain;
            continue;
        }
        if (c < 0x20 || c == 0x7F) continue;  // other control characters carry nothing
        int b = unicodeToCp437(c);
        if (b < 0) {
            out += '?';
            if (unmapped) unmapped->push_back(c);
        } else {
            out += static_cast<char>(b);
        }
    }
    return out;
}

std::vector<SourceLine> splitLines(std::string_view text) {
    std::vector<SourceLine> lines;
    int number = 1;
    std::string cur;
    auto flush = [&] {
        lines.push_back({number, trim(cur)});
        cur.clear();
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\n') {
            flush();
            ++number;
            continue;
        }
        if (c == '\f') {
            if (!trim(cur).empty())
                flush();
            else
                cur.clear();
            lines.push_back({number, "\f"});
            continue;
        }
        cur += c;
    }
    if (!trim(cur).empty()) flush();
    return lines;
}

std::vector<std::string> Subelement::groups() {
    std::vector<std::string> out;
    for (const Question& q : questions)
        if (std::find(out.begin(), out.end(), q.group) == out.end()) out.push_back(q.group);
    return out;
}

int Release::questionCount() const {
    int n = 0;
    for (const Subelement& s : subelements) n += static_cast<int>(s.questions.size());
    return n;
}

Release parseRelease(std::string_view utf8Text, const std::string& source) {
    Release rel;
    rel.sourceName = source;
    std::vector<SourceLine> lines = releaseLines(utf8Text, source, rel.warnings);
    std::vector<ClassifiedLine> kinds = classifyAll(lines);
    std::size_t start = questionsStart(lines, kinds, source);
    rel.className = className(lines, start);
    rel.years = releaseYears(lines, start);
    QuestionReader(rel, lines, kinds).read(start);
    warnGroupCounts(rel);
    return rel;
}

std::vector<ExplanationText> parseExplanations(std::string_view utf8Text, const std::string& source) {
    static const std::regex keyLine(R"(^([A-Z][0-9][A-Z][0-9]{2})([ ,]+[A-Z][0-9][A-Z][0-9]{2})*\s*,?$)");
    static const std::regex idRe(R"([A-Z][0-9][A-Z][0-9]{2})");
    std::vector<ExplanationText> out;
    std::string text = toCp437(utf8Text);
    std::vector<SourceLine> lines = splitLines(text);
    checkLineLengths(lines, source);
    ExplanationText* cur = nullptr;
    bool newParagraph = true;
    for (const SourceLine& l : lines) {
        const std::string& t = l.text;
        if (t == "\f" || (!t.empty() && t[0] == '#')) continue;
        if (isTildeLine(t)) {
            cur = nullptr;
            continue;
        }
        if (std::regex_match(t, keyLine)) {
            out.push_back({});
            cur = &out.back();
            cur->line = l.number;
            for (std::sregex_iterator it(t.begin(), t.end(), idRe), end; it != end; ++it) cur->ids.push_back(it->str());
            newParagraph = true;
            continue;
        }
        if (t.empty()) {
            newParagraph = true;
            continue;
        }
        if (!cur)
            throw ImportError(location(source, l.number) +
                              "text outside an explanation (expected a line of question numbers first)");
        if (newParagraph || cur->paragraphs.empty())
            cur->paragraphs.push_back(squeeze(t));
        else
            cur->paragraphs.back() = squeeze(joinText(cur->paragraphs.back(), t));
        newParagraph = false;
    }
    for (const ExplanationText& e : out)
        if (e.paragraphs.empty())
            throw ImportError(location(source, e.line) + "question " + e.ids.front() + ": explanation has no text");
    return out;
}

}  // namespace praxo::poolimport
