// The question screen: text, area label, prompt, figure note, side panel and bars.
#include <gtest/gtest.h>

#include "pool/question_reader.h"
#include "study/study.h"
#include "study_fixture.h"

namespace praxo::testing::study {
namespace {

// Draws parts of the study screen and compares the resulting cells by row, column and width. Each
// case gets a fresh StudyProgram over a small pool. A question has to be fetched before it is
// drawn, while the side panel and the bars need none. Characters and colours are checked apart,
// the colours as foreground and background pairs taken from the program's own scheme.
std::pair<int, int> pairOf(const ColorPair& c) { return {c.foreground, c.background}; }

struct ScreenCase : ::testing::Test {
    // The vector counts from 0, so question 3 gets the figure. The pool must stay declared before
    // sp, and sp before screen, because members are initialised in that order.
    Pool pool = [] {
        Pool p = areaPool(1);
        p.questions[2].figure = "FIG3";
        return p;
    }();
    StudyProgram sp{pool};
    TextScreen& screen = sp.screen();
};

TEST_F(ScreenCase, QuestionWithoutFigure) {
    fetchQuestion(sp.p(), 2);
    drawQuestion(sp.p());
    const ColorScheme& c = sp.p().colors;
    EXPECT_EQ(screen.text(22, 3, 36), "╣Operating procedures╠══════════════");
    EXPECT_EQ(screen.attributeAt(22, 3), pairOf(c.basic));
    // The title's 20 characters fill columns 4 to 23 in the window colour; the brackets at 3 and
    // 24 belong to the frame.
    EXPECT_EQ(screen.attributeAt(22, 4), pairOf(c.window));
    EXPECT_EQ(screen.attributeAt(22, 23), pairOf(c.window));
    EXPECT_EQ(screen.attributeAt(22, 24), pairOf(c.basic));
    EXPECT_EQ(screen.text(23, 10, 32), "Enter Your Answer (ABC or D) -> ");
    EXPECT_EQ(screen.attributeAt(23, 10), pairOf(c.window));
    EXPECT_EQ(screen.attributeAt(23, 43), pairOf(c.highlite));
    // The line character takes several bytes in UTF-8, so it is appended as a string; 74 of them
    // and both ends make 76 cells.
    std::string separator = "├";
    for (int i = 0; i < 74; ++i) separator += "─";
    EXPECT_EQ(screen.text(24, 3, 76), separator + "┤");
    EXPECT_EQ(screen.text(2, 3, 61), sp.p().pool.textLines[1]);
    EXPECT_EQ(screen.text(2, 3, 25), "Question 2 of area 2     ");
    EXPECT_EQ(screen.text(4, 3, 6), "A- one");
    EXPECT_EQ(screen.attributeAt(2, 3), pairOf(c.question));
    EXPECT_EQ(screen.text(21, 3, 61), std::string(61, ' '));
    EXPECT_EQ(screen.attributeAt(21, 10), pairOf(c.question));
}

TEST_F(ScreenCase, QuestionWithFigureNoteOverLineTwenty) {
    fetchQuestion(sp.p(), 3);
    drawQuestion(sp.p());
    EXPECT_EQ(screen.text(21, 3, 41), "       Press F to View associated Figure ");
    // The note is 33 characters long from column 10, so column 43 is the first cell back in the
    // question colour.
    EXPECT_EQ(screen.attributeAt(21, 10), pairOf(sp.p().colors.highlite));
    EXPECT_EQ(screen.attributeAt(21, 43), pairOf(sp.p().colors.question));
}

TEST_F(ScreenCase, SidePanelBoxScaleAndLabels) {
    drawSidePanel(sp.p());
    EXPECT_EQ(screen.text(2, 67, 13), "╔═══════════╗");
    EXPECT_EQ(screen.text(3, 67, 13), "║          ╕║");
    EXPECT_EQ(screen.text(4, 67, 13), "║ %  %  %  │║");
    EXPECT_EQ(screen.text(3, 78, 1), "╕");
    EXPECT_EQ(screen.text(7, 78, 1), "┤");
    EXPECT_EQ(screen.text(12, 78, 1), "╪");
    EXPECT_EQ(screen.text(17, 78, 1), "┤");
    EXPECT_EQ(screen.text(22, 78, 1), "╛");
    EXPECT_EQ(screen.text(23, 67, 13), "╚═╡NONAME╞══╝");
    EXPECT_EQ(screen.attributeAt(23, 67), pairOf(sp.p().colors.window));
    auto column = [&](int col, int from, int to) {
        std::string s;
        for (int r = from; r <= to; ++r) s += screen.text(r, col, 1);
        return s;
    };
    EXPECT_EQ(column(69, 4, 15), "% ATTEMPTTED");
    EXPECT_EQ(column(72, 4, 22), "% CORRECT FIRST TRY");
    EXPECT_EQ(column(75, 4, 18), "% TOTAL CORRECT");
    EXPECT_EQ(column(75, 19, 22), "    ");
}

TEST_F(ScreenCase, SessionNameFillsTheLineAndALongerOneIsCutToEight) {
    for (const char* file : {"ABCDEFGH.SCT", "ABCDEFGHIJKL.SCT"}) {
        sp.p().session.sessionFileName = file;
        screen.cls();
        drawSidePanel(sp.p());
        // Eight letters use up the padding a shorter name leaves; the blank at column 80 and the
        // empty row 24 show that nothing spills over.
        EXPECT_EQ(screen.text(23, 67, 14), "╚═╡ABCDEFGH╞╝ ") << file;
        EXPECT_EQ(screen.row(24), std::string(80, ' ')) << file;
    }
}

TEST_F(ScreenCase, BarsInHalfCells) {
    const struct {
        int percent;
        int fullCells;  // from row 22 up
        bool half;      // one half block above them
    } cases[] = {{0, 0, false},   {2, 0, false},  {3, 0, true},    {50, 10, false},
                 {52, 10, false}, {53, 10, true}, {100, 20, false}};
    // Twenty cells stand for 100 %, so a half cell is 2.5 %, rounded down: 52 gives 20 halves, 53
    // gives 21.
    for (const auto& c : cases) {
        SessionStats& s = sp.p().session.stats;
        s.attemptedPercent = static_cast<std::int16_t>(c.percent);
        s.firstTryPercent = 100;
        s.creditedPercent = 0;
        drawProgressBars(sp.p());
        for (int a = 1; a <= 20; ++a) {
            std::string expected = a <= c.fullCells ? "█" : (c.half && a == c.fullCells + 1) ? "▄" : " ";
            EXPECT_EQ(screen.text(23 - a, 70, 1), expected) << c.percent << "% cell " << a;
            EXPECT_EQ(screen.text(23 - a, 73, 1), "█");
            EXPECT_EQ(screen.text(23 - a, 76, 1), " ");
        }
        EXPECT_EQ(screen.attributeAt(22, 70), pairOf(sp.p().colors.highlite));
    }
}

}  // namespace
}  // namespace praxo::testing::study
