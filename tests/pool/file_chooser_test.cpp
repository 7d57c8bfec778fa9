#include "pool/file_chooser.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "support/fake_platform.h"

namespace praxo::testing {
namespace {

// Pool files NAME01.QDB ... in the fake program's directory.
void makePools(FakeProgram& fp, int count) {
    for (int i = 1; i <= count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "NAME%02d.QDB", i);
        fp.fake.dir.write(name, "");
    }
}

// The menu shown last: title at row R, column C + 1, top border at R - 1, column C.
void expectBoxAt(FakeProgram& fp, int R, int C) {
    EXPECT_EQ(fp.screen().text(R - 1, C, 1), "╒") << "R=" << R << " C=" << C;
    EXPECT_EQ(fp.screen().text(R, C + 1, 17), "Select Exam Class");
}

// Menu row i of the box at R, C, as long as the text expected there.
std::string menuRow(FakeProgram& fp, int R, int C, int i, const std::string& expected) {
    return fp.screen().text(R + i, C + 1, static_cast<int>(expected.size()));
}

std::string choose(FakeProgram& fp) { return chooseFile(fp.program, "*.QDB", "Select Exam Class"); }

TEST(FileChooser, NoMatchingFileGivesEmptyTextWithoutMenu) {
    FakeProgram fp;
    fp.fake.dir.write("OTHER.TXT", "");
    EXPECT_EQ(choose(fp), "");
    EXPECT_EQ(fp.keys().reads, 0);
}

TEST(FileChooser, SingleFileIsChosenWithoutMenuInItsOwnCase) {
    FakeProgram fp;
    fp.fake.dir.write("tech.qdb", "");  // lower case: the pattern matches without regard to case
    fp.fake.dir.write("notes.txt", "");
    EXPECT_EQ(choose(fp), "tech");
    EXPECT_EQ(fp.keys().reads, 0);
}

TEST(FileChooser, EightFilesFitOnePageWithQuit) {
    FakeProgram fp;
    makePools(fp, 8);
    fp.keys().type("c");
    EXPECT_EQ(choose(fp), "NAME03");
    expectBoxAt(fp, 12, 26);
    for (int i = 1; i <= 8; ++i) {
        std::string expected = " " + std::string(1, static_cast<char>('A' + i - 1)) + " - NAME0" + std::to_string(i);
        EXPECT_EQ(menuRow(fp, 12, 26, i, expected), expected);
    }
    EXPECT_EQ(menuRow(fp, 12, 26, 9, " Q - Quit Program"), " Q - Quit Program");
}

TEST(FileChooser, QuitProgramEndsTheProgram) {
    FakeProgram fp;
    makePools(fp, 3);
    fp.keys().type("q");
    try {
        choose(fp);
        FAIL() << "chooser returned";
    } catch (const ProgramEnd& e) {
        EXPECT_EQ(e.exitStatus, 0);
    }
}

TEST(FileChooser, NineFilesPageForwardAndBack) {
    {
        FakeProgram fp;
        makePools(fp, 9);
        fp.keys().type("pmA");  // "P" does not exist on the first page
        EXPECT_EQ(choose(fp), "NAME09");
        expectBoxAt(fp, 11, 25);
        EXPECT_EQ(menuRow(fp, 11, 25, 1, " A - NAME09"), " A - NAME09");
        EXPECT_EQ(menuRow(fp, 11, 25, 2, " P - Previous Choices"), " P - Previous Choices");
        EXPECT_EQ(menuRow(fp, 11, 25, 3, " Q - Quit Program"), " Q - Quit Program");
    }
    {
        FakeProgram fp;
        makePools(fp, 9);
        fp.keys().type("mpb");
        EXPECT_EQ(choose(fp), "NAME02");
        expectBoxAt(fp, 12, 26);  // back in the first page's place
        EXPECT_EQ(menuRow(fp, 12, 26, 9, " M - More Choices ..."), " M - More Choices ...");
    }
}

TEST(FileChooser, SeventeenFilesHaveAMiddlePage) {
    FakeProgram fp;
    makePools(fp, 17);
    fp.keys().type("mmpb");  // page 3, back to page 2, its second name
    EXPECT_EQ(choose(fp), "NAME10");
    expectBoxAt(fp, 11, 25);
    EXPECT_EQ(menuRow(fp, 11, 25, 8, " H - NAME16"), " H - NAME16");
    EXPECT_EQ(menuRow(fp, 11, 25, 9, " P - Previous Choices"), " P - Previous Choices");
    EXPECT_EQ(menuRow(fp, 11, 25, 10, " M - More Choices ..."), " M - More Choices ...");

    FakeProgram last;
    makePools(last, 17);
    last.keys().type("mma");
    EXPECT_EQ(choose(last), "NAME17");
    expectBoxAt(last, 10, 24);
    EXPECT_EQ(menuRow(last, 10, 24, 2, " P - Previous Choices"), " P - Previous Choices");
    EXPECT_EQ(menuRow(last, 10, 24, 3, " Q - Quit Program"), " Q - Quit Program");
}

TEST(FileChooser, NamesAreSortedWithoutRegardToCase) {
    FakeProgram fp;
    fp.fake.dir.write("gamma.qdb", "");
    fp.fake.dir.write("Alpha.QDB", "");
    fp.fake.dir.write("beta.Qdb", "");
    fp.keys().type("b");
    EXPECT_EQ(choose(fp), "beta");
    EXPECT_EQ(menuRow(fp, 12, 26, 1, " A - Alpha"), " A - Alpha");
    EXPECT_EQ(menuRow(fp, 12, 26, 3, " C - gamma"), " C - gamma");
}

TEST(FileChooser, BoxStopsMovingOnTheEleventhPageAndListEndsAtOneHundred) {
    FakeProgram fp;
    for (int i = 1; i <= 105; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "P%03d.QDB", i);
        fp.fake.dir.write(name, "");
    }
    fp.keys().type("mmmmmmmmmmmm");  // to page 13, names 97 to 100
    fp.keys().type("d");
    EXPECT_EQ(choose(fp), "P100");
    expectBoxAt(fp, 3, 17);
    EXPECT_EQ(menuRow(fp, 3, 17, 5, " P - Previous Choices"), " P - Previous Choices");
    EXPECT_EQ(menuRow(fp, 3, 17, 6, " Q - Quit Program"), " Q - Quit Program");
}

TEST(FileChooser, APreferredNameStartsOnItsPageAndRowAndLabelsAreCutToTheBox) {
    FakeProgram fp;
    makePools(fp, 10);
    ChooserOptions options;
    options.preferred = [](const std::string& name) { return name == "NAME10.QDB"; };
    options.label = [](const std::string& name) { return name + " with a label longer than the box"; };
    fp.keys().add(keys::ENTER);
    EXPECT_EQ(chooseFile(fp.program, "*.QDB", "Select Exam Class", options), "NAME10");
    expectBoxAt(fp, 11, 25);
    EXPECT_EQ(fp.screen().text(12, 26, 32), " A - NAME09.QDB with a label lo│") << "the label stops inside the box";
    EXPECT_EQ(fp.screen().text(17, 26, 23), "   ENTER SELECTION -> B");

    // Paging back shows the first page from its first row, as before.
    FakeProgram back;
    makePools(back, 10);
    back.keys().type("p");
    back.keys().add(keys::ENTER);
    EXPECT_EQ(chooseFile(back.program, "*.QDB", "Select Exam Class", options), "NAME01");
    expectBoxAt(back, 12, 26);
}

}  // namespace
}  // namespace praxo::testing
