// The real Technician release (shared beside the repository): imported from its PDF
// and from its text, checked, loaded by the program, and drawn like the examination.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "pool/pool_index.h"
#include "pool/question_reader.h"
#include "pool_import.h"
#include "study/study.h"
#include "support/fake_platform.h"

namespace praxo::poolimport {
namespace {

const fs::path RELEASE_DIR = fs::path(PRAXO_SOURCE_DIR) / ".." / "shared" / "pools" / "technician-2026-2030";
const std::string RELEASE = "2026-2030 Technician Pool and Syllabus Public Release Feb 19 2026";

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class TechnicianRelease : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        if (!fs::exists(RELEASE_DIR / (RELEASE + ".txt")))
            GTEST_SKIP() << "the shared Technician release is not at " << RELEASE_DIR.string();
    }
    // Imports the release into `dir` as BASE "TECH", figures from the shared PNGs.
    PoolFiles import(const fs::path& dir, Release& release) {
        const std::string ext = GetParam();
        const fs::path source = RELEASE_DIR / (RELEASE + ext);
        release = parseRelease(ext == std::string(".pdf") ? pdfText(source) : slurp(source), source.filename().string());
        PoolFiles pool = buildPool(release, {});
        FigureSources figures;
        figures.dirs.push_back(RELEASE_DIR);
        writePool(pool, dir, "TECH");
        for (const auto& [ref, image] : findFigureImages(pool.figureRefs, figures)) convertFigure(image, dir, ref);
        return pool;
    }
};

TEST_P(TechnicianRelease, ImportsAllLiveQuestionsIntoNineAreas) {
    testing::TempDir dir;
    Release release;
    PoolFiles pool = import(dir.path(), release);
    EXPECT_EQ(release.className, "Technician");
    EXPECT_EQ(release.subelements.size(), 10u);
    EXPECT_EQ(pool.questionCount, 409);
    EXPECT_EQ(release.withdrawn, 0);
    int quota = 0;
    for (const PoolArea& a : pool.areas) quota += a.quota;
    EXPECT_EQ(quota, 35);
    EXPECT_EQ(pool.areas[8].line, "T9+ ANTENNAS AND FEED LINES; SAFETY");
    EXPECT_EQ(pool.areas[8].quota, 5);
    EXPECT_EQ(pool.figureRefs, (std::vector<std::string>{"T-2", "T-1", "T-3"}));
    EXPECT_TRUE(release.warnings.empty()) << release.warnings.front();
    std::vector<std::string> problems = checkPool(dir.path(), "TECH");
    EXPECT_TRUE(problems.empty()) << problems.front();
}

TEST_P(TechnicianRelease, SampleTestDrawsOneQuestionFromEachOfTheThirtyFiveGroups) {
    testing::FakeProgram fp;
    Release release;
    import(fp.fake.dir.path(), release);
    Program& p = fp.program;
    p.pool.poolName = "TECH";
    p.pool.poolLetter = "T";
    loadPoolIndex(p);
    ASSERT_EQ(p.pool.index.questionCount, 409);
    p.session.sessionFileName = "NONAME.SCT";
    p.session.sampleTestActive = true;
    fp.fake.random.values = {0.37};

    std::vector<int> asked;
    for (;;) {
        p.session.restartRequested = false;
        fp.keys().keys.clear();
        fp.keys().type("M");  // the summary at the end returns to the pool choice
        selectNextQuestion(p);
        if (p.session.restartRequested) break;
        const int q = p.pool.presented.number;
        asked.push_back(q);
        // Answered right, as the feedback would count it.
        ++p.session.answersGiven[p.pool.presented.area];
        p.session.scoreIndicator[q] = indicatorAfterAnswer(p.session.scoreIndicator[q], true);
        ASSERT_LT(asked.size(), 100u);
    }
    ASSERT_EQ(asked.size(), 35u);
    std::set<std::string> groups;
    std::map<int, int> perArea;
    for (int q : asked) {
        groups.insert(p.pool.index.entries[q].group);
        ++perArea[p.pool.index.entries[q].area];
    }
    EXPECT_EQ(groups.size(), 35u);
    EXPECT_EQ(perArea[1], 6);
    EXPECT_EQ(perArea[9], 5);
}

INSTANTIATE_TEST_SUITE_P(FromPdfAndText, TechnicianRelease, ::testing::Values(".pdf", ".txt"),
                         [](const auto& info) { return std::string(info.param + 1); });

}  // namespace
}  // namespace praxo::poolimport
