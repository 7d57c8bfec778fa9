// The pool importer on small released texts written here: every quirk of the releases,
// the record layout, the nine areas, the size limit and the explanations.
#include <gtest/gtest.h>
#include <algorithm>

#include "pool_import.h"

namespace praxo::poolimport {
namespace {

// A release in the shape of the committee's text, with its quirks: errata (quoting
// question headers) and a syllabus before the questions, page breaks with repeated page headings and page
// numbers, a heading and a question split by a page break, curly quotes and en dashes,
// singular and lower-case heading words, group lines with and without a dash, headers
// with and without a rule reference, a stem starting on the header line, wrapped lines, blank lines inside a question, a
// long run of tildes, a withdrawn question, the end marker and a figure page after it.
const char* const QUIRKS =
    "2030-2034 General Class Pool Errata\n"
    "G1A01 \xE2\x80\x93 change the question to read:\n"
    "What is an example?\n"
    // Errata quote headers and changed choices in the pool's own form: no whole question.
    "G1A02 \xE2\x80\x93 update the rule citation to read:\n"
    "G1A02 (B) [97.305(c)]\n"
    "G1B01 \xE2\x80\x93 replace answer D to read:\n"
    "D. Something else\n"
    "\n"
    "2030-2034 General Class\n"
    "SUBELEMENT G1 \xE2\x80\x93 COMMISSION\xE2\x80\x99S RULES [2 Exam Questions \xE2\x80\x93 2 Groups] 4 Questions\n"
    "G1A General class control operator frequency privileges\n"
    "SUBELEMENT G2 - OPERATING PROCEDURES [1 Exam Question - 1 Group] 2 Questions\n"
    "G2A Phone operating procedures\n"
    "\f2030-2034 General Class\n"
    "FCC Element 3 Question Pool\n"
    "\n"
    "SUBELEMENT G1 \xE2\x80\x93 COMMISSION\xE2\x80\x99S RULES [2 Exam Questions \xE2\x80\x93 2 Groups]\n"
    "G1A \xE2\x80\x93 General class control operator frequency privileges; primary and\n"
    "secondary allocations\n"
    "G1A01 (C) [97.301(d)]\n"
    "On which HF bands does a General class licensee have \xE2\x80\x9C"
    "all\xE2\x80\x9D privileges, including\n"
    "the non\xE2\x80\x91"
    "exclusive segments?\n"
    "A. 60 meters, 30 meters, 17 meters, and 12 meters\n"
    "B. 160 meters, 60 meters, 15 meters, and 12 meters\n"
    "C. 160 meters, 30 meters, 17 meters, 12 meters, and 10\n"
    "meters\n"
    "D. 160 meters, 30 meters, 17 meters, 15 meters, and 12 meters\n"
    "~~\n"
    "G1A02 (B)[97.305]\n"
    "On which of the following bands is image transmission prohibited?\n"
    "\n"
    "\f2030-2034 General Class\n"
    "FCC Element 3 Question Pool\n"
    "A. 160 meters\n"
    "B. 30 meters\n"
    "C. 20 meters\n"
    "D. 12 meters\n"
    "~~~~~~\n"
    "G1A03 (A) Question Deleted\n"
    "~~\n"
    "G1B General Class restrictions\n"
    "G1B01 (D)\n"
    "What is the resistance shown in figure G1-1 between points 1 and 2, in \xCE\xA9?\n"
    "A. 10 \xC2\xB5"
    "F\n"
    "B. 20 \xC2\xB1 2\n"
    "C. 30\xC2\xB0\n"
    "D. \xCF\x80 \xE2\x88\x9A"
    "2\n"
    "~~\n"
    "7\n"
    "\f2030-2034 General Class\n"
    "FCC Element 3 Question Pool\n"
    "SUBELEMENT G2 - OPERATING PROCEDURES [1 Exam\n"
    "\f2030-2034 General Class\n"
    "FCC Element 3 Question Pool\n"
    "question - 1 group]\n"
    "G2A Phone operating procedures\n"
    "G2A01 (A) Which sideband is most commonly used for voice communications on frequencies of 14 MHz or\n"
    "higher?\n"
    "A. Upper sideband\n"
    "B. Lower sideband\n"
    "C. Vestigial sideband\n"
    "D. Double sideband\n"
    "~~\n"
    "G2A02 (B)\n"
    "Question withdrawn\n"
    "~~\n"
    "\f~~~~End of question pool text~~~~\n"
    "\fG1-1\n"
    "A. not a question\n";

// One parse of the whole text; the expectations then go through it quirk by quirk. A change to the
// parser that helps one release can break another quirk, so all of them stay in one text.
TEST(ImportRelease, ReadsEveryQuirkOfTheReleasedText) {
    Release r = parseRelease(QUIRKS, "quirks.txt");
    EXPECT_EQ(r.className, "General");
    EXPECT_EQ(r.years, "2030-2034");
    // The syllabus before the questions has SUBELEMENT headings for G1 and G2 as well. Exactly two
    // here means that those were not taken as further subelements.
    ASSERT_EQ(r.subelements.size(), 2u);
    const Subelement& g1 = r.subelements[0];
    EXPECT_EQ(g1.code, "G1");
    // The curly apostrophe of the heading has become a plain one, and the bracketed counts are not
    // part of the name.
    EXPECT_EQ(g1.name, "COMMISSION'S RULES");
    EXPECT_EQ(g1.examQuestions, 2);
    const Subelement& g2 = r.subelements[1];
    EXPECT_EQ(g2.name, "OPERATING PROCEDURES") << "heading split by a page break";
    EXPECT_EQ(g2.examQuestions, 1);
    // G1A03 says "Question Deleted" on its header line, G2A02 "Question withdrawn" on the line
    // after; both forms count. They are left out of the four questions: G1A01, G1A02, G1B01 and
    // G2A01.
    EXPECT_EQ(r.withdrawn, 2);
    EXPECT_EQ(r.questionCount(), 4);
    // Ends the test on a wrong size, since the questions are indexed without a bounds check from
    // here on.
    ASSERT_EQ(g1.questions.size(), 3u);

    const Question& q1 = g1.questions[0];
    EXPECT_EQ(q1.id, "G1A01");
    EXPECT_EQ(q1.answer, 'C');
    EXPECT_EQ(q1.group, "G1A");
    // Wrapped lines are joined with one space, curly quotes become straight, and the non-breaking
    // hyphen in "non-exclusive" becomes a plain one.
    EXPECT_EQ(
        q1.stem,
        "On which HF bands does a General class licensee have \"all\" privileges, including the non-exclusive segments?");
    EXPECT_EQ(q1.choices[2], "160 meters, 30 meters, 17 meters, 12 meters, and 10 meters");

    const Question& q2 = g1.questions[1];  // split by a page break, blank line inside
    // The errata quote a header of this same number. It must neither start a question there nor
    // make this one a duplicate.
    EXPECT_EQ(q2.id, "G1A02");
    EXPECT_EQ(q2.answer, 'B');
    EXPECT_EQ(q2.stem, "On which of the following bands is image transmission prohibited?");
    EXPECT_EQ(q2.choices[0], "160 meters") << "page heading dropped";
    EXPECT_EQ(q2.choices[3], "12 meters") << "page number dropped";

    const Question& q3 = g1.questions[2];
    // Taken from the words "figure G1-1" in the stem; the figure page after the end marker adds
    // nothing.
    EXPECT_EQ(q3.figureRef, "G1-1");
    // Characters that code page 437 has stay: Omega, micro, plus-minus, degree, pi, root.
    EXPECT_EQ(q3.stem.substr(q3.stem.size() - 3), std::string("\xEA?").insert(0, " "));
    EXPECT_EQ(q3.choices[0],
              "10 \xE6"
              "F");
    EXPECT_EQ(q3.choices[1], "20 \xF1 2");
    EXPECT_EQ(q3.choices[2], "30\xF8");
    EXPECT_EQ(q3.choices[3],
              "\xE3 \xFB"
              "2");

    // at() because the number of questions in G2 is not asserted above: a missing one throws here,
    // where [] would read past the end.
    EXPECT_EQ(g2.questions.at(0).stem,
              "Which sideband is most commonly used for voice communications on frequencies of 14 MHz or higher?")
        << "stem starting on the header line";
    EXPECT_EQ(g2.questions.at(0).choices[3], "Double sideband");
    // The streamed text is evaluated only when the expectation fails, so front() is not called on
    // an empty list.
    EXPECT_TRUE(r.warnings.empty()) << r.warnings.front();
}

TEST(ImportRelease, TheTitlesYearsFollowTheClosingEntry) {
    // The stem holds a range of years itself, to show that only the lines before the first heading
    // are searched for them.
    const std::string questions =
        "SUBELEMENT T1 - RULES [1 Exam Questions - 1 Groups]\n"
        "T1A01 (A)\nWhich band did the 1990-1994 rules open?\nA. a\nB. b\nC. c\nD. d\n~~\n";
    struct Case {
        const char* what;
        std::string title;
        std::string option;  // --years
        std::string years;   // after the closing entry; empty: nothing there
    };
    const Case cases[] = {
        {"an en dash in the title",
         "2026\xE2\x80\x93"
         "2030 Technician Class Question Pool\n",
         "", "2026-2030"},
        {"a later line of the title", "Technician Class\nEffective 2026 - 2030\n", "", "2026-2030"},
        {"none in the title; the question's years are no title", "Technician Class\n", "", ""},
        {"--years sets them", "2026-2030 Technician Class\n", "2027-2031", "2027-2031"},
    };
    // Each case builds a whole pool, as the years pass from the title, or from --years before it,
    // to the end of the index.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ImportOptions options;
        options.years = c.option;
        PoolFiles pool = buildPool(parseRelease(c.title + questions, "r.txt"), options);
        // The closing entry has explanation 0 and empty answer, figure and group. Matching the end
        // of the file also proves the case without years: anything after the entry would fail it.
        const std::string closing = ",0,\"\",\"\",\"\"\r\n";
        EXPECT_TRUE(pool.qdx.ends_with(closing + (c.years.empty() ? "" : c.years + "\r\n"))) << pool.qdx;
    }
    // A range that runs backwards is refused when the pool is built, not when the option is set.
    ImportOptions backwards;
    backwards.years = "2030-2026";
    EXPECT_THROW(buildPool(parseRelease("Technician Class\n" + questions, "r.txt"), backwards), ImportError);
}

TEST(ImportRelease, CharactersOutsideTheCodePageBecomeTheirPlainForms) {
    struct Case {
        const char* utf8;
        std::string cp437;
    };
    // The output can be shorter or longer than the character count suggests: the zero-width space
    // vanishes, the fi ligature becomes two letters and the ellipsis three dots. Superscript two
    // and one half exist in the code page and keep their own bytes.
    const Case cases[] = {
        {"\xE2\x80\x98q\xE2\x80\x99 \xE2\x80\x9Cq\xE2\x80\x9D", "'q' \"q\""},
        {"a\xE2\x80\x93"
         "b\xE2\x80\x94"
         "c\xE2\x80\x91"
         "d",
         "a-b-c-d"},
        {"x\xC2\xA0y\xE2\x80\x8Bz", "x yz"},
        {"\xEF\xAC\x81ne\xE2\x80\xA6", "fine..."},
        {"5\xC2\xB2 \xC2\xBD", "5\xFD \xAB"},
        {"\xE2\x84\xA6 \xCE\xBC", "\xEA \xE6"},  // ohm sign and Greek mu have look-alikes
    };
    for (const Case& c : cases) EXPECT_EQ(toCp437(c.utf8), c.cp437) << c.utf8;
    std::vector<char32_t> unmapped;
    // A character without any counterpart, here U+2603, becomes a question mark, and its code
    // point is handed back so that the caller can name it.
    EXPECT_EQ(toCp437("a\xE2\x98\x83"
                      "b",
                      &unmapped),
              "a?b");
    EXPECT_EQ(unmapped, std::vector<char32_t>{0x2603});
}

TEST(ImportRelease, DamagedTextNamesTheFileLineAndQuestion) {
    struct Case {
        std::string text;
        std::string expected;
    };
    const std::string head = "SUBELEMENT T1 - RULES [1 Exam Questions - 1 Groups]\nT1A Group\n";
    const Case cases[] = {
        {head + "T1A01 (A)\nStem?\nA. a\nB. b\nC. c\n~~\n",
         "x.txt:3: question T1A01: expected choices A to D, found A, B, C"},
        {head + "T1A01 (A)\nA. a\nB. b\nC. c\nD. d\n~~\n", "x.txt:3: question T1A01: no question text"},
        {head + "T2A01 (A)\nStem?\nA. a\nB. b\nC. c\nD. d\n~~\n", "x.txt:3: question T2A01 stands under subelement T1"},
        {head + "T1A01 (A)\nS\nA. a\nB. b\nC. c\nD. d\n~~\nT1A01 (B)\n", "x.txt:10: question T1A01 appears twice"},
        {head + "T1A01 (A)\nS\nA. a\nB. b\nC. c\nD. d\n~~\nstray words\n",
         "x.txt:10: unexpected text between questions"},
        {"T1A01 (A)\nS\nA. a\n", "x.txt:1: question T1A01: no SUBELEMENT heading"},
        {"SUBELEMENT T1 - RULES [one exam question]\nT1A01 (A)\n", "x.txt:1: cannot read the heading"},
        // Not a pool text at all: one enormous line.
        {head + "T1A01 (A) " + std::string(300000, '['),
         "x.txt:3: a line of 300010 characters; a pool text has none over 2000"},
    };
    // ADD_FAILURE is reached only when the parser throws nothing. An exception of another type is
    // not caught here and fails the test too.
    for (const Case& c : cases) {
        try {
            parseRelease(c.text, "x.txt");
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const ImportError& e) {
            // rfind with position 0 can match only at the start, so this is a prefix test: the
            // message may go on after the expected part.
            EXPECT_EQ(std::string(e.what()).rfind(c.expected, 0), 0u) << e.what();
        }
    }
}

TEST(ImportLayout, QuestionFitsTheSixtyOneColumnRecord) {
    Question q;
    q.id = "T1A01";
    q.stem = std::string(50, 'x') + " " + std::string(10, 'y') + " tail";  // "T1A01 " + 50 + " " + 10 = 67
    q.choices[0] = std::string(58, 'a');                                   // "A- " + 58 = exactly 61
    // "B- " and 58 letters fill the 61 columns, so " more" moves to a second line, indented by
    // three to stand under the text of the choice.
    q.choices[1] = std::string(58, 'b') + " more";
    q.choices[2] = "c";
    q.choices[3] = std::string(70, 'd');  // one word longer than a line is cut
    // The stem breaks after the 50 x, since 67 characters do not fit. The 70 d are cut into 58
    // after "D- " and 12 after the indent. An empty line follows the stem and another the last
    // choice.
    const std::vector<std::string> expected{
        "T1A01 " + std::string(50, 'x'),
        std::string(10, 'y') + " tail",
        "",
        "A- " + std::string(58, 'a'),
        "B- " + std::string(58, 'b'),
        "   more",
        "C- c",
        "D- " + std::string(58, 'd'),
        "   " + std::string(12, 'd'),
        "",
    };
    EXPECT_EQ(questionLines(q, true), expected);
    // Without the question number the first line is 50 + 1 + 10 = 61 characters, which just fits,
    // so the y stay on it; the flag can change where lines break.
    EXPECT_EQ(questionLines(q, false)[0], std::string(50, 'x') + " " + std::string(10, 'y'));

    q.stem = std::string(15 * 62, 'z');  // 16 lines of stem: 16 + 1 + 5 + 1 > 20
    try {
        questionLines(q, false);
        ADD_FAILURE() << "a question of 23 lines was accepted";
    } catch (const ImportError& e) {
        // The error must carry the question number, as a user has no other way to find the
        // question in the release.
        EXPECT_NE(std::string(e.what()).find("question T1A01"), std::string::npos) << e.what();
    }
}

// A release of `perSub` questions in each of the given subelements, one group per
// three questions, each subelement's exam questions equal to its groups.
std::string makeRelease(const std::vector<std::string>& codes, int perSub) {
    std::string t = "Extra Class\n";
    for (const std::string& code : codes) {
        // For 100 questions (100 + 25) / 26 = 4 per group gives 25 groups, A to Y. For 4 questions
        // the minimum of 3 applies and gives two groups, one of three questions and one of a
        // single question.
        const int perGroup = std::max(3, (perSub + 25) / 26);  // at most 26 group letters
        int groups = (perSub + perGroup - 1) / perGroup;
        t += "SUBELEMENT " + code + " - AREA " + code + " [" + std::to_string(groups) + " Exam Questions - " +
             std::to_string(groups) + " Groups]\n";
        for (int i = 0; i < perSub; ++i) {
            char g = static_cast<char>('A' + i / perGroup);
            // A group line stands before the first question of each group, and the numbering below
            // starts again at 01 there.
            if (i % perGroup == 0) t += code + g + " Group\n";
            char num[12];  // room for any int: -Wformat-truncation sees no bound on the value
            std::snprintf(num, sizeof num, "%02d", i % perGroup + 1);
            // The answers run A, B, C, D through a subelement, so the tests can tell records apart
            // by their answer.
            t += code + g + num + " (" + "ABCD"[i % 4] + ")\nQuestion " + code + g + num +
                 "?\nA. a\nB. b\nC. c\nD. d\n~~\n";
        }
    }
    return t;
}

// An area is one digit from 1 to 9, so a tenth subelement has to share one. Without an option the
// last two are joined.
TEST(ImportAreas, TenSubelementsFoldIntoNineAreasWithGroupCodes) {
    const std::vector<std::string> ten{"T1", "T2", "T3", "T4", "T5", "T6", "T7", "T8", "T9", "T0"};
    Release r = parseRelease(makeRelease(ten, 4), "r.txt");
    PoolFiles pool = buildPool(r, {});
    ASSERT_EQ(pool.areas.size(), 9u);
    EXPECT_EQ(pool.areas[0].line, "T1  AREA T1");
    // The plus sign marks a joined area, which goes by the code of its first subelement and lists
    // both names.
    EXPECT_EQ(pool.areas[8].line, "T9+ AREA T9; AREA T0");
    // Each subelement has 4 questions in 2 groups and thus 2 exam questions; the joined area draws
    // the sum, 2 + 2.
    EXPECT_EQ(pool.areas[8].quota, 4);
    EXPECT_EQ(pool.areas[8].questions.size(), 8u);
    // The digit 9 is the area, T0B the group of the last question of T0: the original subelement
    // can still be read after joining.
    EXPECT_NE(pool.qdx.find("\"9T0B\"\r\n"), std::string::npos) << "group after the area digit";

    ImportOptions join;
    // Joining T2 and T3 already brings ten down to nine, so T0 keeps area 9 to itself.
    join.join = {"T2", "T3"};
    PoolFiles joined = buildPool(r, join);
    EXPECT_EQ(joined.areas[1].line, "T2+ AREA T2; AREA T3");
    EXPECT_EQ(joined.areas[8].line, "T0  AREA T0");

    // With groups switched off the index no longer carries a group after the area digit.
    ImportOptions plain;
    plain.groups = false;
    EXPECT_EQ(buildPool(r, plain).qdx.find("9T0"), std::string::npos);
}

TEST(ImportAreas, JoinedNameTooLongForTheQuestionScreenIsShortened) {
    std::string text = makeRelease({"G1", "G2", "G3", "G4", "G5", "G6", "G7", "G8", "G9", "G0"}, 3);
    text.replace(text.find("AREA G9"), 7, "ANTENNAS AND FEED LINES");
    text.replace(text.find("AREA G0"), 7, "ELECTRICAL AND RF SAFETY");
    PoolFiles pool = buildPool(parseRelease(text, "g.txt"), {});
    // The full name has 23 + 2 + 24 = 49 characters. Dropping the last word leaves 42; cutting at
    // exactly 45 would have split "SAFETY".
    EXPECT_EQ(pool.areas[8].line, "G9+ ANTENNAS AND FEED LINES; ELECTRICAL AND RF");  // cut at a word, within 45
    // Shortening is a warning, not an error: the pool is still built.
    ASSERT_EQ(pool.warnings.size(), 1u);
    EXPECT_EQ(pool.warnings[0].rfind("area 9: the name", 0), 0u) << pool.warnings[0];
}

TEST(ImportAreas, FewerSubelementsLeaveEmptyAreas) {
    Release r = parseRelease(makeRelease({"E1", "E2"}, 3), "r.txt");
    PoolFiles pool = buildPool(r, {});
    ASSERT_EQ(pool.areas.size(), 9u);
    EXPECT_EQ(pool.areas[1].line, "E2  AREA E2");
    // The pool always has nine area lines, and the unused ones draw no questions.
    for (std::size_t a = 2; a < 9; ++a) {
        EXPECT_GE(pool.areas[a].line.size(), 4u);  // the loader splits code and name at 4
        EXPECT_EQ(pool.areas[a].quota, 0);
    }
    // Sixteen characters cover the class name, the question count (2 subelements of 3) and the
    // start of area 1, each line ended by CRLF.
    EXPECT_EQ(pool.qdx.substr(0, 16), "Extra\r\n6\r\nE1  AR");
}

TEST(ImportAreas, LargeReleaseIsRefusedWithItsSubelementsAndImportsInParts) {
    const std::vector<std::string> codes{"E1", "E2", "E3", "E4", "E5", "E6", "E7", "E8", "E9", "E0"};
    // One more than the 999 questions a pool can hold. Parsing accepts it, because the limit
    // applies to the pool and not to the release.
    Release r = parseRelease(makeRelease(codes, 100), "big.txt");  // 1000 questions
    try {
        buildPool(r, {});
        ADD_FAILURE() << "1000 questions accepted";
    } catch (const ImportError& e) {
        const std::string m = e.what();
        // The message has to give the total, the option that helps and the size of each
        // subelement, so that the user can choose the parts without opening the release.
        EXPECT_NE(m.find("1000 questions"), std::string::npos) << m;
        EXPECT_NE(m.find("--subelements"), std::string::npos) << m;
        EXPECT_NE(m.find("E1 AREA E1: 100 questions"), std::string::npos) << m;
        EXPECT_NE(m.find("E0 AREA E0: 100 questions"), std::string::npos) << m;
    }
    ImportOptions first, second;
    first.subelements = {"E1", "E2", "E3", "E4", "E5"};
    // "e6" in lower case selects E6 as well.
    second.subelements = {"e6", "E7", "E8", "E9", "E0"};
    PoolFiles a = buildPool(r, first), b = buildPool(r, second);
    EXPECT_EQ(a.questionCount, 500);
    EXPECT_EQ(b.questionCount, 500);
    // Areas are numbered anew in each part: E6 is area 1 here, and the five chosen subelements
    // leave areas 6 to 9 empty.
    EXPECT_EQ(b.areas[0].line, "E6  AREA E6");
    EXPECT_EQ(b.areas[5].quota, 0);

    ImportOptions unknown;
    // A code the release does not have is an error even beside a valid one; skipping it would
    // quietly give a smaller pool.
    unknown.subelements = {"E1", "X9"};
    EXPECT_THROW(buildPool(r, unknown), ImportError);
}

TEST(ImportAreas, QuestionTooLongForTheScreenIsNamedWithItsLine) {
    std::string text = makeRelease({"T1"}, 2);
    // The 15 characters are "Question T1A02?", and the new stem is a single word without a place
    // to wrap.
    text.replace(text.find("Question T1A02?"), 15, std::string(1300, 'q'));
    try {
        buildPool(parseRelease(text, "long.txt"), {});
        ADD_FAILURE() << "accepted";
    } catch (const ImportError& e) {
        EXPECT_EQ(std::string(e.what()).rfind("long.txt:11: question T1A02 needs 29 lines", 0), 0u) << e.what();
    }
}

TEST(ImportExplanations, KeyedByQuestionNumberSharedAndCheckedForSize) {
    Release r = parseRelease(makeRelease({"T1"}, 3), "r.txt");
    // The file's order differs from the question order on purpose, one explanation serves two
    // questions, and a blank line separates paragraphs while a plain line break does not.
    const char* text =
        "# comment\n"
        "T1A02\n"
        "First paragraph,\n"
        "still the first.\n"
        "\n"
        "Second paragraph.\n"
        "~~\n"
        "T1A01, T1A03\n"
        "Shared.\n";
    ImportOptions o;
    o.explanationsName = "e.txt";
    o.explanations = parseExplanations(text, "e.txt");
    PoolFiles pool = buildPool(r, o);
    EXPECT_EQ(pool.explanationCount, 2);
    // Numbered in question order: T1A01 (shared with T1A03) is 1, T1A02 is 2.
    EXPECT_NE(pool.qdx.find(",1,\"A\",\"\",\"1T1A\""), std::string::npos) << pool.qdx;
    // The answer tells the questions apart: A, B and C are T1A01, T1A02 and T1A03, so A and C must
    // carry the same number.
    EXPECT_NE(pool.qdx.find(",2,\"B\",\"\",\"1T1A\""), std::string::npos);
    EXPECT_NE(pool.qdx.find(",1,\"C\",\"\",\"1T1A\""), std::string::npos);
    EXPECT_EQ(pool.edb, "Shared.\vFirst paragraph, still the first.\v\vSecond paragraph.\v");
    // Start positions counted from 1, closed by one past the end. "Shared." with its \v takes 8
    // bytes, so the second text starts at 9; it takes 53 (33 + 2 + 17 + 1), so the end is 62.
    EXPECT_EQ(pool.edx, "1\r\n9\r\n62\r\n");

    // Parsing accepts the number, since it does not see the release; only buildPool can tell that
    // the question is not there.
    o.explanations = parseExplanations("T1A09\nNo such question.\n", "e.txt");
    EXPECT_THROW(buildPool(r, o), ImportError);
    // One word of 1260 letters: 20 lines of 61 hold 1220, so it needs a 21st.
    o.explanations = parseExplanations("T1A01\n" + std::string(21 * 60, 'w') + "\n", "e.txt");
    try {
        buildPool(r, o);
        ADD_FAILURE() << "an explanation of 21 lines was accepted";
    } catch (const ImportError& e) {
        EXPECT_EQ(std::string(e.what()).rfind("e.txt:1: question T1A01", 0), 0u) << e.what();
    }
    // Text before the first question number belongs to no question, which the parser can tell by
    // itself.
    EXPECT_THROW(parseExplanations("Text before any number.\n", "e.txt"), ImportError);
}

}  // namespace
}  // namespace praxo::poolimport
