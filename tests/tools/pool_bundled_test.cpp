// The three current pools that ship in data/: their files are what the importer makes of
// the releases in data/releases and the explanations in data/src, and every question of
// them shows its own explanation.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/png_image.h"
#include "pool/explanations.h"
#include "pool/pool_index.h"
#include "pool/question_reader.h"
#include "pool_import.h"
#include "support/fake_platform.h"

namespace praxo::poolimport {
namespace {

const fs::path DATA = PRAXO_DATA_DIR;

struct Bundled {
    const char* base;
    const char* folder;
    const char* release;
    int questions;
    std::vector<std::string> figures;
};

const Bundled BUNDLED[] = {
    {"TECH",
     "technician-2026-2030",
     "2026-2030 Technician Pool and Syllabus Public Release Feb 19 2026.pdf",
     409,
     {"T-2", "T-1", "T-3"}},
    {"GENERAL",
     "general-2023-2027",
     "General Class Pool and Syllabus 2023-2027 Public Release with 6th Errata Feb 4 2026.pdf",
     423,
     {"G7-1"}},
    {"EXTRA",
     "extra-2024-2028",
     "2024-2028 Extra Class Question Pool and Syllabus Public Release with 4th Errata Feb 4 2026.pdf",
     599,
     {"E5-1", "E6-1", "E6-2", "E6-3", "E7-1", "E7-2", "E7-3", "E9-1", "E9-2", "E9-3"}},
};

void PrintTo(const Bundled& b, std::ostream* os) { *os << b.base; }

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

fs::path explanationsOf(const Bundled& b) { return DATA / "src" / (std::string(b.folder) + "-explanations.txt"); }

class BundledPool : public ::testing::TestWithParam<Bundled> {};

// Rebuild them with the commands in the README ("The bundled pools").
TEST_P(BundledPool, ShippedFilesAreWhatTheReleaseAndExplanationsBuild) {
    const Bundled& b = GetParam();
    const fs::path pdf = DATA / "releases" / b.folder / b.release;
    Release release = parseRelease(pdfText(pdf), pdf.filename().string());
    const std::string folder = b.folder;
    EXPECT_EQ(release.years, folder.substr(folder.find('-') + 1)) << "the years the release's title names";
    ImportOptions options;
    options.explanationsName = explanationsOf(b).filename().string();
    options.explanations = parseExplanations(slurp(explanationsOf(b)), options.explanationsName);
    PoolFiles pool = buildPool(release, options);
    const std::string base = b.base;
    EXPECT_EQ(pool.qdx, slurp(DATA / (base + ".qdx"))) << "rebuild the bundled pools (README)";
    EXPECT_EQ(pool.qdb, slurp(DATA / (base + ".qdb")));
    EXPECT_EQ(pool.edx, slurp(DATA / (base + ".edx")));
    EXPECT_EQ(pool.edb, slurp(DATA / (base + ".edb")));
    EXPECT_EQ(pool.questionCount, b.questions);
    EXPECT_EQ(pool.explanationCount, b.questions) << "one explanation a question";
    ASSERT_EQ(pool.figureRefs, b.figures);

    for (const FigureFiles& f : prepareFigures(pool.figureRefs, {}, pdf)) {
        SCOPED_TRACE(f.ref);
        EXPECT_EQ(f.picture, slurp(DATA / (f.ref + ".pic")));
        const RgbImage shipped = readPng(DATA / (f.ref + ".png"));
        EXPECT_EQ(shipped.width, f.drawing.width);
        EXPECT_EQ(shipped.height, f.drawing.height);
        EXPECT_TRUE(shipped.rgb == f.drawing.rgb) << "the drawing beside the picture file";
    }
    EXPECT_EQ(checkPool(DATA, b.base), std::vector<std::string>{});
}

// The program shows, for every question, the explanation written for that question's
// number: the explanation's first line is the first line of the source text listing it.
TEST_P(BundledPool, EveryQuestionShowsItsOwnExplanation) {
    const Bundled& b = GetParam();
    std::map<std::string, std::string> firstLine;  // question id -> first screen line
    for (const ExplanationText& e : parseExplanations(slurp(explanationsOf(b)), "explanations")) {
        std::string line = wrapText(e.paragraphs.at(0), TEXT_LINE_WIDTH, "").at(0);
        line.resize(TEXT_LINE_WIDTH, ' ');
        for (const std::string& id : e.ids) EXPECT_TRUE(firstLine.emplace(id, line).second) << id << " twice";
    }
    testing::FakeProgram fp;
    for (const char* ext : {".qdb", ".qdx", ".edx", ".edb"})
        fs::copy_file(DATA / (std::string(b.base) + ext), fp.fake.dir.path() / (std::string(b.base) + ext));
    Program& p = fp.program;
    p.pool.poolName = b.base;
    loadPoolIndex(p);
    ASSERT_EQ(p.pool.index.questionCount, b.questions);
    int checked = 0;
    for (int q = 1; q <= p.pool.index.questionCount; ++q) {
        fetchQuestion(p, q);
        const std::string id = p.pool.textLines[1].substr(0, 5);
        SCOPED_TRACE("question " + std::to_string(q) + " " + id);
        ASSERT_NE(p.pool.presented.explanationNumber, 0);
        auto it = firstLine.find(id);
        ASSERT_NE(it, firstLine.end()) << "no source text";
        fp.keys().add("x");
        showExplanation(p);
        EXPECT_EQ(p.pool.textLines[1], it->second);
        ++checked;
    }
    EXPECT_EQ(checked, b.questions);
}

INSTANTIATE_TEST_SUITE_P(Data, BundledPool, ::testing::ValuesIn(BUNDLED),
                         [](const auto& test) { return std::string(test.param.base); });

// Facts that explanations once stated loosely: the rule's own segments, the unit that
// belongs to the quantity, the nominal value beside the rated one.
TEST(BundledExplanations, StateTheRulesSegmentsAndUnitsExactly) {
    const struct {
        const char* folder;
        const char* id;
        std::vector<const char*> says;
        std::vector<const char*> neverSays;
    } cases[] = {
        {"technician-2026-2030", "T1B02", {"144-146 MHz", "435-438 MHz", "97.207(c)"}, {"may use the 2-meter"}},
        {"technician-2026-2030", "T4A01", {"nominal 12-volt", "13.8 volts"}, {"nominally 13.8"}},
        {"extra-2024-2028", "E5D11", {"100 watts", "141.4 volt-amperes (VA)"}, {"141.4 W"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        std::string text;
        for (const ExplanationText& e :
             parseExplanations(slurp(DATA / "src" / (std::string(c.folder) + "-explanations.txt")), c.folder))
            if (std::find(e.ids.begin(), e.ids.end(), c.id) != e.ids.end())
                for (const std::string& paragraph : e.paragraphs) text += paragraph + "\n";
        ASSERT_FALSE(text.empty()) << "no explanation";
        for (const char* phrase : c.says) EXPECT_NE(text.find(phrase), std::string::npos) << phrase << "\n" << text;
        for (const char* phrase : c.neverSays) EXPECT_EQ(text.find(phrase), std::string::npos) << phrase;
    }
}

}  // namespace
}  // namespace praxo::poolimport
