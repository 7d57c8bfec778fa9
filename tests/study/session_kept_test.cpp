// The session is never only in memory: every answer is saved at once, and at every key
// wait the file the summary's save would write is kept for an end from outside.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "study/study.h"
#include "study_fixture.h"

namespace praxo::testing::study {
namespace {

// A platform that remembers the file kept for an end from outside.
struct KeepingPlatform : Platform {
    using Platform::Platform;
    std::filesystem::path keptPath;
    std::string keptBytes;
    void keepFileForExit(const std::filesystem::path& path, std::string bytes) override {
        keptPath = path;
        keptBytes = std::move(bytes);
    }
};

// What stood at one key wait.
struct Wait {
    TextScreen screen;
    int presented = 0;
    std::filesystem::path keptPath;
    std::string kept;
    std::string summaryWouldWrite;  // sessionFileText at that moment
    std::string onDisk;             // empty: no file yet
};

struct Kept : ::testing::Test {
    struct Keyboard : praxo::Keyboard {
        ScriptedKeyboard script;
        std::function<void()> onWait;
        std::optional<std::string> readKey(double timeout) override {
            if (timeout < 0) onWait();
            return script.readKey(timeout);
        }
    } keyboard;
    FixedClock clock;
    FixedRandom random;
    CountingDisplay display;
    TempDir dir;
    KeepingPlatform platform{keyboard, clock, random, display};
    Program p{platform};
    std::vector<Wait> waits;

    void SetUp() override {
        platform.currentDirectory = dir.path();
        platform.driveB = dir.path();
        areaPool(2).write(dir);
        p.pool.poolName = "TEST";
        p.pool.poolLetter = "T";
        loadStudyPool(p);
        p.session.sessionFileName = "FRED.SCT";
        p.switches.graphicsUnavailable = true;
        keyboard.onWait = [this] {
            Wait w{platform.screen, p.pool.presented.number, platform.keptPath, platform.keptBytes, {}, {}};
            w.summaryWouldWrite = platform.keptPath.empty() ? std::string() : sessionFileText(p);
            if (std::filesystem::exists(dir.path() / "FRED.SCT")) w.onDisk = dir.read("FRED.SCT");
            waits.push_back(w);
        };
    }
    void keys(const std::vector<std::string>& ks) {
        for (const auto& k : ks) keyboard.script.add(k);
    }
};

TEST_F(Kept, EveryWaitKeepsWhatTheSummaryWouldWriteAndEveryAnswerIsOnDisk) {
    // Question 1 answered wrong, help on question 2, question 2 answered right, then the
    // keys run out at question 3 as if the program were killed there.
    keys({"b", " ", "H", " ", "B", " "});
    EXPECT_THROW(runQuestionLoop(p), KeysExhausted);
    ASSERT_EQ(waits.size(), 7u);

    for (std::size_t i = 0; i < waits.size(); ++i) {
        SCOPED_TRACE("wait " + std::to_string(i));
        EXPECT_EQ(waits[i].keptPath, dir.path() / "FRED.SCT");
        EXPECT_EQ(waits[i].kept, waits[i].summaryWouldWrite);
    }
    // Before the first answer nothing is written; after each answer, at its feedback, the
    // file on disk is the kept one.
    EXPECT_EQ(waits[0].onDisk, "");
    for (std::size_t i : {1u, 5u}) {
        SCOPED_TRACE("feedback wait " + std::to_string(i));
        EXPECT_NE(waits[i].screen.row(24).find("Press any key"), std::string::npos);
        EXPECT_EQ(waits[i].onDisk, waits[i].kept);
    }
    // The kept file follows the question on screen, while the disk holds the save after
    // the last answer, made with the answered question on screen.
    EXPECT_NE(waits.back().presented, waits[5].presented);
    EXPECT_NE(waits.back().kept, waits.back().onDisk);
    p.pool.presented.number = static_cast<std::int16_t>(waits[5].presented);
    EXPECT_EQ(sessionFileText(p), waits.back().onDisk);

    // Leaving the loop keeps nothing more.
    EXPECT_TRUE(platform.keptPath.empty());
    EXPECT_TRUE(platform.keptBytes.empty());
}

TEST_F(Kept, LeavingForTheMainMenuKeepsNothing) {
    keys({"a", " ", "Q", "M"});
    runQuestionLoop(p);
    EXPECT_TRUE(p.session.restartRequested);
    EXPECT_TRUE(platform.keptPath.empty());
}

TEST_F(Kept, AnAnswerSavedOnlyOnASecondAttemptRedrawsTheQuestionScreen) {
    // A directory where the file should go: the save fails until the handler clears it
    // and, as after the write-protect message, the screen is left cleared.
    std::filesystem::create_directory(dir.path() / "FRED.SCT");
    int failures = 0;
    p.failureHandler = [&](const Failure&) {
        Program& prog = p;
        ++failures;
        std::filesystem::remove(prog.platform.currentDirectory / "FRED.SCT");
        prog.screen.cls();
        return FailureOutcome::RETRY;
    };
    keys({"a", " "});
    EXPECT_THROW(runQuestionLoop(p), KeysExhausted);
    EXPECT_EQ(failures, 1);
    ASSERT_GE(waits.size(), 2u);
    EXPECT_EQ(waits[1].onDisk, waits[1].kept);
    // The feedback stands on the question screen drawn again, not on the cleared screen.
    const TextScreen& feedback = waits[1].screen;
    EXPECT_NE(feedback.row(24).find("Press any key"), std::string::npos);
    EXPECT_EQ(feedback.row(2), waits[0].screen.row(2));
    EXPECT_EQ(feedback.row(1), waits[0].screen.row(1));
    // Row 23 as the feedback leaves it: the prompt erased, the answer's echo kept.
    EXPECT_EQ(feedback.text(23, 10, 34), std::string(33, ' ') + "A");
    EXPECT_EQ(feedback.attributeAt(23, 43),
              std::make_pair(int{p.colors.highlite.foreground}, int{p.colors.highlite.background}));
}

}  // namespace
}  // namespace praxo::testing::study
