#pragma once
// Turning a released question pool (the text of its PDF) into the four pool files the
// program loads, and checking an existing pool.
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "picture_convert.h"
#include "platform/files.h"
#include "pool/pool_state.h"

namespace praxo::poolimport {

namespace fs = std::filesystem;

// Any problem that stops an import; the message names the file, line and question.
struct ImportError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Released text, one line of code page 437 bytes each (already converted).
struct SourceLine {
    int number = 0;  // 1-based line number in the input
    std::string text;
};

// UTF-8 (or Latin-1 where the bytes are not UTF-8) to code page 437: curly quotes,
// dashes, non-breaking hyphens and spaces, ligatures and the like become their plain
// forms; characters with a code page 437 glyph (Ω µ ² ± ° π √ ...) keep it; anything
// else becomes '?' and is reported through `unmapped` (the code points met).
std::string toCp437(std::string_view utf8, std::vector<char32_t>* unmapped = nullptr);

// The lines of a text, with page breaks (form feeds) kept as lines of their own
// holding exactly "\f".
std::vector<SourceLine> splitLines(std::string_view cp437Text);

struct Question {
    std::string id;     // "T1A05"
    std::string group;  // "T1A"
    char answer = 'A';
    std::string stem;        // joined to one paragraph
    std::string choices[4];  // A to D
    std::string figureRef;   // "T-1", empty: none
    int line = 0;            // line of its header
};

struct Subelement {
    std::string code;        // "T1"
    std::string name;        // "COMMISSION'S RULES"
    int examQuestions = 0;   // the heading's exam questions
    int groupsDeclared = 0;  // the heading's groups
    int line = 0;
    std::vector<Question> questions;    // live ones, in release order
    std::vector<std::string> groups();  // distinct groups of the live questions, in order
};

struct Release {
    std::string sourceName;  // the file it was read from, for messages
    std::string className;
    std::string years;  // the years the pool is valid for ("2026-2030"), empty when the title names none
    std::vector<Subelement> subelements;
    int withdrawn = 0;                  // questions marked deleted or withdrawn
    std::vector<std::string> warnings;  // reported, not fatal
    int questionCount() const;
};

// Reads the released text. `sourceName` names the file in messages.
Release parseRelease(std::string_view utf8Text, const std::string& sourceName);

// Explanations keyed by question number (layout documented in the README):
// question id -> paragraphs.
struct ExplanationText {
    std::vector<std::string> ids;
    std::vector<std::string> paragraphs;
    int line = 0;
};
std::vector<ExplanationText> parseExplanations(std::string_view utf8Text, const std::string& sourceName);

// Word-wraps `text` to `width` columns; the first line starts with `prefix`, the
// others with `indent`.
std::vector<std::string> wrapText(const std::string& text, std::size_t width, const std::string& indent,
                                  const std::string& prefix = "");

// The 61-column record lines of a question (without separators); throws when it
// needs more than 20 lines. `withNumber` puts the question's id before the stem.
std::vector<std::string> questionLines(const Question& q, bool withNumber);

struct ImportOptions {
    std::string className;                 // empty: from the release
    std::string years;                     // "2026-2030"; empty: from the release
    std::vector<std::string> subelements;  // codes to import; empty: all
    std::vector<std::string> join;         // a pair of subelement codes; empty: the last two
    bool groups = true;                    // write group codes after the area digit
    bool numbers = true;                   // put the question id before the stem
    std::vector<ExplanationText> explanations;
    std::string explanationsName;  // for messages
};

// One area of the pool being written.
struct PoolArea {
    std::string line;  // the area line of the index ("T1  COMMISSION'S RULES")
    int quota = 0;
    std::vector<const Question*> questions;
};

struct PoolFiles {
    std::string qdx, qdb, edx, edb;
    std::vector<PoolArea> areas;          // nine
    std::vector<std::string> figureRefs;  // distinct, in question order
    int questionCount = 0;
    int explanationCount = 0;
    std::vector<std::string> warnings;  // reported, not fatal
};

// The largest pool the program holds, and an explanation for each of its questions.
constexpr int MAX_QUESTIONS = praxo::MAX_POOL_QUESTIONS;
// The most text a release or an explanations file may hold: four times the text of the
// largest pool (its questions and as many explanations, each of 20 full lines), room
// for the numbers, headings and syllabus a release adds. Past it nothing is parsed.
constexpr std::int64_t MAX_RELEASE_TEXT_BYTES = std::int64_t{MAX_QUESTIONS} * 2 * 20 * 62 * 4;
constexpr int MAX_EXPLANATIONS = praxo::MAX_EXPLANATION_VALUES - 1;

// Folds the release into nine areas and lays out the four files. The result refers
// to the questions of `release`, which must outlive it.
PoolFiles buildPool(const Release& release, const ImportOptions& options);

// "T1 COMMISSION'S RULES: 68 questions" lines, for the size refusal and --list.
std::string subelementSummary(const Release& release);

// A base name a pool may have: 1 to 8 letters, digits, '_' or '-'.
bool validBaseName(std::string_view name);

// Other pools in `dir` whose base name begins with the same letter (case-insensitive).
std::vector<std::string> poolsSharingLetter(const fs::path& dir, const std::string& baseName);

// Writes BASE.qdx/.qdb/.edx/.edb into `dir`, as temporaries of `staged`: they replace
// the pool only when the import commits them with the figures.
void writePool(const PoolFiles& pool, const fs::path& dir, const std::string& baseName, StagedFiles& staged);
// The same, committed at once.
inline void writePool(const PoolFiles& pool, const fs::path& dir, const std::string& baseName) {
    StagedFiles staged;
    writePool(pool, dir, baseName, staged);
    staged.commit();
}

// Text of a PDF, pages separated by form feeds, in reading order (like pdftotext).
std::string pdfText(const fs::path& pdf);

// Where the figure images come from: folders searched for "<ref>.png" (any letter
// case), images named one by one, or none at all (the pictures are provided otherwise).
struct FigureSources {
    std::vector<fs::path> dirs;
    std::map<std::string, fs::path> files;  // figure reference -> image
    bool skip = false;
};

// The image for each figure reference; throws naming every figure without one.
std::vector<std::pair<std::string, fs::path>> findFigureImages(const std::vector<std::string>& refs,
                                                               const FigureSources& sources);

// Converts one image into the picture file REF.pic in `dir`.
void convertFigure(const fs::path& image, const fs::path& dir, const std::string& ref);

// A figure drawing found on the figure pages of a released PDF.
struct PdfFigure {
    std::string ref;        // as its caption reads: "E6-2"
    int page = 0;           // 1-based
    pic::RgbImage drawing;  // without caption, white margins or the rules around it
};

// Every captioned figure on the pages after "End of question pool text" (any letter
// case), in page order; throws when the PDF has no such text or its figures cannot be
// cut apart.
std::vector<PdfFigure> pdfFigures(const fs::path& pdf);

// A figure converted and ready to be written: the picture file, and the drawing kept
// as REF.png beside it for screens that show more than the graphics screen.
struct FigureFiles {
    std::string ref;
    std::string picture;  // the bytes of REF.pic
    pic::RgbImage drawing;
};

// The figure files for `refs`: each from its image in `sources` (which override the
// PDF), else, when `pdf` is given, from the PDF's figure pages. Everything is found and
// converted before anything is written; throws naming every figure without an image.
std::vector<FigureFiles> prepareFigures(const std::vector<std::string>& refs, const FigureSources& sources,
                                        const fs::path& pdf = {});

// Writes REF.pic and REF.png into `dir` (an existing file of either name in another
// letter case is replaced), as temporaries of `staged`.
void writeFigure(const FigureFiles& figure, const fs::path& dir, StagedFiles& staged);

// Every problem of the pool BASE in `dir`, one line each ("SAMPLE.qdx: question 5:
// ..."); empty when the pool is sound. `figureDirs` are searched for figure files
// after `dir`.
std::vector<std::string> checkPool(const fs::path& dir, const std::string& baseName,
                                   const std::vector<fs::path>& figureDirs = {});

}  // namespace praxo::poolimport
