#pragma once
// The study engine's view of the program: the written-test layer below it, the learner's
// progress, the calculator's values, and the help screen handed down from the program.
#include <functional>

#include "calculator/calculator_state.h"
#include "study/learner_link.h"
#include "study/session_state.h"
#include "ui/screen_frame.h"
#include "writtentest/written_test_state.h"

namespace praxo {

struct StudyLayer : WrittenTestLayer {
    using WrittenTestLayer::WrittenTestLayer;
    SessionState session;
    CalculatorState calc;
    LearnerLink learner;
    // The help screen ("H" on a question); installed by the program.
    std::function<void()> showHelp;
};

// The frame's counter and sample-test mark for the session in progress.
inline FrameMarks frameMarks(const SessionState& s) { return {s.currentQuestionNumber, s.sampleTestActive}; }

}  // namespace praxo
