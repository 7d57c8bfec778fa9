// Laying a release out as the four pool files: nine areas, 61-column records of at
// most 20 lines, the question index with group codes, explanations.
#include <algorithm>
#include <cctype>
#include <map>
#include <set>

#include "core/failure.h"
#include "platform/files.h"
#include "pool/index_reader.h"
#include "pool_import.h"
#include "text/visible.h"

namespace praxo::poolimport {
namespace {

constexpr std::size_t WIDTH = 61;
constexpr std::size_t MAX_LINES = 20;
constexpr std::size_t MAX_AREA_NAME = 45;
constexpr char SEPARATOR = 11;  // vertical tab ends every record line
const char* const CRLF = "\r\n";

std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::string record(const std::vector<std::string>& lines) {
    std::string r;
    for (const std::string& l : lines) {
        r += l;
        r += SEPARATOR;
    }
    return r;
}

std::string quoteField(const std::string& s) { return "\"" + s + "\""; }

std::string areaCode(const std::string& code) {
    std::string c = code.substr(0, 3);
    while (c.size() < 3) c += ' ';
    return c;
}

// Stage 1: the subelements chosen, in release order.
std::vector<const Subelement*> chooseSubelements(const Release& release, const std::vector<std::string>& codes) {
    std::set<std::string> wanted;
    for (const std::string& c : codes) wanted.insert(upper(c));
    for (const std::string& c : wanted) {
        bool found = std::any_of(release.subelements.begin(), release.subelements.end(),
                                 [&](const Subelement& s) { return s.code == c; });
        if (!found)
            throw ImportError("no subelement " + c + " in the release; it holds:\n" + subelementSummary(release));
    }
    std::vector<const Subelement*> chosen;
    for (const Subelement& s : release.subelements)
        if (wanted.empty() || wanted.count(s.code)) chosen.push_back(&s);
    if (chosen.empty()) throw ImportError("the release holds no subelement");
    return chosen;
}

// Stage 2: the number of questions chosen, refused when the program cannot hold them.
int questionTotal(const Release& release, const std::vector<const Subelement*>& chosen) {
    int total = 0;
    for (const Subelement* s : chosen) total += static_cast<int>(s->questions.size());
    if (total > MAX_QUESTIONS)
        throw ImportError(
            "the chosen subelements hold " + std::to_string(total) + " questions; the program holds at most " +
            std::to_string(MAX_QUESTIONS) +
            ".\nImport the pool in parts, choosing subelements with --subelements (for example --subelements " +
            chosen.front()->code + "," + chosen[1 < chosen.size() ? 1 : 0]->code + ",...):\n" +
            subelementSummary(release));
    if (total == 0) throw ImportError("the chosen subelements hold no questions");
    return total;
}

// Stage 3: the subelements of each study area; two share one when there are ten, or
// when `join` names them.
std::vector<std::vector<const Subelement*>> foldIntoAreas(const std::vector<const Subelement*>& chosen,
                                                          const std::vector<std::string>& join) {
    std::vector<std::vector<const Subelement*>> groups;
    for (const Subelement* s : chosen) groups.push_back({s});
    if (!join.empty() && join.size() != 2) throw ImportError("--join needs two subelement codes, such as --join T9,T0");
    if (groups.size() > 9 || !join.empty()) {
        std::size_t a = groups.size() - 2, b = groups.size() - 1;
        if (!join.empty()) {
            auto find = [&](const std::string& code) {
                for (std::size_t k = 0; k < groups.size(); ++k)
                    if (groups[k].front()->code == upper(code)) return k;
                throw ImportError("--join: no subelement " + upper(code) + " among those imported");
            };
            a = find(join[0]);
            b = find(join[1]);
            if (a == b) throw ImportError("--join needs two different subelements");
            if (a > b) std::swap(a, b);
        }
        groups[a].push_back(groups[b].front());
        groups.erase(groups.begin() + static_cast<std::ptrdiff_t>(b));
    }
    if (groups.size() > 9)
        throw ImportError(
            "the release has " + std::to_string(chosen.size()) +
            " subelements; the program has nine study areas, so import at most ten at once (--subelements)");
    return groups;
}

// Stage 4: the nine areas, named, with their quotas and questions; names too long for
// the question screen are shortened with a warning.
std::vector<PoolArea> layOutAreas(const std::vector<std::vector<const Subelement*>>& groups,
                                  std::vector<std::string>& warnings) {
    std::vector<PoolArea> areas;
    for (const auto& g : groups) {
        PoolArea area;
        std::string code = g.size() == 1 ? areaCode(g.front()->code) : areaCode(g.front()->code.substr(0, 2) + "+");
        std::string name;
        for (const Subelement* s : g) {
            name += (name.empty() ? "" : "; ") + s->name;
            area.quota += s->examQuestions;
            for (const Question& q : s->questions) area.questions.push_back(&q);
        }
        if (name.size() > MAX_AREA_NAME) {
            // The question screen sets the name into its divider, which has room for 45.
            std::string cut = name.substr(0, MAX_AREA_NAME + 1);
            auto blank = cut.rfind(' ');
            cut = cut.substr(0, blank != std::string::npos && blank > 0 ? blank : MAX_AREA_NAME);
            while (!cut.empty() && (cut.back() == ' ' || cut.back() == ';')) cut.pop_back();
            warnings.push_back("area " + std::to_string(areas.size() + 1) + ": the name \"" + name +
                               "\" is shortened to \"" + cut + "\" to fit the question screen");
            name = cut;
        }
        area.line = code + " " + name;
        areas.push_back(area);
    }
    while (areas.size() < 9) areas.push_back({"    (no questions)", 0, {}});
    return areas;
}

// The explanations the imported questions use, numbered in the order the questions
// first use them, and laid out as records as they are numbered.
class ExplanationNumbers {
public:
    // Refuses an explanation of a question the release lacks, or a question explained twice.
    ExplanationNumbers(const Release& release, const ImportOptions& options) : source_(options.explanationsName) {
        std::set<std::string> known;
        for (const Subelement& s : release.subelements)
            for (const Question& q : s.questions) known.insert(q.id);
        for (const ExplanationText& e : options.explanations)
            for (const std::string& id : e.ids) {
                if (!known.count(id))
                    throw ImportError(source_ + ":" + std::to_string(e.line) + ": question " + id +
                                      ": no such question in the release");
                if (byId_.count(id))
                    throw ImportError(source_ + ":" + std::to_string(e.line) + ": question " + id +
                                      ": explained twice");
                byId_[id] = &e;
            }
    }

    // The number of the explanation of `q`, 0 for none.
    int numberOf(const Question& q) {
        auto it = byId_.find(q.id);
        if (it == byId_.end()) return 0;
        auto [slot, added] = numbers_.emplace(it->second, static_cast<int>(numbers_.size()) + 1);
        if (added) records.push_back(layOut(*it->second, q));
        return slot->second;
    }

    std::vector<std::string> records;  // in number order

private:
    std::string layOut(const ExplanationText& e, const Question& q) const {
        std::vector<std::string> lines;
        for (const std::string& para : e.paragraphs) {
            if (!lines.empty()) lines.emplace_back();
            for (const std::string& l : wrapText(para, WIDTH, "")) lines.push_back(l);
        }
        if (lines.size() > MAX_LINES)
            throw ImportError(source_ + ":" + std::to_string(e.line) + ": question " + q.id + ": explanation needs " +
                              std::to_string(lines.size()) + " lines of 61 columns; at most 20 fit the screen");
        return record(lines);
    }

    std::string source_;
    std::map<std::string, const ExplanationText*> byId_;
    std::map<const ExplanationText*, int> numbers_;
};

// Stage 5: the head of the question index: the class name, the question count and the
// nine areas with their quotas.
std::string indexHead(const std::string& className, int total, const std::vector<PoolArea>& areas) {
    if (className.empty()) throw ImportError("no class name found in the release; give one with --class");
    // The class name is the first line of the index: a line end or other control byte in
    // it would make a pool that does not load.
    for (char ch : className)
        if (static_cast<unsigned char>(ch) < 32 || ch == 127)
            throw ImportError("the class name \"" + visible(className) + "\" holds a control character");
    std::string head = className + CRLF + std::to_string(total) + CRLF;
    for (const PoolArea& a : areas) head += a.line + CRLF + std::to_string(a.quota) + CRLF;
    return head;
}

// Stage 6: a record and an index entry for each question, area by area, and the
// closing entry.
void writeQuestions(PoolFiles& pool, ExplanationNumbers& explanations, const ImportOptions& options,
                    const std::string& sourceName) {
    long position = 1;
    int areaNumber = 0;
    for (const PoolArea& a : pool.areas) {
        ++areaNumber;
        for (const Question* q : a.questions) {
            int expl = explanations.numberOf(*q);
            std::string text;
            try {
                text = record(questionLines(*q, options.numbers));
            } catch (const ImportError& e) {
                throw ImportError(sourceName + ":" + std::to_string(q->line) + ": " + e.what());
            }
            std::string field = std::to_string(areaNumber) + (options.groups ? q->group : std::string());
            pool.qdx += std::to_string(position) + "," + std::to_string(expl) + "," +
                        quoteField(std::string(1, q->answer)) + "," + quoteField(q->figureRef) + "," +
                        quoteField(field) + CRLF;
            pool.qdb += text;
            position += static_cast<long>(text.size());
            if (!q->figureRef.empty() &&
                std::find(pool.figureRefs.begin(), pool.figureRefs.end(), q->figureRef) == pool.figureRefs.end())
                pool.figureRefs.push_back(q->figureRef);
        }
    }
    pool.qdx += std::to_string(position) + ",0,\"\",\"\",\"\"" + CRLF;  // closing entry
}

// Stage 7: the explanation index and records.
void writeExplanations(PoolFiles& pool, const std::vector<std::string>& records) {
    if (records.size() > MAX_EXPLANATIONS)
        throw ImportError("the imported questions have " + std::to_string(records.size()) +
                          " explanations; a pool holds at most " + std::to_string(MAX_EXPLANATIONS) +
                          " (questions may share one: list several numbers on its first line)");
    long position = 1;
    for (const std::string& r : records) {
        pool.edx += std::to_string(position) + CRLF;
        pool.edb += r;
        position += static_cast<long>(r.size());
    }
    if (!records.empty()) pool.edx += std::to_string(position) + CRLF;
    pool.explanationCount = static_cast<int>(records.size());
}

}  // namespace

std::vector<std::string> wrapText(const std::string& text, std::size_t width, const std::string& indent,
                                  const std::string& prefix) {
    std::vector<std::string> lines;
    std::string cur = prefix;
    std::size_t i = 0;
    auto emit = [&] {
        lines.push_back(cur);
        cur = indent;
    };
    bool fresh = true;  // nothing but the indent on the current line
    while (i < text.size()) {
        while (i < text.size() && text[i] == ' ') ++i;
        std::size_t j = i;
        while (j < text.size() && text[j] != ' ') ++j;
        if (i == j) break;
        std::string word = text.substr(i, j - i);
        i = j;
        for (;;) {
            std::size_t need = cur.size() + (fresh ? 0 : 1) + word.size();
            if (need <= width) {
                if (!fresh) cur += ' ';
                cur += word;
                fresh = false;
                break;
            }
            if (!fresh) {
                emit();
                fresh = true;
                continue;
            }
            // A word longer than a line is cut.
            std::size_t room = width - cur.size();
            cur += word.substr(0, room);
            word = word.substr(room);
            emit();
        }
    }
    if (!fresh || lines.empty()) lines.push_back(cur);
    return lines;
}

std::vector<std::string> questionLines(const Question& q, bool withNumber) {
    std::vector<std::string> lines = wrapText(withNumber ? q.id + " " + q.stem : q.stem, WIDTH, "");
    lines.emplace_back();
    for (int k = 0; k < 4; ++k) {
        // Continuation lines are indented by three blanks: fewer than ten, so that the
        // answer highlight runs on over them.
        std::string prefix = std::string(1, char('A' + k)) + "- ";
        for (const std::string& l : wrapText(q.choices[k], WIDTH, "   ", prefix)) lines.push_back(l);
    }
    lines.emplace_back();
    if (lines.size() > MAX_LINES)
        throw ImportError("question " + q.id + " needs " + std::to_string(lines.size()) +
                          " lines of 61 columns; at most 20 fit the screen");
    return lines;
}

std::string subelementSummary(const Release& release) {
    std::string s;
    for (const Subelement& sub : release.subelements)
        s += "  " + sub.code + " " + sub.name + ": " + std::to_string(sub.questions.size()) + " questions, " +
             std::to_string(sub.examQuestions) + " exam questions\n";
    return s;
}

bool validBaseName(std::string_view name) {
    if (name.empty() || name.size() > 8) return false;
    return std::all_of(name.begin(), name.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-'; });
}

std::vector<std::string> poolsSharingLetter(const fs::path& dir, const std::string& baseName) {
    std::vector<std::string> out;
    if (baseName.empty() || !fs::is_directory(dir)) return out;
    for (const std::string& f : searchDirectory(dir, "*.qdb")) {
        std::string base = f.substr(0, f.size() - 4);
        if (upper(base) == upper(baseName)) continue;
        if (!base.empty() &&
            std::toupper(static_cast<unsigned char>(base[0])) == std::toupper(static_cast<unsigned char>(baseName[0])))
            out.push_back(base);
    }
    return out;
}

PoolFiles buildPool(const Release& release, const ImportOptions& options) {
    std::vector<const Subelement*> chosen = chooseSubelements(release, options.subelements);
    const int total = questionTotal(release, chosen);
    PoolFiles pool;
    pool.areas = layOutAreas(foldIntoAreas(chosen, options.join), pool.warnings);
    ExplanationNumbers explanations(release, options);
    pool.qdx = indexHead(options.className.empty() ? release.className : options.className, total, pool.areas);
    writeQuestions(pool, explanations, options, release.sourceName);
    // After the closing entry, where only the pool chooser looks: the years it is valid for.
    const std::string& years = options.years.empty() ? release.years : options.years;
    if (!years.empty()) {
        if (!isYearsLine(years)) throw ImportError("the years \"" + visible(years) + "\" are not like 2026-2030");
        pool.qdx += years + CRLF;
    }
    writeExplanations(pool, explanations.records);
    pool.questionCount = total;
    return pool;
}

void writePool(const PoolFiles& pool, const fs::path& dir, const std::string& baseName, StagedFiles& staged) {
    const std::pair<const char*, const std::string*> files[] = {
        {".qdb", &pool.qdb}, {".qdx", &pool.qdx}, {".edx", &pool.edx}, {".edb", &pool.edb}};
    for (auto [ext, bytes] : files) {
        std::string name = baseName + ext;
        try {
            // Replace an existing file of another letter case rather than adding a second one.
            fs::path target = resolveFile(dir, name);
            staged.add(target, *bytes);
        } catch (const Failure& f) {
            throw ImportError((dir / name).string() + ": cannot be written: " + describeFileFailure(f));
        }
    }
}

}  // namespace praxo::poolimport
